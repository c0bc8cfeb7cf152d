// Frame times of the view benchmarks: one step (a scroll, new values) and the frame drawn
// for it, a scroll from top to bottom made of such steps, and the table row that sums a
// list of them up. In the software renderer a step's frame is drawn by grabbing the
// window; under OpenGL the window's own render loop draws it, as in the app, and the step
// ends when that frame is on the screen (swapped).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kxbench {

// When a step's frame passed each point, in ms since the step began: the change with the
// events it posted, the scene graph's sync, its render, and the end of the frame (the
// grab done, or the swap). A point not reached stays 0.
struct FrameMarks {
    double changed = 0, syncBegin = 0, syncEnd = 0, renderBegin = 0, renderEnd = 0, end = 0;
};

inline bool drawsInSoftware(QQuickView& view) {
    return view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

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

namespace frames_detail {

// What the render thread tells a step about its frame, and the renderer it drew with.
// One per view, connected once for the view's life: a connection dropped while the render
// thread delivers its signal is not safe.
struct FrameWatch {
    static qint64 clockNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::atomic<bool> armed{false};  // a step is waiting for its frame
    std::atomic<qint64> start{0};
    std::atomic<qint64> marks[5] = {};  // sync begin/end, render begin/end, swapped
    std::atomic<bool> synced{false};
    std::atomic<bool> swapped{false};
    std::atomic<int> syncs{0};  // every frame the window synchronised, asked for by a step or not
    std::atomic<int> swaps{0};  // and swapped
    QEventLoop* loop = nullptr;  // GUI thread only

    QByteArray driver;  // the OpenGL renderer's name, set once before `described`
    bool threaded = false;
    std::atomic<bool> described{false};

    void arm() {
        armed = false;
        synced = false;
        swapped = false;
        for (auto& mark : marks)
            mark = 0;
        start = clockNs();
        armed = true;
    }
    double ms(int i) const { return marks[i] ? (marks[i] - start) / 1e6 : 0; }
};

inline std::shared_ptr<FrameWatch> frameWatch(QQuickView& view) {
    static const QString name = QStringLiteral("kxbench-frame-watch");
    struct Holder : QObject {
        std::shared_ptr<FrameWatch> watch = std::make_shared<FrameWatch>();
    };
    if (QObject* found = view.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return static_cast<Holder*>(found)->watch;
    auto* holder = new Holder;
    holder->setObjectName(name);
    holder->setParent(&view);  // goes after the window has stopped its render thread
    const std::shared_ptr<FrameWatch> watch = holder->watch;
    const auto mark = [watch](int i) {
        return [watch, i] {
            if (i == 0)
                ++watch->syncs;
            if (!watch->armed)
                return;
            // Only the first frame that synchronised after the change counts: one still
            // being drawn when the step began goes by, and so do the ones after it.
            if (i == 0 && !watch->synced.exchange(true))
                watch->marks[0] = FrameWatch::clockNs();
            else if (i > 0 && watch->synced && !watch->swapped && watch->marks[i] == 0)
                watch->marks[i] = FrameWatch::clockNs();
        };
    };
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, holder, mark(0), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::afterSynchronizing, holder, mark(1), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::beforeRendering, holder, mark(2), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::afterRendering, holder, mark(3), Qt::DirectConnection);
    QThread* guiThread = QThread::currentThread();
    QObject::connect(
        &view, &QQuickWindow::afterRendering, holder,
        [watch, guiThread] {
            if (watch->described)
                return;
            if (QOpenGLContext* gl = QOpenGLContext::currentContext())
                watch->driver = reinterpret_cast<const char*>(gl->functions()->glGetString(GL_RENDERER));
            watch->threaded = QThread::currentThread() != guiThread;
            watch->described = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, holder,
        [watch] {
            ++watch->swaps;
            if (!watch->armed || !watch->synced || watch->swapped)
                return;
            watch->marks[4] = FrameWatch::clockNs();
            watch->swapped = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [watch] {
                    if (watch->loop)
                        watch->loop->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return watch;
}

}  // namespace frames_detail

// Lets the frames the window asks for on its own after a step (a view laying out the
// cells it made, say) be drawn before the next step begins, so that a step's time is its
// own frame's: waits, at most 500 ms, until no frame has begun or ended for 25 ms.
inline void settleFrames(QQuickView& view) {
    const std::shared_ptr<frames_detail::FrameWatch> watch = frames_detail::frameWatch(view);
    QElapsedTimer waited;
    waited.start();
    int seen = -1;
    QElapsedTimer quiet;
    while (waited.elapsed() < 500) {
        const int now = watch->syncs + watch->swaps;
        if (now != seen) {
            seen = now;
            quiet.start();
        } else if (quiet.elapsed() >= 25) {
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// One step timed in ms: `change`, the events it posted, and the one frame drawn for it,
// its points in `marks` when given. Software renderer: the frame is grabbed; the window's
// render loop would draw the same frame again when its update timer fires inside the step
// (as it did when a step ran the whole event loop): that frame is let through after the
// timing, so a step counts one frame, not two. OpenGL: once the frames of the step before
// are drawn, the event loop runs as in the app until the first frame synchronised after
// the change is swapped. Nothing when no frame
// was drawn: nothing asked for one within 200 ms, or its render was dropped for want of
// changes (no swap within 2 s).
inline std::optional<double> timedFrame(QQuickView& view, const std::function<void()>& change,
                                        FrameMarks* marks = nullptr) {
    const bool grabbing = drawsInSoftware(view);
    const std::shared_ptr<frames_detail::FrameWatch> watch = frames_detail::frameWatch(view);
    if (!grabbing)
        settleFrames(view);
    const auto sinceStart = [&watch] { return (frames_detail::FrameWatch::clockNs() - watch->start) / 1e6; };
    watch->arm();
    change();
    QCoreApplication::sendPostedEvents();
    const double changed = sinceStart();
    double end = 0;
    bool drawn = false;
    if (grabbing) {
        drawn = !view.grabWindow().isNull();
        end = sinceStart();
    } else {
        QEventLoop loop;
        watch->loop = &loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            const double waited = sinceStart();
            if (watch->swapped || (!watch->synced && waited > 200) || waited > 2000)
                loop.quit();
        });
        check.start(20);
        if (!watch->swapped)
            loop.exec();
        watch->loop = nullptr;
        drawn = watch->swapped;
        end = watch->ms(4);
    }
    watch->armed = false;
    if (!drawn)
        return std::nullopt;
    if (marks)
        *marks = {changed, watch->ms(0), watch->ms(1), watch->ms(2), watch->ms(3), end};
    if (grabbing)
        settleRenderLoop(view);
    return end;
}

// Scrolls the Flickable `scroll` of `view` from its top to its bottom `step` at a time,
// drawing a frame at each step; the frame times in ms, and each frame's points in `marks`
// when given. A list view's top is its origin (above 0 by its header's height).
inline std::vector<double> scrollFrames(QQuickView& view, QQuickItem* scroll, qreal step,
                                        std::vector<FrameMarks>* marks = nullptr) {
    std::vector<double> frames;
    // Read at each step: a list view's height is an estimate that grows as it scrolls.
    const auto origin = [scroll] { return scroll->property("originY").toReal(); };
    const auto end = [&] { return origin() + scroll->property("contentHeight").toReal() - scroll->height(); };
    for (qreal y = origin(); y <= end(); y += step) {
        FrameMarks frameMarks;
        const std::optional<double> ms = timedFrame(view, [&] { scroll->setProperty("contentY", y); }, &frameMarks);
        if (!ms)
            continue;
        frames.push_back(*ms);
        if (marks)
            marks->push_back(frameMarks);
    }
    return frames;
}

// The frames the window has swapped so far (OpenGL only): what a run of steps compares its
// own count with, to tell the frames it timed from all the frames drawn.
inline int framesSwapped(QQuickView& view) {
    return frames_detail::frameWatch(view)->swaps;
}

// The renderer and render loop the view draws with, for a report's header: the software
// renderer, or OpenGL with the driver's name and the loop (threaded when the frames are
// drawn on a thread of their own). Draws a frame to find out, when none was timed before.
inline QString rendererDescription(QQuickView& view) {
    if (drawsInSoftware(view))
        return QStringLiteral("software renderer (grabbed)");
    const std::shared_ptr<frames_detail::FrameWatch> watch = frames_detail::frameWatch(view);
    if (!watch->described)
        timedFrame(view, [&view] { view.update(); });
    if (!watch->described)
        return QStringLiteral("OpenGL (no frame drawn)");
    const QByteArray asked = qgetenv("QSG_RENDER_LOOP");
    return QStringLiteral("OpenGL %1, %2 render loop%3, update idle %4 ms")
        .arg(QString::fromLatin1(watch->driver), watch->threaded ? QStringLiteral("threaded") : QStringLiteral("basic"),
             asked.isEmpty() ? QString() : QStringLiteral(" (QSG_RENDER_LOOP=%1)").arg(QString::fromLatin1(asked)),
             QString::fromLatin1(qgetenv("QT_QPA_UPDATE_IDLE_TIME")));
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
