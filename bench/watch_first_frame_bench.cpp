// From "Xem" to the first video frame, against bare libmpv on the same HLS stream.
// Ours: the libmpv engine is made, a playback session asks the stand-in service to play
// (POST /play) and opens the granted stream. Bare: mpv_create, then loadfile of the same
// address. Both decode video with no picture or sound output. The engine's status moves
// its clock in quarter seconds, so both count from the press until the clock reaches a
// quarter second: the first frame plus 0.25 s of playing, the same for both. Plays the media of scripts/make-media
// (folder as the first argument, default build/dev/media) over plain HTTP on 127.0.0.1.
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/playback_session.h"
#include "core/player/session_clock.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"

#include "bench_play_service.h"
#include "bench_timing.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonObject>

#include <mpv/client.h>

#include <clocale>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

using namespace kx;

namespace {

constexpr double benchMovedSec = 0.25;

QCoro::Task<> benchSleep(int ms) {
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

// Ours, in microseconds.
QCoro::Task<double> oursOnce(const std::shared_ptr<ApiClient>& api, int run) {
    QElapsedTimer timer;
    timer.start();
    MpvPlayerEngineOptions engineOptions;
    engineOptions.nullAudio = true;
    auto engine = std::make_unique<MpvPlayerEngine>(std::move(engineOptions));
    bool moved = false;
    // The status follows libmpv's clock in quarter seconds; position events come once a second.
    MpvPlayerEngine* watched = engine.get();
    QObject::connect(watched, &DesktopPlayerEngine::statusChanged, [&moved, watched] {
        if (watched->status().positionSec >= benchMovedSec)
            moved = true;
    });
    PlaybackSessionOptions options;
    options.api = api;
    options.clock = std::make_shared<SystemSessionClock>();
    options.deviceKind = DeviceKind::desktop;
    options.engine = engine.get();
    options.target.movieId = QStringLiteral("bench");
    options.target.episodeId = QStringLiteral("e") + QString::number(run);
    options.target.title = QStringLiteral("Phim");
    options.target.episodeTitle = QStringLiteral("Tập 1");
    std::shared_ptr<PlaybackSession> session = PlaybackSession::create(options);
    const PlayStartResult result = co_await session->start();
    if (!std::holds_alternative<PlayStartOk>(result)) {
        std::fprintf(stderr, "the session did not start\n");
        co_return -1.0;
    }
    const double startedMs = timer.nsecsElapsed() / 1e6;
    while (!moved && timer.elapsed() < 20000)
        co_await benchSleep(1);
    if (qEnvironmentVariableIsSet("KX_BENCH_TRACE"))
        std::fprintf(stderr, "started %.1f ms, moved %.1f ms\n", startedMs, timer.nsecsElapsed() / 1e6);
    const double micros = timer.nsecsElapsed() / 1e3;
    co_await session->dispose();
    co_await engine->dispose();
    co_return moved ? micros : -1.0;
}

// Bare libmpv, in microseconds: waits on libmpv's own events, as a plain player does, on
// a thread of its own while this thread's loop serves the media.
double bareOnce(const QByteArray& url) {
    QElapsedTimer timer;
    timer.start();
    mpv_handle* mpv = mpv_create();
    mpv_set_option_string(mpv, "vo", "null");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "config", "no");
    mpv_initialize(mpv);
    mpv_observe_property(mpv, 1, "time-pos", MPV_FORMAT_DOUBLE);
    const char* load[] = {"loadfile", url.constData(), nullptr};
    mpv_command(mpv, load);
    bool moved = false;
    while (!moved && timer.elapsed() < 20000) {
        mpv_event* event = mpv_wait_event(mpv, 1.0);
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* change = static_cast<mpv_event_property*>(event->data);
            if (change->format == MPV_FORMAT_DOUBLE && *static_cast<double*>(change->data) >= benchMovedSec)
                moved = true;
        }
    }
    const double micros = timer.nsecsElapsed() / 1e3;
    mpv_terminate_destroy(mpv);
    return moved ? micros : -1;
}

double bareOnceWhileServing(const QByteArray& url) {
    std::future<double> bare = std::async(std::launch::async, bareOnce, url);
    while (bare.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return bare.get();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // libmpv asks for it
    const QString mediaDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/dev/media");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    devservice::DevService service;
    if (service.listen(0) == 0)
        return 1;
    devservice::DevMedia media(service, mediaDir);
    const QString url = media.hlsUrl(QStringLiteral("s1"));
    kxbench::scriptPlayback(service, url);
    const std::shared_ptr<ApiClient> api = kxbench::signedInClient(service);

    // One of each first, so neither pays for loading libraries or warming the file cache.
    QCoro::waitFor(oursOnce(api, 0));
    bareOnceWhileServing(url.toUtf8());
    std::vector<double> ours;
    std::vector<double> bare;
    for (int i = 1; i <= runs; ++i) {
        // Alternate, so a slower stretch of the machine falls on both.
        ours.push_back(QCoro::waitFor(oursOnce(api, i)));
        bare.push_back(bareOnceWhileServing(url.toUtf8()));
    }
    const kxbench::Summary oursSummary = kxbench::summarise(ours);
    const kxbench::Summary bareSummary = kxbench::summarise(bare);
    kxbench::report("\"Xem\" to first frame + 0.25 s, ours", runs, oursSummary);
    kxbench::report("bare libmpv, loadfile to first frame + 0.25 s", runs, bareSummary);
    std::printf("median ratio ours / bare: %.2f; ours takes %.1f ms longer\n", oursSummary.median / bareSummary.median,
                (oursSummary.median - bareSummary.median) / 1000);
    return 0;
}
