// Frame times of the subtitle preview over a 1920 × 1080 test frame in the software
// renderer, while the font size changes ten times a second as a held stepper would: the
// outline drawn as 16 offset copies of the line against the plain line (no outline).
// Prints both and their ratio; uses a temporary folder only.
#include "bench_app.h"
#include "core/layout/form_factor.h"
#include "core/player/subtitle_style_controller.h"
#include "data/db/db_location.h"
#include "bench_qml_view.h"
#include "bench_timing.h"
#include "main.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times whole frames of one QML scene under two subtitle styles. Both passes use the same view and
// container: a pass sets its style through the provider's controller, then alternates between
// handling events and grabbing the window, which forces a render. The frames go into two lists,
// one with everything and one with just those that follow a size change, because an unchanged line
// may cost far less to draw. The scene must be loaded and warmed up before the first pass, or that
// pass would carry the start-up cost.
const char* const kPreviewQml = R"(
import QtQuick
import Korvanta

Rectangle {
    color: "black"
    Row {
        anchors.fill: parent
        Repeater {
            model: ["#C0C0C0", "#C0C000", "#00C0C0", "#00C000", "#C000C0", "#C00000", "#0000C0"]
            Rectangle { width: parent.width / 7; height: parent.height; color: modelData }
        }
    }
    SubtitlePreviewOverlay { anchors.fill: parent }
}
)";

struct PreviewFrames {
    std::vector<double> all;
    std::vector<double> afterStep;  // the frames that draw a new size
};

// Renders frames for `seconds`, stepping the size by 2 (60 ↔ 80) every 100 ms.
PreviewFrames previewPass(QQuickView& view, kx::ProviderContainer& container, double outline, double seconds) {
    auto& controller = container.notifier(kx::subtitleStyleProvider);
    // Both passes start from the same size, so they go through the same sequence of sizes and
    // differ only in the outline.
    kx::SubtitleStyle style = kx::SubtitleStyle().copyWith({.fontSize = 60, .outlineWidth = outline});
    kx::spawnDetached(controller.set(style));
    int direction = 1;
    PreviewFrames frames;
    QElapsedTimer clock;
    clock.start();
    qint64 lastStep = 0;
    while (clock.elapsed() < seconds * 1000) {
        bool stepped = false;
        // The next step is counted from when this one was taken, so slow frames lead to fewer
        // steps rather than a burst of them to catch up.
        if (clock.elapsed() - lastStep >= 100) {
            stepped = true;
            lastStep = clock.elapsed();
            // The direction turns only at the ends and is kept between them: 60, 62 and so on to
            // 80, then 78 back down to 60, ten steps each way.
            if (style.fontSize >= 80 || style.fontSize <= 60)
                direction = style.fontSize >= 80 ? -1 : 1;
            style = style.copyWith({.fontSize = style.fontSize + 2 * direction});
            kx::spawnDetached(controller.set(style));
        }
        QElapsedTimer frame;
        // Started after the style was handed over, so work done inside that call itself is not
        // timed; events it leaves pending are, as they run in processEvents below.
        frame.start();
        QCoreApplication::processEvents();
        const QImage image = view.grabWindow();  // renders the frame in the software renderer
        const double ms = frame.nsecsElapsed() / 1e6;
        frames.all.push_back(ms);
        if (stepped)
            frames.afterStep.push_back(ms);
        // A null image means the grab gave no picture, so the pass ends early.
        if (image.isNull())
            break;
    }
    return frames;
}

void reportPreview(const char* what, const kxbench::Summary& s, std::size_t count) {
    std::printf("%-34s %5zu frames  median %6.2f ms  p95 %6.2f ms  mean %6.2f ms\n", what, count, s.median, s.p95,
                s.mean);
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    // Points the standard locations at Qt's test directories, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir folder;
    kx::DatabaseFolders folders;
    folders.support = folder.filePath(QStringLiteral("support"));
    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                     kx::databaseFoldersProvider.overrideWithValue(folders)});
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("PreviewBench.qml"), kPreviewQml, QSize(1920, 1080)))
        return 1;
    view.show();
    // Draws some frames untimed, since the plain pass runs first and would otherwise pay alone for
    // first-use work.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        view.grabWindow();
    }

    // At least one second, so several size steps fall into a pass; atof gives 0 for text that is
    // no number, which also becomes 1.
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    std::printf("subtitle preview, 1920 x 1080, software renderer, size stepped every 100 ms, %.0f s per pass\n",
                seconds);
    const PreviewFrames plainFrames = previewPass(view, container, 0, seconds);
    const PreviewFrames shadowFrames = previewPass(view, container, 3, seconds);
    const kxbench::Summary plain = kxbench::summarise(plainFrames.all);
    const kxbench::Summary shadows = kxbench::summarise(shadowFrames.all);
    const kxbench::Summary plainStep = kxbench::summarise(plainFrames.afterStep);
    const kxbench::Summary shadowStep = kxbench::summarise(shadowFrames.afterStep);
    std::printf("every frame:\n");
    reportPreview("plain line (no outline)", plain, plainFrames.all.size());
    reportPreview("line with 16 outline copies", shadows, shadowFrames.all.size());
    std::printf("frames drawing a new size:\n");
    reportPreview("plain line (no outline)", plainStep, plainFrames.afterStep.size());
    reportPreview("line with 16 outline copies", shadowStep, shadowFrames.afterStep.size());
    // Above 1 means the outline costs more: medians of 6 ms and 3 ms print as 2.00.
    std::printf("ratio shadows / plain: every frame median %.2f mean %.2f; new size median %.2f mean %.2f\n",
                shadows.median / plain.median, shadows.mean / plain.mean, shadowStep.median / plainStep.median,
                shadowStep.mean / plainStep.mean);
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
