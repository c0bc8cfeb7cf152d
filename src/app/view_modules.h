// The modules the app's views import, loaded on the engine's thread before the
// views. Loading a module the first time runs its plug-in's set-up on the
// engine's thread: asked for from the QML loader's thread while the engine's
// thread is held (by the window's first frame, say), the loader waits until
// that thread is free again.
#pragma once

#include <QStringList>

class QQmlEngine;

namespace kx {

// Every module a view of the app imports, but for the file dialog's, loaded
// with the one page that opens it.
QStringList viewModules();

// Imports every module of viewModules() into `engine` now; false, with a
// warning, when one of them cannot be loaded.
bool importViewModules(QQmlEngine &engine);

} // namespace kx
