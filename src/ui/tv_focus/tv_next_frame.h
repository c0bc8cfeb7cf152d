// Runs a step once the next frame of a view's window has been drawn: the moment a view
// built or moved by this frame can take the focus.
#pragma once

#include <functional>

class QObject;
class QQuickItem;

namespace kx {

// Nothing runs when `view` is in no window, or when `context` is gone by then.
void tvAfterNextFrame(const QQuickItem* view, QObject* context, std::function<void()> action);

// Gives `target` the focus once the next frame of `view`'s window is drawn, unless the
// target is gone by then.
void tvFocusAfterNextFrame(const QQuickItem* view, QQuickItem* target);

}  // namespace kx
