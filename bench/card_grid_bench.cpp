// Frame times while scrolling a grid of 500 poster cards in the software renderer, and
// the memory the decoded pictures take. The pictures (600 × 900 sources, each address
// its own) come from the stand-in service on this machine; the grid's cards are 150
// logical pixels wide, so each picture is decoded 150 × ratio pixels wide. Two passes:
// the first while pictures still arrive, the second over pictures already in memory.
// Prints a table; uses a temporary folder only. `card_grid_bench SCENE.qml` draws that
// scene instead (the same root properties and a grid named "grid"), to compare a card
// variant with the built-in one side by side.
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
// made, cards given their values), polishing, synchronising the scene graph, rendering,
// and the rest of the grab (copying the window's picture out).
struct Phases {
    double scroll = 0, polish = 0, sync = 0, render = 0, grab = 0;
};

// Scrolls the grid from top to bottom in steps, rendering each frame; returns the frame
// times, and each frame's phases in `phases` when given.
std::vector<double> scrollPass(QQuickView& view, QQuickItem* gridView, qreal step, std::vector<Phases>* phases = nullptr) {
    std::vector<double> frames;
    QElapsedTimer timer;
    qint64 marks[4] = {};
    const auto mark = [&](int i) { return [&, i] { marks[i] = timer.nsecsElapsed(); }; };
    QObject context;
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &context, mark(0), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::afterSynchronizing, &context, mark(1), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::beforeRendering, &context, mark(2), Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::afterRendering, &context, mark(3), Qt::DirectConnection);
    const qreal end = gridView->property("contentHeight").toReal() - gridView->height();
    for (qreal y = 0; y <= end; y += step) {
        timer.start();
        gridView->setProperty("contentY", y);
        marks[0] = marks[3] = 0;
        // Posted events only: the render loop's own frame, drawn when its update timer
        // fires, would be a second frame in the step.
        QCoreApplication::sendPostedEvents();
        const qint64 scrolled = timer.nsecsElapsed();
        const QImage frame = view.grabWindow();  // renders the frame in the software renderer
        const qint64 total = timer.nsecsElapsed();
        frames.push_back(total / 1e6);
        if (phases)
            phases->push_back({scrolled / 1e6, (marks[0] - scrolled) / 1e6, (marks[1] - marks[0]) / 1e6,
                               (marks[3] - marks[2]) / 1e6, (total - marks[3] + marks[2] - marks[1]) / 1e6});
        if (frame.isNull())
            break;
        kxbench::settleRenderLoop(view);  // its marks are taken: the next step sets them again
    }
    return frames;
}

// The mean phases of all frames and of the slowest 10 %.
void reportPhases(const std::vector<double>& frames, const std::vector<Phases>& phases) {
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
        std::printf("  %-20s scroll %5.2f  polish %5.2f  sync %5.2f  render %5.2f  grab %5.2f ms\n", which,
                    sum.scroll / n, sum.polish / n, sum.sync / n, sum.render / n, sum.grab / n);
    };
    print("mean of all frames", false);
    print("mean of slowest 10%", true);
}

void report(const char* what, const std::vector<double>& frames) {
    const Summary s = summarise(frames);
    std::printf("%-44s %5zu frames  median %6.2f ms  p95 %6.2f ms  worst %7.2f ms  mean %6.2f ms\n", what,
                frames.size(), s.median, s.p95, s.worst, s.mean);
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);

    kxbench::PosterStandIn posters;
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
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        view.grabWindow();
    }

    std::printf("grid of 500 desktop cards in a 1280 x 800 window, software renderer, pixel ratio %.2f\n",
                view.effectiveDevicePixelRatio());
    report("scroll 60 px/frame, pictures arriving", scrollPass(view, gridView, 60));
    // Let the last downloads land, then scroll again over pictures in memory.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    gridView->setProperty("contentY", 0);
    std::vector<Phases> phases;
    const std::vector<double> inMemory = scrollPass(view, gridView, 60, &phases);
    report("scroll 60 px/frame, pictures in memory", inMemory);
    reportPhases(inMemory, phases);
    report("scroll 240 px/frame, pictures in memory", scrollPass(view, gridView, 240));

    const qint64 bytes = posters.loader->memoryBytes();
    std::printf("pictures requested: %d; decoded pictures in memory: %.1f MiB (%.0f KiB per 150-wide poster; "
                "a 600 x 900 source would take %.0f KiB)\n",
                posters.served, bytes / 1048576.0, posters.served > 0 ? bytes / 1024.0 / std::max(1, posters.served) : 0.0,
                600.0 * 900 * 4 / 1024);
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
