// Frame cost of the sword timeline at 1200 × 22, the player's size, in the software
// renderer: the painter alone (a phase tick with the cached layers, a new played
// position, and everything drawn afresh), and whole frames of a window showing an
// animated timeline, one per pacer tick.
#include "main.h"
#include "ui/kiem_painter.h"
#include "ui/kiem_timeline.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

namespace {

const QSizeF kSize(1200, 22);

QImage canvasFor(const QSizeF& size, qreal dpr) {
    const qreal spill = kx::KiemPainter::spill(size.height());
    QImage image(int((size.width() + 2 * spill) * dpr), int((size.height() + 2 * spill) * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return image;
}

void paintOnce(QImage& image, const kx::KiemPainter& frame, kx::KiemPaintCache* cache) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const qreal spill = kx::KiemPainter::spill(kSize.height());
    painter.translate(spill, spill);
    frame.paint(painter, kSize, cache);
}

// The steady case: only the phase moves, 33 ms apart.
void BM_PainterPhaseTick(benchmark::State& state) {
    const qreal dpr = state.range(0) / 100.0;
    QImage image = canvasFor(kSize, dpr);
    kx::KiemPaintCache cache;
    qreal phase = 0;
    for (auto _ : state) {
        phase = std::fmod(phase + 33.0 / 2400.0, 1.0);
        paintOnce(image, {0.42, 0.7, phase}, &cache);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PainterPhaseTick)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The player reports a new position: the layer under the sheen, glow included, is redrawn.
void BM_PainterNewPosition(benchmark::State& state) {
    const qreal dpr = state.range(0) / 100.0;
    QImage image = canvasFor(kSize, dpr);
    kx::KiemPaintCache cache;
    qreal played = 0.2;
    for (auto _ : state) {
        played = played > 0.9 ? 0.2 : played + 0.001;
        paintOnce(image, {played, 0.95, 0.3}, &cache);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PainterNewPosition)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Every layer drawn afresh, as without the cache.
void BM_PainterUncached(benchmark::State& state) {
    const qreal dpr = state.range(0) / 100.0;
    QImage image = canvasFor(kSize, dpr);
    qreal phase = 0;
    for (auto _ : state) {
        phase = std::fmod(phase + 33.0 / 2400.0, 1.0);
        paintOnce(image, {0.42, 0.7, phase}, nullptr);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PainterUncached)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// A whole frame of a 1280 × 120 window holding an animated timeline, rendered by the
// software renderer after each pacer tick. Only the rendering is timed.
// Runs the event loop until the timeline's next phase tick (at most 200 ms).
void waitForTick(kx::KiemTimeline* timeline) {
    QEventLoop loop;
    QObject::connect(timeline, &kx::KiemTimeline::phaseChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_WindowFramePerTick(benchmark::State& state) {
    QQuickView view;
    kx::prepareQmlEngine(*view.engine());
    view.setColor(QColor(0x0A, 0x0F, 0x0C));
    view.resize(1280, 120);
    QQmlComponent component(view.engine());
    component.setData(R"(import QtQuick
import Korvanta
Item {
    KiemTimeline { objectName: "timeline"; x: 40; y: 49; width: 1200; height: 22
                   played: 0.42; buffered: 0.7; animate: true; hiltLabel: "12:04" }
})", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    root->setParentItem(view.contentItem());
    view.show();
    auto* timeline = root->findChild<kx::KiemTimeline*>(QStringLiteral("timeline"));
    for (auto _ : state) {
        waitForTick(timeline);
        QElapsedTimer timer;
        timer.start();
        const QImage frame = view.grabWindow();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(frame.constBits());
    }
    delete root;
}
BENCHMARK(BM_WindowFramePerTick)->UseManualTime()->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    kx::prepareToolkit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
