// After a subtitle size change on the desktop player: the time until the subtitle shows
// again, by reloading only the subtitle track (what the watch screen does) against
// reopening the whole stream at the same position (its fall-back). Both restyle the same
// cached subtitle text into a new file first; both count from the change until libmpv
// shows the cue from that new file. One HLS stream of scripts/make-media (folder as the
// first argument, default build/dev/media) over plain HTTP on 127.0.0.1, decoded with no
// picture or sound output.
#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/player/app_subtitle_folder.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mpv_player_engine.h"
#include "core/player/playback_session.h"
#include "core/player/session_clock.h"
#include "core/player/subtitle_style.h"
#include "devservice/dev_service.h"
#include "devservice/media_routes.h"

#include "bench_play_service.h"
#include "bench_timing.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <clocale>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kx;

namespace {

QCoro::Task<> benchSleep(int ms) {
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

// Whether libmpv shows a cue read from `file`.
QCoro::Task<bool> showsCueFrom(MpvPlayerEngine& engine, QString file) {
    auto reading = engine.getMpvText(QStringLiteral("current-tracks/sub/external-filename"));
    const std::optional<QString> loaded = co_await std::move(reading);
    if (!loaded || *loaded != file)
        co_return false;
    auto readingText = engine.getMpvText(QStringLiteral("sub-text"));
    const std::optional<QString> text = co_await std::move(readingText);
    co_return text && !text->isEmpty();
}

// Milliseconds until a cue from `file()` shows, -1 after ten seconds.
QCoro::Task<double> untilShown(MpvPlayerEngine& engine, const QElapsedTimer& since, std::function<QString()> file) {
    while (since.elapsed() < 10000) {
        auto checking = showsCueFrom(engine, file());
        const bool shown = co_await std::move(checking);
        if (shown)
            co_return since.nsecsElapsed() / 1e6;
        auto sleeping = benchSleep(1);
        co_await std::move(sleeping);
    }
    co_return -1.0;
}

QCoro::Task<QString> fetchPlainly(QNetworkAccessManager* network, QString url) {
    std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(QUrl(url))));
    auto finishing = qCoro(reply.get()).waitForFinished();
    co_await std::move(finishing);
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("subtitle fetch failed");
    co_return QString::fromUtf8(reply->readAll());
}

struct Bench {
    MpvPlayerEngine* engine = nullptr;
    std::shared_ptr<PlaybackSession> session;
    std::shared_ptr<HlsSubtitleStyler> styler;
    SubtitleStyle style;
    QString subtitleUrl;
    QString lastPrepared;  // the subtitle file the last opening loaded

    SubtitleStyle nextSize() {
        style.fontSize = style.fontSize >= 90 ? 60 : style.fontSize + 6;
        return style;
    }

    // The cue spans 0.5 s to 29 s of the stream: keep the clock well inside it.
    QCoro::Task<> rewindIfLate() {
        if (engine->status().positionSec < 20)
            co_return;
        auto seeking = engine->seekTo(2);
        co_await std::move(seeking);
        const QString file = lastPrepared;
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < 5000 && engine->status().positionSec >= 20)
        {
            auto sleeping = benchSleep(10);
            co_await std::move(sleeping);
        }
        auto waiting = untilShown(*engine, since, [file] { return file; });
        co_await std::move(waiting);
    }

    // What the watch screen does before every opening, remembering the file it made.
    QCoro::Task<PlaybackRequest> prepare(PlaybackRequest request) {
        auto preparing = prepareDesktopSubtitleRequest(std::move(request), style, *styler);
        PlaybackRequest prepared = co_await std::move(preparing);
        lastPrepared = prepared.subtitleUrl.value_or(QString());
        co_return prepared;
    }

    QCoro::Task<double> reloadOnce() {
        auto rewinding = rewindIfLate();
        co_await std::move(rewinding);
        QElapsedTimer since;
        since.start();
        auto styling = styler->styledPath(subtitleUrl, nextSize(), session->headers());
        const QString path = co_await std::move(styling);
        auto reloading = engine->reloadSubtitle(path, true, false);
        co_await std::move(reloading);
        lastPrepared = path;
        auto waiting = untilShown(*engine, since, [path] { return path; });
        co_return co_await std::move(waiting);
    }

    QCoro::Task<double> reopenOnce() {
        auto rewinding = rewindIfLate();
        co_await std::move(rewinding);
        QElapsedTimer since;
        since.start();
        nextSize();
        const QString before = lastPrepared;
        auto reopening = session->reopen();
        co_await std::move(reopening);
        if (lastPrepared == before)
            co_return -1.0;
        auto waiting = untilShown(*engine, since, [this] { return lastPrepared; });
        co_return co_await std::move(waiting);
    }
};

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
    Bench bench;
    bench.subtitleUrl = media.hlsFileUrl(QStringLiteral("s1"), QStringLiteral("subtitle.ass"));
    kxbench::scriptPlayback(service, media.hlsUrl(QStringLiteral("s1")), QJsonObject{{"subtitleUrl", bench.subtitleUrl}});
    const std::shared_ptr<ApiClient> api = kxbench::signedInClient(service);

    // The stand-in serves plain HTTP, which the app's media fetch refuses: fetch it plainly.
    QNetworkAccessManager network;
    bench.styler = std::make_shared<HlsSubtitleStyler>(
        [&network](QString url, HlsSubtitleStyler::Headers) { return fetchPlainly(&network, std::move(url)); },
        [] { return appSubtitleFolderPath(); });

    MpvPlayerEngineOptions engineOptions;
    engineOptions.nullAudio = true;
    MpvPlayerEngine engine(std::move(engineOptions));
    bench.engine = &engine;
    PlaybackSessionOptions options;
    options.api = api;
    options.clock = std::make_shared<SystemSessionClock>();
    options.deviceKind = DeviceKind::desktop;
    options.engine = &engine;
    options.target.movieId = QStringLiteral("bench");
    options.target.episodeId = QStringLiteral("e1");
    options.target.title = QStringLiteral("Phim");
    options.target.episodeTitle = QStringLiteral("Tập 1");
    options.prepareRequest = [&bench](PlaybackRequest request) { return bench.prepare(std::move(request)); };
    bench.session = PlaybackSession::create(options);
    if (!std::holds_alternative<PlayStartOk>(QCoro::waitFor(bench.session->start()))) {
        std::fprintf(stderr, "the session did not start\n");
        return 1;
    }
    QElapsedTimer first;
    first.start();
    if (QCoro::waitFor(untilShown(engine, first, [&bench] { return bench.lastPrepared; })) < 0) {
        std::fprintf(stderr, "the first subtitle never showed\n");
        return 1;
    }

    // One of each first, so neither pays for a first use.
    QCoro::waitFor(bench.reloadOnce());
    QCoro::waitFor(bench.reopenOnce());
    std::vector<double> reload;
    std::vector<double> reopen;
    for (int i = 0; i < runs; ++i) {
        // Alternate, so a slower stretch of the machine falls on both.
        reload.push_back(QCoro::waitFor(bench.reloadOnce()) * 1000);
        reopen.push_back(QCoro::waitFor(bench.reopenOnce()) * 1000);
    }
    const kxbench::Summary reloadSummary = kxbench::summarise(reload);
    const kxbench::Summary reopenSummary = kxbench::summarise(reopen);
    kxbench::report("size change to subtitle shown, reload of the subtitle track", runs, reloadSummary);
    kxbench::report("size change to subtitle shown, reopen of the stream", runs, reopenSummary);
    std::printf("median ratio reload / reopen: %.2f\n", reloadSummary.median / reopenSummary.median);
    QCoro::waitFor(bench.session->dispose());
    QCoro::waitFor(engine.dispose());
    return 0;
}
