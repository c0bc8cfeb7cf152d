// Where the system dialogs open: the focused Qt Quick window (or the first visible one)
// and the QML engine that made its items.
#pragma once

class QQmlEngine;
class QQuickWindow;

namespace kx {

// None without a visible Qt Quick window.
QQuickWindow* dialogWindow();
// None when no item of the window came from QML.
QQmlEngine* dialogEngine(QQuickWindow* window);

}  // namespace kx
