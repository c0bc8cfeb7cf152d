// Pause latency of a playing libmpv engine through the queue all players share: once with
// the queue idle, once while a second engine keeps opening a stream. Plays the media of
// scripts/make-media (folder as the first argument, default build/dev/media) from the
// stand-in service over plain HTTP on 127.0.0.1; no audio device.
#include "core/player/mpv_player_engine.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"
#include "platform/async/spawn.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace kx;

namespace {

PlaybackRequest benchRequest(const QString& url, const QString& episode) {
    PlaybackRequest r;
    r.movieId = QStringLiteral("bench");
    r.episodeId = episode;
    r.sourceId = QStringLiteral("s1");
    r.url = url;
    return r;
}

std::unique_ptr<MpvPlayerEngine> benchEngine() {
    MpvPlayerEngineOptions options;
    options.nullAudio = true;
    return std::make_unique<MpvPlayerEngine>(std::move(options));
}

// Waits without blocking the thread, so the event loop keeps running. The timer would repeat, but
// it lives in the coroutine's frame and goes away after its first timeout.
QCoro::Task<> benchSleep(int ms) {
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

// A null loader gives the idle case. The engines and the media are held by reference, so the
// caller must keep them alive until the task ends, as main does by waiting for it.
QCoro::Task<std::vector<double>> pauseTimings(MpvPlayerEngine& player, MpvPlayerEngine* loader,
                                              devservice::DevMedia& media, int runs) {
    std::vector<double> micros;
    for (int i = 0; i < runs; ++i) {
        // Each run needs a playing engine again, since the run before left it paused. The resume
        // and the 20 ms after it are outside the measured time.
        co_await player.resume();
        co_await benchSleep(20);
        // The open is started but not awaited, so it can still be under way when the pause is
        // timed. Each run has its own address and episode, l0 with e0, then l1 with e1.
        if (loader)
            spawnDetached(loader->open(benchRequest(media.hlsUrl(QStringLiteral("l") + QString::number(i)),
                                                    QStringLiteral("e") + QString::number(i))));
        QElapsedTimer timer;
        timer.start();
        co_await player.pause();
        micros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    co_return micros;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mediaDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/dev/media");
    devservice::DevService service;
    if (service.listen(0) == 0)
        return 1;
    devservice::DevMedia media(service, mediaDir);

    auto player = benchEngine();
    auto loader = benchEngine();
    QCoro::waitFor(player->open(benchRequest(media.mkvUrl(QStringLiteral("p")), QStringLiteral("p"))));
    // Waiting for the second engine's set-up keeps that work out of the idle figures.
    QCoro::waitFor(loader->configured());
    QCoro::waitFor(benchSleep(1000));

    constexpr int runs = 40;
    // The idle pass goes first because the other one leaves opens behind that nothing waits for,
    // and they could run on into it.
    const std::vector<double> idle = QCoro::waitFor(pauseTimings(*player, nullptr, media, runs));
    kxbench::report("pause, shared queue idle", runs, kxbench::summarise(idle));
    const std::vector<double> busy = QCoro::waitFor(pauseTimings(*player, loader.get(), media, runs));
    kxbench::report("pause, another engine loading", runs, kxbench::summarise(busy));

    QCoro::waitFor(player->dispose());
    QCoro::waitFor(loader->dispose());
    return 0;
}
