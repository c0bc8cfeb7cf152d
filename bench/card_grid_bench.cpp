// Frame times while scrolling a grid of 500 poster cards, drawn as the app draws them
// (OpenGL in a window: run under Xvfb) or by the software renderer (KX_BENCH_RENDERER=
// software, as older figures were), and the memory the decoded pictures take. The
// pictures (600 × 900 sources, each address its own) come from the stand-in service on
// this machine; the grid's cards are 150 logical pixels wide, so each picture is decoded
// 150 × ratio pixels wide. Two passes:
// the first while pictures still arrive, the second over pictures already in memory.
// The loader here may hold all 500 decoded pictures (about 77 MiB at 162 pixels wide):
// under the app's own bound (48 MiB, some 300 of them) the least recently shown go
// first, so a scroll from the top again would find none of them in memory and decode
// each from the disk cache again, every card showing its placeholder for a frame, and
// draw about two frames more per step.
// Under OpenGL each pass also counts the frames the window drew per step; over pictures
// in memory more than 1.1 per step fails the run (exit status 1).
// Prints a table; uses a temporary folder only. `card_grid_bench SCENE.qml` draws that
// scene instead (the same root properties and a grid named "grid"), to compare a card
// variant with the built-in one side by side; `bench/empty_scroll_scene.qml` is the floor,
// a window with nothing to draw but its background.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "main.h"
#include "platform/provider/provider.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kGridQml = R"(
import QtQuick
import Korvanta

Rectangle {
    color: Theme.background
    property string imageBase: ""
    KxMovieGrid {
        objectName: "grid"
        anchors.fill: parent
        leftPadding: 24
        rightPadding: 24
        gap: 16
        rowSpacing: 20
        extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
        itemCount: 500
        delegate: KxPosterCard {
            required property int index
            size: KxPosterSize.Desktop
            title: "Phim hoạt hình số " + (index + 1)
            subtitle: "2024 · " + (index % 40 + 1) + " tập"
            image: imageBase + "poster-" + index + ".jpg"
            badge: "Tập " + (index % 24 + 1)
            badge2: index % 3 === 0 ? "VIP" : ""
        }
    }
}
)";

// Room for the grid's 500 decoded pictures, with some to spare.
constexpr qint64 kGridMemoryCacheBytes = 128LL * 1024 * 1024;

struct Summary {
    double median;
    double p95;
    double worst;
    double mean;
};

Summary summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms)
        total += m;
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * (ms.size() - 1))]; };
    return {at(0.5), at(0.95), ms.back(), total / ms.size()};
}

// Where a frame's time goes, in ms: the scroll itself with the events it posts (cells
// made, cards given their values), polishing (under OpenGL with the wait for the render
// loop to take the frame), synchronising the scene graph, rendering (under OpenGL only
// the recording of the frame's commands), and the rest: the grab (copying the window's
// picture out), or under OpenGL the swap, where the commands run and llvmpipe rasterises.
struct Phases {
    double scroll = 0, polish = 0, sync = 0, render = 0, grab = 0;
};

// Scrolls the grid from top to bottom in steps, one frame each; returns the frame times,
// and each frame's phases in `phases` when given.
std::vector<double> scrollPass(QQuickView& view, QQuickItem* gridView, qreal step, std::vector<Phases>* phases = nullptr) {
    std::vector<kxbench::FrameMarks> marks;
    const std::vector<double> frames = kxbench::scrollFrames(view, gridView, step, &marks);
    if (phases)
        for (const kxbench::FrameMarks& m : marks)
            phases->push_back({m.changed, m.syncBegin - m.changed, m.syncEnd - m.syncBegin, m.renderEnd - m.renderBegin,
                               m.end - m.renderEnd + m.renderBegin - m.syncEnd});
    return frames;
}

// The mean phases of all frames and of the slowest 10 %.
void reportPhases(const std::vector<double>& frames, const std::vector<Phases>& phases, const char* rest) {
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double slow = sorted[static_cast<std::size_t>(0.9 * (sorted.size() - 1))];
    const auto print = [&](const char* which, bool onlySlow) {
        Phases sum;
        int n = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (onlySlow && frames[i] < slow)
                continue;
            sum.scroll += phases[i].scroll;
            sum.polish += phases[i].polish;
            sum.sync += phases[i].sync;
            sum.render += phases[i].render;
            sum.grab += phases[i].grab;
            ++n;
        }
        n = std::max(1, n);
        std::printf("  %-20s scroll %5.2f  polish %5.2f  sync %5.2f  render %5.2f  %s %5.2f ms\n", which,
                    sum.scroll / n, sum.polish / n, sum.sync / n, sum.render / n, rest, sum.grab / n);
    };
    print("mean of all frames", false);
    print("mean of slowest 10%", true);
}

void report(const char* what, const std::vector<double>& frames) {
    const Summary s = summarise(frames);
    std::printf("%-44s %5zu frames  median %6.2f ms  p95 %6.2f ms  worst %7.2f ms  mean %6.2f ms\n", what,
                frames.size(), s.median, s.p95, s.worst, s.mean);
}

// Over pictures in memory a step draws its own frame and nothing after it: a second
// frame per step (cells built or changed once the step's frame is drawn) fails the run.
constexpr double kMostFramesPerStep = 1.1;

// Runs a pass and reports it; under OpenGL also how many frames the window drew in it,
// the timed ones and any drawn between steps, per step. With `gated`, more than
// kMostFramesPerStep frames per step clears `passed`.
std::vector<double> reportPass(const char* what, QQuickView& view, QQuickItem* gridView, qreal step, bool gated,
                               bool& passed, std::vector<Phases>* phases = nullptr) {
    const int swappedBefore = kxbench::framesSwapped(view);
    std::vector<double> frames = scrollPass(view, gridView, step, phases);
    report(what, frames);
    if (!kxbench::drawsInSoftware(view) && !frames.empty()) {
        const int drawn = kxbench::framesSwapped(view) - swappedBefore;
        const double perStep = double(drawn) / frames.size();
        const bool over = gated && perStep > kMostFramesPerStep;
        std::printf("  frames drawn in the pass: %d for %zu steps, %.2f per step%s\n", drawn, frames.size(), perStep,
                    over ? " (FAILED: more than 1.1)" : "");
        if (over)
            passed = false;
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::ViewBenchApp app(argc, argv, kxbench::BenchRenderer::openGl);

    kxbench::PosterStandIn posters;
    posters.memoryCacheBytes = kGridMemoryCacheBytes;
    if (!posters.start())
        return 1;
    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                     kx::imageLoaderProvider.overrideWithValue(posters.loader)});
    kx::ProviderContainer::setGlobal(&container);

    QByteArray scene(kGridQml);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        scene = file.readAll();
    }
    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("GridBench.qml"), scene.constData(), QSize(1280, 800),
                               {{QStringLiteral("imageBase"), posters.imageBase()}}))
        return 1;
    view.show();
    QQuickItem* grid = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("grid"));
    auto* gridView = grid ? grid->property("view").value<QQuickItem*>() : nullptr;
    if (!gridView)
        return 1;
    for (int i = 0; i < 20; ++i)
        kxbench::timedFrame(view, [&view] { view.update(); });

    std::printf("grid of 500 desktop cards in a 1280 x 800 window, %s, pixel ratio %.2f\n",
                qPrintable(kxbench::rendererDescription(view)), view.effectiveDevicePixelRatio());
    bool passed = true;
    reportPass("scroll 60 px/frame, pictures arriving", view, gridView, 60, false, passed);
    // Let the last downloads land, then scroll again over pictures in memory.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    gridView->setProperty("contentY", 0);
    std::vector<Phases> phases;
    const std::vector<double> inMemory =
        reportPass("scroll 60 px/frame, pictures in memory", view, gridView, 60, true, passed, &phases);
    reportPhases(inMemory, phases, kxbench::drawsInSoftware(view) ? "grab" : "swap");
    reportPass("scroll 240 px/frame, pictures in memory", view, gridView, 240, true, passed);

    const qint64 bytes = posters.loader->memoryBytes();
    std::printf("pictures requested: %d; decoded pictures in memory: %.1f MiB of the loader's %.0f MiB (the app's "
                "bound: %.0f MiB) (%.0f KiB per 150-wide poster; a 600 x 900 source would take %.0f KiB)\n",
                posters.served, bytes / 1048576.0, kGridMemoryCacheBytes / 1048576.0,
                kx::ImageLoaderOptions{}.memoryCacheBytes / 1048576.0,
                posters.served > 0 ? bytes / 1024.0 / std::max(1, posters.served) : 0.0, 600.0 * 900 * 4 / 1024);
    kx::ProviderContainer::setGlobal(nullptr);
    return passed ? 0 : 1;
}
