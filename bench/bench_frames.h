// Frame times of the view benchmarks: one step (a scroll, new values) and the frame drawn
// for it by the software renderer, a scroll from top to bottom made of such steps, and
// the table row that sums a list of them up.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace kxbench {

// Lets the window's own render loop draw the frame it asked for on its update timer, if
// any (waits at most 50 ms).
inline void settleRenderLoop(QQuickView& view) {
    bool drawn = false;
    QObject context;
    QObject::connect(&view, &QQuickWindow::afterRendering, &context, [&drawn] { drawn = true; }, Qt::DirectConnection);
    QElapsedTimer waited;
    waited.start();
    while (!drawn && waited.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One step timed in ms: `change`, the events it posted, and one frame drawn (grabbed).
// The window's render loop would draw the same frame again when its update timer fires
// inside the step (as it did when a step ran the whole event loop): that frame is let
// through after the timing, so a step counts one frame, not two. Negative when nothing
// could be drawn.
inline double timedFrame(QQuickView& view, const std::function<void()>& change) {
    QElapsedTimer timer;
    timer.start();
    change();
    QCoreApplication::sendPostedEvents();
    const QImage frame = view.grabWindow();
    const double ms = timer.nsecsElapsed() / 1e6;
    settleRenderLoop(view);
    return frame.isNull() ? -1 : ms;
}

// Scrolls the Flickable `scroll` of `view` from its top to its bottom `step` at a time,
// drawing a frame at each step; the frame times in ms. A list view's top is its origin
// (above 0 by its header's height).
inline std::vector<double> scrollFrames(QQuickView& view, QQuickItem* scroll, qreal step) {
    std::vector<double> frames;
    // Read at each step: a list view's height is an estimate that grows as it scrolls.
    const auto origin = [scroll] { return scroll->property("originY").toReal(); };
    const auto end = [&] { return origin() + scroll->property("contentHeight").toReal() - scroll->height(); };
    for (qreal y = origin(); y <= end(); y += step) {
        const double ms = timedFrame(view, [&] { scroll->setProperty("contentY", y); });
        if (ms < 0)
            break;
        frames.push_back(ms);
    }
    return frames;
}

inline void reportFrames(const char* what, std::vector<double> frames) {
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    double total = 0;
    for (double f : frames)
        total += f;
    const auto at = [&](double q) { return frames[static_cast<std::size_t>(q * (frames.size() - 1))]; };
    std::printf("%-40s %5zu frames  median %6.2f ms  p95 %6.2f ms  worst %7.2f ms  mean %6.2f ms\n", what,
                frames.size(), at(0.5), at(0.95), frames.back(), total / frames.size());
}

}  // namespace kxbench
