// Frame times of the view benchmarks: a scroll from top to bottom with one frame drawn
// (by the software renderer) per step, and the table row that sums a list of them up.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kxbench {

// Scrolls the Flickable `scroll` of `view` from its top to its bottom `step` at a time,
// drawing a frame at each step; the frame times in ms.
inline std::vector<double> scrollFrames(QQuickView& view, QQuickItem* scroll, qreal step) {
    std::vector<double> frames;
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    for (qreal y = 0; y <= end; y += step) {
        QElapsedTimer timer;
        timer.start();
        scroll->setProperty("contentY", y);
        QCoreApplication::processEvents();
        const QImage frame = view.grabWindow();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        if (frame.isNull())
            break;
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
