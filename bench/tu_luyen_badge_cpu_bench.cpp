// CPU share of the cultivation badge in a shown window (run it under Xvfb): the process's
// CPU time over wall time while the player is paused, while it plays (the badge ticks and
// its figure animates) and while it plays with animations turned off. Each phase runs the
// event loop for the given seconds (default 10); figures are percent of one core.
#include "../tests/player_blocks/status_engine_fake.h"
#include "bench_qml_view.h"
#include "core/player/session_clock.h"
#include "services/player/tu_luyen_bar_state.h"
#include "main.h"
#include "ui/motion.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kBadgeQml = R"(
import QtQuick
import Korvanta

Rectangle {
    id: page
    property TuLuyenBarState badge
    color: "#101418"
    TuLuyenBar { x: 40; y: 40; badge: page.badge }
}
)";

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for `seconds` and answers the CPU share in percent of one core.
double cpuShareOver(double seconds) {
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (processCpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    kx::prepareToolkit();
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;

    QTemporaryDir folder;
    kxtest::StatusEngineFake engine;
    kx::TuLuyenBarState badge(std::make_shared<kx::SystemSessionClock>());
    badge.setSource(&engine);

    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("BadgeBench.qml"), kBadgeQml, QSize(320, 320),
                               {{QStringLiteral("badge"), QVariant::fromValue(&badge)}}))
        return 1;
    view.show();
    cpuShareOver(1.0);  // first frames, glyph caches

    std::printf("cultivation badge in a 320 x 320 window, platform %s, graphics API %d, %.0f s per phase\n",
                qPrintable(QGuiApplication::platformName()), static_cast<int>(view.rendererInterface()->graphicsApi()),
                seconds);
    engine.setState(kx::PlayerState::paused);
    std::printf("%-40s %6.2f %% of one core\n", "paused (idle)", cpuShareOver(seconds));
    engine.setState(kx::PlayerState::playing);
    std::printf("%-40s %6.2f %% of one core\n", "playing (ticking, figure animating)", cpuShareOver(seconds));
    kx::Motion::instance()->setAnimationsOff(true);
    std::printf("%-40s %6.2f %% of one core\n", "playing, animations off", cpuShareOver(seconds));
    kx::Motion::instance()->setAnimationsOff(false);
    return 0;
}
