// The loaded desktop home page (1280 × 800), drawn as the app draws it (OpenGL in a
// window: run under Xvfb) or by the software renderer (KX_BENCH_RENDERER=software, as
// older figures were): its CPU share and resident
// memory while it sits idle for 30 s, then frame times while the page scrolls. The lists
// (24 cards each), the free HD row's 12 titles and the donation progress are given;
// posters come from a stand-in on loopback as in the card grid harness. Uses a temporary
// folder only.
#include "bench_app.h"
#include "bench_frames.h"
#include "bench_home_data.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "core/layout/form_factor.h"
#include "services/session/session_controller.h"
#include "main.h"
#include "platform/provider/provider.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStandardPaths>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kHomeBenchQml = R"(
import QtQuick
import Korvanta

HomeScreen {}
)";

double homeBenchCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double homeBenchResidentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / 1048576.0 : 0;
}

// Lets the event loop sleep between events, as the app's does, for `seconds`.
void homeBenchRun(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::ViewBenchApp app(argc, argv, kxbench::BenchRenderer::openGl);
    QStandardPaths::setTestModeEnabled(true);

    kxbench::PosterStandIn posters;
    if (!posters.start())
        return 1;
    std::vector<kx::Override> overrides = kxbench::homeBenchOverrides(posters.imageBase());
    overrides.push_back(kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop));
    overrides.push_back(kx::imageLoaderProvider.overrideWithValue(posters.loader));
    overrides.push_back(kx::signedInProvider.overrideWithValue(std::nullopt));
    kx::ProviderContainer container(std::move(overrides));
    kx::ProviderContainer::setGlobal(&container);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, posters.folder.path(), QStringLiteral("HomeBench.qml"), kHomeBenchQml, QSize(1280, 800)))
        return 1;
    view.show();
    homeBenchRun(3);  // the lists, the posters and the hero settle
    QQuickItem* list = nullptr;
    for (QQuickItem* item : view.rootObject()->findChildren<QQuickItem*>(QStringLiteral("home-list")))
        if (item->isVisible())
            list = item;
    if (!list) {
        std::fprintf(stderr, "the home list did not show\n");
        return 1;
    }

    // Placeholders still pulsing keep the render loop busy while idle.
    int pulsing = 0;
    for (QQuickItem* item : view.rootObject()->findChildren<QQuickItem*>())
        if (item->property("pulsing").toBool()) {
            ++pulsing;
            if (pulsing <= 5)
                std::printf("pulsing: %s in %s\n", item->metaObject()->className(),
                            item->parentItem() ? qPrintable(item->parentItem()->objectName()) : "-");
        }
    std::printf("placeholders pulsing after load: %d\n", pulsing);

    const double idleSeconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30.0;
    const double cpuBefore = homeBenchCpuSeconds();
    QElapsedTimer idle;
    idle.start();
    homeBenchRun(idleSeconds);
    const double cpu = homeBenchCpuSeconds() - cpuBefore;
    const double wall = idle.nsecsElapsed() / 1e9;
    std::printf("desktop home, 1280 x 800, %s, loaded, idle %.0f s\n", qPrintable(kxbench::rendererDescription(view)),
                idleSeconds);
    std::printf("idle CPU share %.2f %% of one core; resident memory %.1f MiB\n", 100 * cpu / wall,
                homeBenchResidentMiB());

    std::vector<double> frames;
    const int swappedBefore = kxbench::framesSwapped(view);
    const qreal bottom = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
    qreal y = 0;
    int direction = 1;
    for (int i = 0; i < 300; ++i) {
        y += 60 * direction;
        if (y >= bottom || y <= 0) {
            y = std::clamp<qreal>(y, 0, bottom);
            direction = -direction;
        }
        if (const std::optional<double> ms = kxbench::timedFrame(view, [&] { list->setProperty("contentY", y); }))
            frames.push_back(*ms);
    }
    kxbench::reportFrames("scroll 60 px/frame over the loaded page", frames);
    // The frames timed against all the window drew, asked for by a step or not.
    if (!kxbench::drawsInSoftware(view))
        std::printf("  frames drawn while scrolling: %d for %zu steps\n", kxbench::framesSwapped(view) - swappedBefore,
                    frames.size());
    std::printf("resident memory after scrolling %.1f MiB\n", homeBenchResidentMiB());
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}
