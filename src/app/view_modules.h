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

// The plug-in library files of the installed modules that viewModules() name
// and of those they import, as their qmldir files name them.
QStringList viewModulePluginFiles();

// Loads the libraries of viewModulePluginFiles() without registering
// anything: on a worker before the import, so that the import finds them
// loaded. A plug-in that cannot be loaded here is left to the import, which
// reports it.
void preloadViewModulePlugins();

} // namespace kx
