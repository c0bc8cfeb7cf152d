// For TV benchmarks driven by keys: wait for the next drawn frame, run the event loop for a
// while, and name the focused element (the nearest named item from the focus up).
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>

namespace kxbench {

// Runs the loop until the window has drawn a frame (at most `timeoutMs`).
inline bool waitForDrawnFrame(QQuickWindow& window, int timeoutMs) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.exit(1); });
    window.update();
    return loop.exec() == 0;
}

inline void runLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline QString focusedName(QQuickWindow& window) {
    for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

}  // namespace kxbench
