// UI-thread time of one position tick of the desktop player screen while playing, with the
// controls shown and hidden: the status change, the screen's bindings and the events it
// queues (tick), and the same plus one frame drawn by the software renderer (tick + frame).
// Uses a scripted engine and a temporary folder only.
#include "../tests/player_blocks/status_engine_fake.h"
#include "bench_app.h"
#include "bench_qml_view.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "data/db/db_location.h"
#include "services/player/win_player_screen.h"
#include "main.h"
#include "platform/provider/provider.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// The screen property is required, so the scene only loads when main hands in a WinPlayerScreen
// under that name.
const char* const kWinPlayerBenchQml = R"(
import QtQuick
import Korvanta

Item {
    id: page
    required property WinPlayerScreenState screen
    WinPlayerScreen { anchors.fill: parent; screen: page.screen }
}
)";

// Plays forever: only the status moves.
class TickingEngine : public kxtest::StatusEngineFake {
public:
    // Moves the position and keeps the buffered end 30 s ahead, leaving the request, state and
    // duration from start() as they were.
    void tick(double position) { setStatus(status().copyWith({.positionSec = position, .bufferedToSec = position + 30})); }
    // Called once before a screen exists. The 2,400 s duration leaves room for the default run:
    // both passes make 1,000 ticks of 0.25 s together, which ends at 250 s.
    void start(const kx::PlaybackRequest& request) {
        setStatus(status().copyWith({.request = request, .state = kx::PlayerState::playing, .durationSec = 2400}));
    }
};

// A clock whose timers never fire: the controls stay as the pass sets them.
class StillClock : public kx::SessionClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::unique_ptr<kx::SessionTimer> periodic(std::chrono::milliseconds, std::function<void()>) override {
        // Drops the callback it was asked to run, so a hide timer made on this clock does nothing.
        struct Idle : kx::SessionTimer {
            void cancel() override {}
        };
        return std::make_unique<Idle>();
    }
};

// Times runs ticks and reports them in microseconds. The position is a reference so that it
// carries on from pass to pass; starting again at 0 would make the first tick a jump back.
void tickPass(const char* what, QQuickView& view, TickingEngine& engine, double& position, int runs, bool draw) {
    std::vector<double> micros;
    micros.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        position += 0.25;
        QElapsedTimer timer;
        timer.start();
        engine.tick(position);
        // Runs what the status change queued, inside the timed part, so deferred work counts
        // towards the tick.
        QCoreApplication::processEvents();
        if (draw)
            view.grabWindow();
        micros.push_back(timer.nsecsElapsed() / 1e3);
    }
    kxbench::report(what, runs, kxbench::summarise(micros));
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    // Set before the database and screen are made, so standard paths resolve to Qt's test folders
    // and not the user's own.
    QStandardPaths::setTestModeEnabled(true);

    QTemporaryDir folder;
    kx::DatabaseFolders folders;
    folders.support = folder.filePath(QStringLiteral("support"));
    kx::ProviderContainer container({kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                     kx::databaseFoldersProvider.overrideWithValue(folders)});
    // The global pointer refers to a local, so the container is declared ahead of the screens and
    // outlives them.
    kx::ProviderContainer::setGlobal(&container);

    TickingEngine engine;
    kx::PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QStringLiteral("e1");
    request.kind = kx::SourceKind::hls;
    request.title = QStringLiteral("Phàm Nhân");
    request.episodeTitle = QStringLiteral("Tập 1");
    engine.start(request);

    kx::WinPlayerScreenArgs args;
    args.request = request;
    args.engine = &engine;
    args.container = &container;
    args.routeOnTop = [] { return true; };
    args.variants = {kx::PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), std::nullopt}};

    // With at least 10 runs the frame pass, which takes a quarter of them, still has 2.
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 400;
    double position = 0;
    std::printf("desktop player, 1920 x 1080, playing, software renderer\n");
    for (bool hide : {false, true}) {
        // Shown: the timers never fire. Hidden: the hide wait is 1 ms on the real clock.
        kx::WinPlayerScreenArgs passArgs = args;
        if (hide) {
            passArgs.clock = std::make_shared<kx::SystemSessionClock>();
            passArgs.hideAfter = std::chrono::milliseconds(1);
        } else {
            passArgs.clock = std::make_shared<StillClock>();
        }
        // Declared before the view, so the view and its QML, which hold a pointer to the screen,
        // are destroyed first.
        kx::WinPlayerScreen screen(passArgs);
        QQuickView view;
        if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("WinPlayerBench.qml"), kWinPlayerBenchQml,
                                   QSize(1920, 1080), {{QStringLiteral("screen"), QVariant::fromValue(&screen)}}))
            return 1;
        view.show();
        QElapsedTimer wait;
        wait.start();
        // Only the hidden pass waits: the loop has to turn for the 1 ms hide timer to fire. It
        // gives up after 2 s, and the check below then ends the bench.
        while (hide && screen.controlsShown() && wait.elapsed() < 2000)
            QCoreApplication::processEvents();
        // Draws 30 frames untimed, so the costs of first layout and first drawing stay out of the
        // results.
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            view.grabWindow();
        }
        // The two values must differ: controls still shown in the hidden pass, or hidden in the
        // shown pass, would put times under the wrong label.
        if (screen.controlsShown() == hide) {
            std::fprintf(stderr, "the controls did not reach the pass's state\n");
            return 1;
        }
        tickPass(hide ? "tick, controls hidden" : "tick, controls shown", view, engine, position, runs, false);
        tickPass(hide ? "tick + frame, controls hidden" : "tick + frame, controls shown", view, engine, position,
                 runs / 4, true);
    }
    return 0;
}
