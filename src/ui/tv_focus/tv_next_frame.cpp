#include "ui/tv_focus/tv_next_frame.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>
#include <utility>

namespace kx {

void tvAfterNextFrame(const QQuickItem* view, QObject* context, std::function<void()> action) {
    QQuickWindow* window = view ? view->window() : nullptr;
    if (!window)
        return;
    // The frame may be drawn on the render thread: the call comes back to this one.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto done = std::make_shared<bool>(false);
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, context,
        [connection, done, action = std::move(action)] {
            QObject::disconnect(*connection);
            // Two frames may have queued a call each before the first runs.
            if (std::exchange(*done, true))
                return;
            action();
        },
        Qt::QueuedConnection);
    window->update();
}

void tvFocusAfterNextFrame(const QQuickItem* view, QQuickItem* target) {
    if (target)
        tvAfterNextFrame(view, target, [target] { target->forceActiveFocus(Qt::OtherFocusReason); });
}

}  // namespace kx
