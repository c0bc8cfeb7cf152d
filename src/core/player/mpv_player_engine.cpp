#include "core/player/mpv_player_engine.h"

#include "core/network/media_trust.h"
#include "core/player/app_subtitle_pins.h"
#include "core/player/desktop_video_output.h"
#include "core/player/media_engine.h"
#include "core/player/mpv_config_folder.h"
#include "core/player/mpv_decoder_threads.h"
#include "core/player/mpv_event_mapper.h"
#include "core/player/mpv_message_rules.h"
#include "core/player/mpv_remote_options.h"
#include "core/player/network_byte_estimator.h"
#include "core/player/playback_address_rules.h"
#include "core/player/playback_stats_tracker.h"
#include "core/player/skip_intro_rules.h"
#include "core/player/subtitle_track_rules.h"
#include "platform/async/run_on_worker.h"
#include "platform/async/serial_queue.h"
#include "platform/async/shared_task.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"
#include "platform/media/mpv_player.h"
#include "platform/memory/freed_heap_return.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Player operations of every libmpv player of the process run one at a time, in order.
const SerialQueue& mpvOperationQueue() {
    static const SerialQueue queue;
    return queue;
}

bool isRealMpvTrackId(const QString& id) {
    return !id.isEmpty() && id != QStringLiteral("auto") && id != QStringLiteral("no");
}

double mpvTruncatedToMs(const QVariant& value) {
    if (!value.isValid())
        return 0;
    const double seconds = value.toDouble();
    return std::isfinite(seconds) ? std::trunc(seconds * 1000) / 1000 : 0;
}

void printMpvEngineFailure(const QString& kind, const QString& message) {
    logThrottled(QStringLiteral("mpv-engine:") + kind, redactAddresses(message));
}

}  // namespace

// libmpv's reports as the engine's inputs; each acts only when its value changes.
struct MpvPlayerEngine::Inputs {
    bool playing = false;
    bool completed = false;
    bool buffering = false;
    double durationSec = 0;
    double positionSec = 0;
    double bufferedToSec = 0;
    QString selectedAudioId = QStringLiteral("auto");
    // The first core-idle report after a pause request is the pause, not a wait.
    bool pauseRequested = false;
    // A load was asked for and its file has not started yet.
    bool awaitingFile = false;
};

bool isInPlaceSwitch(const DesktopPlayerStatus& status, const PlaybackRequest& next) {
    return status.request && status.request->movieId == next.movieId && status.request->episodeId == next.episodeId;
}

MpvPlayerEngine::MpvPlayerEngine(MpvPlayerEngineOptions options, QObject* parent)
    : DesktopPlayerEngine(parent),
      m_options(std::move(options)),
      m_mapper(std::make_unique<MpvEventMapper>([this](const PlayerEvent& event) { onMappedEvent(event); })),
      m_tracker(std::make_unique<PlaybackStatsTracker>()),
      m_bytes(std::make_unique<NetworkByteEstimator>()),
      m_inputs(std::make_unique<Inputs>()) {
    if (m_options.output)
        m_status.outputLabel = m_options.output->label();
    if (!m_options.clock)
        m_options.clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    m_positionTimer = new QTimer(this);
    m_positionTimer->setInterval(1000);
    connect(m_positionTimer, &QTimer::timeout, this, [this] {
        try {
            m_mapper->tick();
        } catch (const std::exception& e) {
            printMpvEngineFailure(QStringLiteral("tick"), QStringLiteral("mpv: ") + QString::fromUtf8(e.what()));
        }
    });
    m_statsTimer = new QTimer(this);
    m_statsTimer->setInterval(2000);
    connect(m_statsTimer, &QTimer::timeout, this, [this] {
        spawn(pollStats(), [] {}, [](std::exception_ptr) {
            printMpvEngineFailure(QStringLiteral("poll"), QStringLiteral("mpv: thống kê không đọc được"));
        });
    });
    m_ready = std::make_shared<SharedTask<bool>>(startPlayer());
    m_configured = std::make_shared<SharedTask<bool>>(
        [](QPointer<MpvPlayerEngine> self, std::shared_ptr<SharedTask<bool>> ready) -> QCoro::Task<bool> {
            QCoro::Task<bool> made = ready->result();
            co_await std::move(made);
            if (self)
                co_await self->applyStartOptions();
            if (self)
                co_await self->applyBaseOptions();
            co_return true;
        }(QPointer<MpvPlayerEngine>(this), m_ready));
}

MpvPlayerEngine::~MpvPlayerEngine() {
    AppSubtitlePins::instance().release(this);
    if (!m_disposed) {
        m_disposed = true;
        if (m_player)
            m_player->dispose();
    }
}

std::chrono::milliseconds MpvPlayerEngine::now() const {
    return m_options.clock();
}

QCoro::Task<bool> MpvPlayerEngine::startPlayer() {
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<const MpvApi*> loading = mediaEngine();
    const MpvApi* api = co_await std::move(loading);
    initMediaEngine();  // libmpv makes no player unless numbers are read the "C" way
    MpvPlayerSetup setup;
    setup.optionsBeforeInit = {{"vid", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}};
    if (m_options.nullAudio)
        setup.optionsBeforeInit.append(QPair<QByteArray, QByteArray>("ao", "null"));
    setup.observed = {"pause",      "time-pos",           "duration",    "volume",     "core-idle",
                      "paused-for-cache", "demuxer-cache-time", "eof-reached", "track-list", "idle-active"};
    setup.logLevel = "warn";
    // The subtitles' fonts come from the app's own configuration folder.
    QCoro::Task<std::optional<QString>> finding = appMpvConfigFolder();
    const std::optional<QString> configFolder = co_await std::move(finding);
    if (!self || m_disposed)
        throw MediaEngineError("engine disposed");
    if (configFolder)
        setup.optionsBeforeInit.append(mpvConfigFolderOptions(*configFolder));
    QCoro::Task<std::unique_ptr<MpvPlayer>> making = MpvPlayer::create(*api, setup);
    std::unique_ptr<MpvPlayer> player = co_await std::move(making);
    if (!self || m_disposed) {
        player->dispose(std::chrono::milliseconds(0));
        throw MediaEngineError("engine disposed");
    }
    m_player = std::move(player);
    connect(m_player.get(), &MpvPlayer::propertyChanged, this, &MpvPlayerEngine::onProperty);
    connect(m_player.get(), &MpvPlayer::logMessage, this, &MpvPlayerEngine::onLog);
    connect(m_player.get(), &MpvPlayer::fileStarted, this, [this] {
        if (m_disposed)
            return;
        // The file before this one let its demuxer cache and decoder go: hand that memory
        // back, or each title played leaves it resident.
        returnFreedHeapSoon();
        try {
            m_inputs->awaitingFile = false;
            setCompleted(false);
            setBuffering(true);
        } catch (const std::exception& e) {
            printMpvEngineFailure(QStringLiteral("start"), QStringLiteral("mpv: ") + QString::fromUtf8(e.what()));
        }
    });
    if (m_options.output) {
        // Every player operation waits until the picture has somewhere to go.
        QCoro::Task<QMap<QString, QString>> attaching = m_options.output->attach(*m_player, [self] {
            if (self && !self->m_disposed)
                spawnDetached(self->pause());
        });
        QMap<QString, QString> extra = co_await std::move(attaching);
        if (!self || m_disposed)
            throw MediaEngineError("engine disposed");
        m_outputOptions = std::move(extra);
    }
    co_return true;
}

QCoro::Task<> MpvPlayerEngine::applyStartOptions() {
    QPointer<MpvPlayerEngine> self(this);
    QString caFile;
    if (m_options.tlsCaFile) {
        caFile = *m_options.tlsCaFile;
    } else {
        QFuture<QString> finding = runOnWorker([] { return mediaTrustCaFile(); });
        caFile = co_await finding;
        if (!self)
            co_return;
    }
    // The on-disk cache needs a folder: libmpv has none of its own here and would play
    // on without a cache, stalling as soon as its first read runs dry.
    QFuture<QString> preparing = runOnWorker([] { return mpvCacheFolder(); });
    const QString cacheFolder = co_await preparing;
    if (!self)
        co_return;
    const QList<QPair<QString, QString>> properties = {
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("pause"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("yes")},
        {QStringLiteral("audio-display"), QStringLiteral("no")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("scale"), QStringLiteral("bilinear")},
        {QStringLiteral("dscale"), QStringLiteral("bilinear")},
        {QStringLiteral("dither"), QStringLiteral("no")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), cacheFolder.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")},
        {QStringLiteral("cache-dir"), cacheFolder},
        {QStringLiteral("hr-seek"), QStringLiteral("yes")},
        {QStringLiteral("hr-seek-framedrop"), QStringLiteral("no")},
        {QStringLiteral("correct-downscaling"), QStringLiteral("no")},
        {QStringLiteral("linear-downscaling"), QStringLiteral("no")},
        {QStringLiteral("sigmoid-upscaling"), QStringLiteral("no")},
        {QStringLiteral("hdr-compute-peak"), QStringLiteral("no")},
        {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
        {QStringLiteral("osc"), QStringLiteral("no")},
        {QStringLiteral("osd-level"), QStringLiteral("0")},
        {QStringLiteral("title"), QStringLiteral("KORVANTA")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("419430400")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("419430400")},
        {QStringLiteral("demuxer-lavf-o"), mpvLavfOptions()},
        {QStringLiteral("vd-lavc-threads"), QString::number(mpvDecoderThreads(QThread::idealThreadCount()))},
        {QStringLiteral("tls-verify"), QStringLiteral("yes")},
        {QStringLiteral("tls-ca-file"), caFile},
        {QStringLiteral("sub-ass"), QStringLiteral("yes")},
        {QStringLiteral("sub-visibility"), QStringLiteral("yes")},
        {QStringLiteral("secondary-sub-visibility"), QStringLiteral("yes")},
    };
    for (const auto& [name, value] : properties) {
        co_await setMpv(name, value);
        if (!self)
            co_return;
    }
    // Any subtitle track may be picked, also one without a default flag or a matching
    // language. A libmpv without the option (0.35) gets that from applySubtitles, which
    // selects a file's own track itself; it is not asked to take an option it lacks.
    QCoro::Task<bool> asking = mpvKnowsOption(QStringLiteral("subs-fallback"));
    const bool knowsFallback = co_await std::move(asking);
    if (!self)
        co_return;
    if (knowsFallback)
        co_await setMpv(QStringLiteral("subs-fallback"), QStringLiteral("yes"));
    if (!self)
        co_return;
    // An output has switched the player to its own video output already.
    if (!m_options.output)
        co_await setMpv(QStringLiteral("vo"), QStringLiteral("null"));
}

QCoro::Task<> MpvPlayerEngine::applyBaseOptions() {
    QPointer<MpvPlayerEngine> self(this);
    QList<QPair<QString, QString>> options = {
        {QStringLiteral("target-colorspace-hint"), QStringLiteral("no")},
        {QStringLiteral("target-prim"), QStringLiteral("bt.709")},
        {QStringLiteral("target-trc"), QStringLiteral("bt.1886")},
        {QStringLiteral("tone-mapping"), QStringLiteral("bt.2390")},
        {QStringLiteral("hdr-compute-peak"), QStringLiteral("yes")},
        {QStringLiteral("sub-ass-override"), QStringLiteral("no")},
        {QStringLiteral("embeddedfonts"), QStringLiteral("yes")},
        {QStringLiteral("sub-auto"), QStringLiteral("no")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-secs"), QStringLiteral("300")},
        {QStringLiteral("demuxer-readahead-secs"), QStringLiteral("120")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("64MiB")},
        {QStringLiteral("network-timeout"), QStringLiteral("30")},
        {QStringLiteral("stream-lavf-o"), QStringLiteral("reconnect=1,reconnect_streamed=1,reconnect_delay_max=5")},
    };
    // The output's options: a known name keeps its place and takes the output's value.
    for (auto it = m_outputOptions.cbegin(); it != m_outputOptions.cend(); ++it) {
        auto known = std::find_if(options.begin(), options.end(),
                                  [&it](const QPair<QString, QString>& o) { return o.first == it.key(); });
        if (known != options.end())
            known->second = it.value();
        else
            options.append({it.key(), it.value()});
    }
    for (const auto& [name, value] : options) {
        co_await setMpv(name, value);
        if (!self)
            co_return;
    }
}

QCoro::Task<> MpvPlayerEngine::configured() {
    QCoro::Task<bool> waiting = m_configured->result();
    co_await std::move(waiting);
}

QCoro::Task<> MpvPlayerEngine::setMpv(QString name, QString value) {
    QPointer<MpvPlayerEngine> self(this);
    try {
        QCoro::Task<bool> ready = m_ready->result();
        co_await std::move(ready);
        if (!self || !m_player)
            co_return;
        QCoro::Task<> writing = m_player->setProperty(name, value);
        co_await std::move(writing);
    } catch (const std::exception& e) {
        printMpvEngineFailure(QStringLiteral("set:") + name,
                              QStringLiteral("mpv: không đặt được ") + name + QStringLiteral(": ") +
                                  QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> MpvPlayerEngine::mpvKnowsOption(QString name) {
    QCoro::Task<std::optional<QString>> reading = getMpvText(QStringLiteral("option-info/") + name + QStringLiteral("/name"));
    const std::optional<QString> known = co_await std::move(reading);
    co_return known.has_value();
}

QCoro::Task<std::optional<QString>> MpvPlayerEngine::getMpvText(QString name) {
    if (!m_player || m_disposed)
        co_return std::nullopt;
    try {
        QCoro::Task<QString> reading = m_player->propertyText(name);
        co_return co_await std::move(reading);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<double>> MpvPlayerEngine::getMpvNumber(QString name) {
    QCoro::Task<std::optional<QString>> reading = getMpvText(name);
    const std::optional<QString> text = co_await std::move(reading);
    co_return text ? parseMpvNumber(*text) : std::nullopt;
}

QCoro::Task<> MpvPlayerEngine::playerCommand(QStringList arguments) {
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<bool> ready = m_ready->result();
    co_await std::move(ready);
    if (!self || !m_player)
        throw MpvError("no player");
    QCoro::Task<> running = m_player->command(arguments);
    co_await std::move(running);
}

QCoro::Task<> MpvPlayerEngine::queuedCommand(QStringList arguments) {
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<SerialQueue::Turn> waiting = mpvOperationQueue().acquire();
    SerialQueue::Turn turn = co_await std::move(waiting);
    if (!self)
        throw MpvError("engine gone");
    QCoro::Task<> running = playerCommand(arguments);
    co_await std::move(running);
}

QCoro::Task<> MpvPlayerEngine::queuedSet(QString name, QString value) {
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<SerialQueue::Turn> waiting = mpvOperationQueue().acquire();
    SerialQueue::Turn turn = co_await std::move(waiting);
    if (!self)
        throw MpvError("engine gone");
    QCoro::Task<bool> ready = m_ready->result();
    co_await std::move(ready);
    if (!self || !m_player)
        throw MpvError("no player");
    QCoro::Task<> writing = m_player->setProperty(name, value);
    co_await std::move(writing);
}

// ---- opening ----

QCoro::Task<> MpvPlayerEngine::open(PlaybackRequest request) {
    if (const std::optional<QString> problem = playbackRequestProblem(request, true)) {
        co_await rejectArgs(*problem);
        co_return;
    }
    pinSubtitleFiles(request);
    const bool inPlace = isInPlaceSwitch(m_status, request);
    if (inPlace) {
        m_tracker->onSourceChanged();
    } else {
        m_rememberedAudio.reset();
        m_tracker = std::make_unique<PlaybackStatsTracker>();
        m_bytes->reset();
    }
    m_audioChosen = false;
    const double startSec = static_cast<double>(request.resumeSec);
    set([&](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.request = request;
        changes.state = PlayerState::opening;
        changes.positionSec = startSec;
        changes.bufferedToSec = 0;
        changes.sourceBitrateKbps = 0;
        changes.error = std::nullopt;
        changes.stopMessage = std::nullopt;
        if (!inPlace) {
            changes.durationSec = 0;
            changes.audioTracks = QList<AudioTrackInfo>();
            changes.audioTrackId = std::nullopt;
            changes.hasSubtitles = false;
            changes.stats = std::nullopt;
        }
        return s.copyWith(changes);
    });
    QCoro::Task<> loading = load(std::move(request), startSec);
    co_await std::move(loading);
}

// The styler's clean-up must not delete a file this request still loads.
void MpvPlayerEngine::pinSubtitleFiles(const PlaybackRequest& request) {
    AppSubtitlePins::instance().pin(this, {request.subtitleUrl.value_or(QString()),
                                           request.alwaysOnSubtitleUrl.value_or(QString())});
}

QCoro::Task<> MpvPlayerEngine::replaceUrl(QString url, double positionSec) {
    if (!m_status.request)
        co_return;
    if (!isAllowedPlaybackUrl(url)) {
        co_await rejectArgs(badPlaybackUrlMessage);
        co_return;
    }
    m_audioChosen = false;
    if (!m_rememberedAudio)
        m_rememberedAudio = m_status.currentAudioTrack();
    PlaybackRequest::Changes requestChanges;
    requestChanges.url = url;
    requestChanges.resumeSec = static_cast<qint64>(std::llround(positionSec));
    PlaybackRequest next = m_status.request->copyWith(requestChanges);
    m_tracker->onSourceChanged();
    set([&](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.request = next;
        changes.error = std::nullopt;
        changes.stopMessage = std::nullopt;
        changes.positionSec = positionSec;
        return s.copyWith(changes);
    });
    QCoro::Task<> loading = load(std::move(next), positionSec);
    co_await std::move(loading);
}

QCoro::Task<> MpvPlayerEngine::load(PlaybackRequest request, double startSec) {
    QPointer<MpvPlayerEngine> self(this);
    m_subtitlesApplied = false;
    m_lastWrittenPositionSec = -1;
    m_seekHold.release();
    m_inputs->awaitingFile = true;
    m_mapper->reset(startSec);
    QCoro::Task<bool> configuring = m_configured->result();
    co_await std::move(configuring);
    if (!self || m_disposed)
        co_return;
    if (m_options.audioPassthrough) {
        bool passthrough = false;
        try {
            QCoro::Task<bool> asking = m_options.audioPassthrough();
            passthrough = co_await std::move(asking);
        } catch (const std::exception&) {
            passthrough = false;
        }
        if (!self)
            co_return;
        co_await setMpv(QStringLiteral("audio-spdif"),
                        passthrough ? QStringLiteral("ac3,eac3,dts,dts-hd,truehd") : QString());
        if (!self)
            co_return;
        co_await setMpv(QStringLiteral("audio-exclusive"), passthrough ? QStringLiteral("yes") : QStringLiteral("no"));
        if (!self)
            co_return;
    }
    const SplitHeaders headers = splitUserAgent(request.headers);
    if (headers.userAgent) {
        co_await setMpv(QStringLiteral("user-agent"), *headers.userAgent);
        if (!self)
            co_return;
    }
    MpvLoadValues values;
    for (const auto& [name, value] : headers.others)
        values.headerFields.append(name + QStringLiteral(": ") + value);
    if (startSec > 0)
        values.start = mpvSecondsText(startSec);
    if (!m_player)
        co_return;
    m_player->setLoadValues(values);
    QCoro::Task<> opening = openInPlayer(request.url);
    co_await std::move(opening);
    if (!self || m_disposed)
        co_return;
    startTimers();
}

QCoro::Task<> MpvPlayerEngine::openInPlayer(QString url) {
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<SerialQueue::Turn> waiting = mpvOperationQueue().acquire();
    SerialQueue::Turn turn = co_await std::move(waiting);
    if (!self || m_disposed || !m_player)
        co_return;
    MpvPlayer* player = m_player.get();
    const QList<QStringList> stopping = {{QStringLiteral("stop")},
                                         {QStringLiteral("playlist-clear")},
                                         {QStringLiteral("playlist-play-index"), QStringLiteral("none")}};
    for (const QStringList& step : stopping) {
        QCoro::Task<> running = player->command(step);
        co_await std::move(running);
        if (!self)
            co_return;
    }
    resetInputsToStopped();
    QCoro::Task<> pausing = player->setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
    co_await std::move(pausing);
    if (!self)
        co_return;
    // The address goes to libmpv as it is: no playlist file is written for it.
    const QStringList loading = {QStringLiteral("loadfile"), url, QStringLiteral("replace")};
    QCoro::Task<> loadingTask = player->command(loading);
    co_await std::move(loadingTask);
    if (!self)
        co_return;
    QCoro::Task<> playing = player->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
    co_await std::move(playing);
    if (!self)
        co_return;
    m_inputs->pauseRequested = false;
    setPlaying(true);
}

QCoro::Task<> MpvPlayerEngine::rejectArgs(QString message) {
    QPointer<MpvPlayerEngine> self(this);
    const PlayerError error{playererrors::badArgs, message, false, false};
    if (!m_disposed && m_player) {
        try {
            const QStringList stopping = {QStringLiteral("stop")};
            QCoro::Task<> running = playerCommand(stopping);
            co_await std::move(running);
        } catch (const std::exception&) {
            // The player is stopped as far as it can be.
        }
        if (!self)
            throw PlayerEngineError(playererrors::badArgs, message);
    }
    stopTimers();
    set([&](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.error = error;
        return s.copyWith(changes);
    });
    emitEvent(error);
    throw PlayerEngineError(playererrors::badArgs, message);
}

// ---- libmpv's reports ----

void MpvPlayerEngine::resetInputsToStopped() {
    setPlaying(false);
    setCompleted(false);
    setBuffering(false);
    // The status keeps the start position, and on an in-place switch the duration and
    // tracks, until the new file reports its own.
    m_inputs->positionSec = 0;
    m_inputs->durationSec = 0;
    m_inputs->bufferedToSec = 0;
    m_inputs->selectedAudioId = QStringLiteral("auto");
}

void MpvPlayerEngine::onProperty(const QString& name, const QVariant& value) {
    if (m_disposed)
        return;
    // Until the requested file starts, what libmpv reports is the previous file's.
    const bool previousFile = m_inputs->awaitingFile;
    try {
        if (previousFile && name != QStringLiteral("pause") && name != QStringLiteral("volume") &&
            name != QStringLiteral("core-idle") && name != QStringLiteral("paused-for-cache")) {
            return;
        }
        if (name == QStringLiteral("pause")) {
            setPlaying(!value.toBool());
        } else if (name == QStringLiteral("time-pos")) {
            // No position while a file stops or opens: the status keeps the start point.
            if (value.isValid()) {
                const double seconds = mpvTruncatedToMs(value);
                if (m_seekHold.accepts(seconds, now()))
                    setPosition(seconds);
            } else
                m_inputs->positionSec = 0;
        } else if (name == QStringLiteral("duration")) {
            if (value.isValid())
                setDuration(mpvTruncatedToMs(value));
            else
                m_inputs->durationSec = 0;
        } else if (name == QStringLiteral("volume")) {
            if (value.isValid())
                set([v = value.toDouble()](const DesktopPlayerStatus& s) { return s.copyWith({.volume = v}); });
        } else if (name == QStringLiteral("core-idle")) {
            if (!value.toBool()) {
                setBuffering(false);
            } else if (m_inputs->pauseRequested) {
                m_inputs->pauseRequested = false;
            } else {
                setBuffering(true);
            }
        } else if (name == QStringLiteral("paused-for-cache")) {
            setBuffering(value.toBool());
        } else if (name == QStringLiteral("demuxer-cache-time")) {
            const double to = mpvTruncatedToMs(value);
            if (to != m_inputs->bufferedToSec) {
                m_inputs->bufferedToSec = to;
                set([to](const DesktopPlayerStatus& s) { return s.copyWith({.bufferedToSec = to}); });
            }
        } else if (name == QStringLiteral("eof-reached")) {
            // The file stays open at its end (keep-open), and so do its tracks: the
            // audio choice stays for a replay, and libmpv tells no new list for it.
            if (value.toBool()) {
                setCompleted(true);
                setPlaying(false);
                setBuffering(false);
            }
        } else if (name == QStringLiteral("track-list")) {
            onTracks(value.toList());
        }
    } catch (const std::exception& e) {
        printMpvEngineFailure(QStringLiteral("property"), QStringLiteral("mpv: ") + QString::fromUtf8(e.what()));
    }
}

void MpvPlayerEngine::onLog(const QString& prefix, const QString& level, const QString& text) {
    if (m_disposed)
        return;
    try {
        printMpvEngineFailure(QStringLiteral("log:") + prefix + level + text.left(40),
                              QStringLiteral("mpv [") + prefix + QStringLiteral("] ") + level + QStringLiteral(": ") +
                                  text);
        if (isVideoOutputFailure(prefix, level, text))
            reportOutputFailure(prefix + QStringLiteral(": ") + text);
        m_mapper->onLog(level, text);
    } catch (const std::exception& e) {
        printMpvEngineFailure(QStringLiteral("log"), QStringLiteral("mpv: ") + QString::fromUtf8(e.what()));
    }
}

void MpvPlayerEngine::setPlaying(bool playing) {
    if (m_inputs->playing == playing)
        return;
    m_inputs->playing = playing;
    m_mapper->onPlaying(playing);
}

void MpvPlayerEngine::setCompleted(bool completed) {
    if (m_inputs->completed == completed)
        return;
    m_inputs->completed = completed;
    m_mapper->onCompleted(completed);
}

void MpvPlayerEngine::setBuffering(bool buffering) {
    if (m_inputs->buffering == buffering)
        return;
    m_inputs->buffering = buffering;
    m_tracker->onBuffering(buffering, now());
    m_mapper->onBuffering(buffering);
}

void MpvPlayerEngine::setPosition(double seconds) {
    // Streams whose first timestamps lie before zero report a slightly negative time.
    seconds = std::max(0.0, seconds);
    if (m_inputs->positionSec == seconds)
        return;
    m_inputs->positionSec = seconds;
    m_mapper->onPosition(seconds);
    if (std::abs(seconds - m_lastWrittenPositionSec) >= 0.25) {
        m_lastWrittenPositionSec = seconds;
        set([seconds](const DesktopPlayerStatus& s) { return s.copyWith({.positionSec = seconds}); });
    }
}

void MpvPlayerEngine::setDuration(double seconds) {
    if (m_inputs->durationSec == seconds)
        return;
    m_inputs->durationSec = seconds;
    m_mapper->onDuration(seconds);
    set([d = m_mapper->durationSec()](const DesktopPlayerStatus& s) { return s.copyWith({.durationSec = d}); });
}

void MpvPlayerEngine::onTracks(const QVariantList& tracks) {
    if (!m_status.request)
        return;
    QList<AudioTrackInfo> audio;
    bool hasRealVideo = false;
    QList<EmbeddedSubtitleTrack> subtitles;
    for (const QVariant& entry : tracks) {
        const QVariantMap track = entry.toMap();
        const QString id = track.value(QStringLiteral("id")).toString();
        if (!isRealMpvTrackId(id))
            continue;
        const QString type = track.value(QStringLiteral("type")).toString();
        if (type == QStringLiteral("video")) {
            hasRealVideo = true;
        } else if (type == QStringLiteral("sub")) {
            EmbeddedSubtitleTrack sub;
            sub.id = id;
            const QVariant lang = track.value(QStringLiteral("lang"));
            if (lang.isValid())
                sub.language = lang.toString();
            sub.isDefault = track.value(QStringLiteral("default")).toBool();
            sub.selected = track.value(QStringLiteral("selected")).toBool();
            subtitles.append(sub);
        } else if (type == QStringLiteral("audio")) {
            AudioTrackInfo info;
            info.id = id;
            const auto text = [&track](const char* key) -> std::optional<QString> {
                const QVariant v = track.value(QString::fromLatin1(key));
                return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
            };
            info.title = text("title");
            info.language = text("lang");
            info.codec = text("codec");
            QVariant channels = track.value(QStringLiteral("demux-channel-count"));
            if (!channels.isValid())
                channels = track.value(QStringLiteral("audio-channels"));
            if (channels.isValid())
                info.channels = channels.toLongLong();
            info.isDefault = track.value(QStringLiteral("default")).toBool();
            audio.append(info);
        }
    }
    audio = dropEmbeddedDuplicateTracks(audio);
    const bool externalSubtitle = m_status.request->subtitleUrl && !m_status.request->subtitleUrl->isEmpty();
    set([&](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.audioTracks = audio;
        changes.hasSubtitles = !subtitles.isEmpty() || externalSubtitle;
        return s.copyWith(changes);
    });
    if (audio.isEmpty() && !hasRealVideo)
        return;
    if (!m_audioChosen && !audio.isEmpty())
        chooseAudio(audio);
    if (!m_subtitlesApplied)
        applySubtitles(subtitles);
}

void MpvPlayerEngine::chooseAudio(const QList<AudioTrackInfo>& tracks) {
    m_audioChosen = true;
    std::optional<AudioTrackInfo> wanted;
    if (m_rememberedAudio)
        wanted = matchAudioTrack(tracks, *m_rememberedAudio);
    if (!wanted)
        wanted = pickPreferredAudioTrack(tracks);
    if (!wanted)
        return;
    m_inputs->selectedAudioId = wanted->id;
    set([id = wanted->id](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.audioTrackId = id;
        return s.copyWith(changes);
    });
    spawn(queuedSet(QStringLiteral("aid"), wanted->id), [] {}, [](std::exception_ptr) {
        printMpvEngineFailure(QStringLiteral("aid"), QStringLiteral("mpv: không chọn được luồng âm thanh"));
    });
}

void MpvPlayerEngine::applySubtitles(const QList<EmbeddedSubtitleTrack>& fileTracks) {
    m_subtitlesApplied = true;
    const PlaybackRequest& request = *m_status.request;
    const bool alwaysOn = !m_status.subtitlesEnabled && request.alwaysOnSubtitleUrl &&
                          !request.alwaysOnSubtitleUrl->isEmpty();
    const bool external = request.subtitleUrl && !request.subtitleUrl->isEmpty();
    if (external) {
        const QString url = alwaysOn ? *request.alwaysOnSubtitleUrl : *request.subtitleUrl;
        spawn(queuedCommand({QStringLiteral("sub-add"), url, QStringLiteral("select"), QStringLiteral("KORVANTA"),
                             QStringLiteral("vi")}),
              [] {}, [url](std::exception_ptr) {
                  printMpvEngineFailure(QStringLiteral("sub-add"), QStringLiteral("mpv: không thêm được phụ đề ") + url);
              });
    } else if (const std::optional<QString> sid = embeddedSubtitleToSelect(fileTracks)) {
        // The file's own track: libmpv 0.35 selects none without a default flag, and the
        // switch would read on with nothing on screen. Selected even while switched off, so
        // that switching on shows it at once.
        spawn(queuedSet(QStringLiteral("sid"), *sid), [] {}, [](std::exception_ptr) {
            printMpvEngineFailure(QStringLiteral("sid"), QStringLiteral("mpv: không chọn được phụ đề"));
        });
    }
    const bool visible = m_status.subtitlesEnabled || (external && alwaysOn);
    spawnDetached(setMpv(QStringLiteral("sub-visibility"), visible ? QStringLiteral("yes") : QStringLiteral("no")));
}

void MpvPlayerEngine::onMappedEvent(const PlayerEvent& event) {
    if (const auto* state = std::get_if<PlayerStateChanged>(&event)) {
        if (state->state == PlayerState::playing)
            m_tracker->onPlaybackStarted();
        set([s = state->state](const DesktopPlayerStatus& status) { return status.copyWith({.state = s}); });
    } else if (const auto* error = std::get_if<PlayerError>(&event)) {
        set([&](const DesktopPlayerStatus& status) {
            DesktopPlayerStatus::Changes changes;
            changes.error = *error;
            return status.copyWith(changes);
        });
    }
    emitEvent(event);
}

void MpvPlayerEngine::reportOutputFailure(const QString& text) {
    if (m_outputFailureReported || m_disposed || !m_options.output || !m_options.output->reportsFailures())
        return;
    m_outputFailureReported = true;
    printMpvEngineFailure(QStringLiteral("vo"), QStringLiteral("mpv: đầu ra hình hỏng: ") + text);
    if (m_options.onVideoOutputFailed)
        m_options.onVideoOutputFailed(text);
}

// ---- statistics ----

QCoro::Task<> MpvPlayerEngine::pollStats() {
    QPointer<MpvPlayerEngine> self(this);
    if (m_disposed)
        co_return;
    const std::optional<double> speed = co_await getMpvNumber(QStringLiteral("cache-speed"));
    if (!self || m_disposed)
        co_return;
    const std::optional<double> buffered = co_await getMpvNumber(QStringLiteral("demuxer-cache-duration"));
    if (!self || m_disposed)
        co_return;
    m_tracker->sample(buffered, speed);
    const QString host = m_status.request ? QUrl(m_status.request->url).host() : QString();
    const bool local = host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost");
    m_bytes->addRate(local ? std::optional<double>(0) : speed, now());
    PlayerStats stats = m_tracker->snapshot(now());
    stats.networkBytes = m_bytes->total();
    double sourceKbps = m_status.sourceBitrateKbps;
    if (sourceKbps <= 0 && m_mapper->durationSec() > 0) {
        const double duration = m_mapper->durationSec();
        const std::optional<double> size = co_await getMpvNumber(QStringLiteral("file-size"));
        if (!self || m_disposed)
            co_return;
        if (size && *size > 0)
            sourceKbps = *size * 8 / 1000 / duration;
    }
    set([&](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.stats = stats;
        changes.sourceBitrateKbps = sourceKbps;
        return s.copyWith(changes);
    });
    emitEvent(stats);
}

// ---- timers, status, events ----

void MpvPlayerEngine::startTimers() {
    m_positionTimer->start();
    m_statsTimer->start();
}

void MpvPlayerEngine::stopTimers() {
    m_positionTimer->stop();
    m_statsTimer->stop();
}

void MpvPlayerEngine::set(const std::function<DesktopPlayerStatus(const DesktopPlayerStatus&)>& change) {
    if (m_disposed)
        return;
    m_status = change(m_status);
    Q_EMIT statusChanged();
}

void MpvPlayerEngine::emitEvent(const PlayerEvent& event) {
    if (!m_disposed)
        Q_EMIT events(event);
}

QCoro::Task<> MpvPlayerEngine::dispose() {
    if (m_disposed)
        co_return;
    stopTimers();
    m_disposed = true;
    AppSubtitlePins::instance().release(this);
    if (m_player) {
        disconnect(m_player.get(), nullptr, this, nullptr);
        m_player->dispose();
    }
    if (m_options.output)
        m_options.output->dispose();
}

// ---- controls ----

QQuickItem* MpvPlayerEngine::buildVideo() {
    return m_options.output ? m_options.output->build() : nullptr;
}

// After the end of the file, playing again starts from the top of the playlist.
QCoro::Task<> MpvPlayerEngine::restartIfCompleted() {
    if (!m_inputs->completed)
        co_return;
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<> rewinding = seekTo(0);
    co_await std::move(rewinding);
    if (!self)
        co_return;
    QCoro::Task<> selecting = queuedSet(QStringLiteral("playlist-pos"), QStringLiteral("0"));
    co_await std::move(selecting);
}

QCoro::Task<> MpvPlayerEngine::pause() {
    m_inputs->pauseRequested = true;
    setPlaying(false);
    QCoro::Task<> writing = queuedSet(QStringLiteral("pause"), QStringLiteral("yes"));
    co_await std::move(writing);
}

QCoro::Task<> MpvPlayerEngine::resume() {
    QPointer<MpvPlayerEngine> self(this);
    setPlaying(true);
    QCoro::Task<> restarting = restartIfCompleted();
    co_await std::move(restarting);
    if (!self)
        throw MpvError("engine gone");
    QCoro::Task<> writing = queuedSet(QStringLiteral("pause"), QStringLiteral("no"));
    co_await std::move(writing);
}

QCoro::Task<> MpvPlayerEngine::playOrPause() {
    QPointer<MpvPlayerEngine> self(this);
    setPlaying(!m_inputs->playing);
    m_inputs->pauseRequested = true;
    QCoro::Task<> restarting = restartIfCompleted();
    co_await std::move(restarting);
    if (!self)
        throw MpvError("engine gone");
    const QStringList cycling = {QStringLiteral("cycle"), QStringLiteral("pause")};
    QCoro::Task<> running = queuedCommand(cycling);
    co_await std::move(running);
}

QCoro::Task<> MpvPlayerEngine::seekTo(double seconds) {
    QPointer<MpvPlayerEngine> self(this);
    double target = std::max(0.0, seconds);
    // Before the duration is known there is no end to hold the target to.
    const double duration = m_mapper->durationSec();
    if (duration > 0)
        target = std::min(target, duration);
    m_tracker->setLastSeek(now());
    // The target is the position from now on: a second seek counts from it, and reports of
    // the place being left do not pull the status back.
    m_seekHold.hold(target, now());
    m_mapper->onSeek(target);
    m_lastWrittenPositionSec = target;
    set([target](const DesktopPlayerStatus& s) { return s.copyWith({.positionSec = target}); });
    const double millis = std::round(target * 1000);
    const QStringList seeking = {QStringLiteral("seek"), QString::number(millis / 1000, 'f', 4),
                                 QStringLiteral("absolute")};
    try {
        QCoro::Task<> running = queuedCommand(seeking);
        co_await std::move(running);
    } catch (const MpvError& e) {
        // With nothing loaded there is nothing to seek; a disposed engine still fails.
        if (!self || m_disposed)
            throw;
        printMpvEngineFailure(QStringLiteral("seek"), QStringLiteral("mpv: không tua được: ") + QString::fromUtf8(e.what()));
    }
    if (self)
        setCompleted(false);
}

QCoro::Task<> MpvPlayerEngine::seekBy(double seconds) {
    QCoro::Task<> seeking = seekTo(m_mapper->positionSec() + seconds);
    co_await std::move(seeking);
}

QCoro::Task<> MpvPlayerEngine::skipIntro() {
    const std::optional<double> target =
        m_status.request ? skipIntroTarget(m_status.request->skipIntroSec, m_mapper->durationSec()) : std::nullopt;
    if (!target)
        co_return;
    QCoro::Task<> seeking = seekTo(*target);
    co_await std::move(seeking);
}

QCoro::Task<> MpvPlayerEngine::setRate(double rate) {
    if (!(rate > 0))
        throw PlayerEngineError(playererrors::badArgs, QStringLiteral("Tốc độ phát phải lớn hơn 0."));
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<> writing = queuedSet(QStringLiteral("speed"), QString::number(rate, 'g', 6));
    co_await std::move(writing);
    if (self)
        set([rate](const DesktopPlayerStatus& s) { return s.copyWith({.rate = rate}); });
}

QCoro::Task<> MpvPlayerEngine::setVolume(double volume) {
    QPointer<MpvPlayerEngine> self(this);
    const double clamped = std::clamp(volume, 0.0, 100.0);
    // The status follows libmpv's own "volume" report.
    QCoro::Task<> writing = queuedSet(QStringLiteral("volume"), QString::number(clamped, 'g', 6));
    co_await std::move(writing);
    if (self && m_status.muted && volume > 0)
        co_await setMuted(false);
}

QCoro::Task<> MpvPlayerEngine::setMuted(bool muted) {
    QPointer<MpvPlayerEngine> self(this);
    co_await setMpv(QStringLiteral("mute"), muted ? QStringLiteral("yes") : QStringLiteral("no"));
    if (self)
        set([muted](const DesktopPlayerStatus& s) { return s.copyWith({.muted = muted}); });
}

QCoro::Task<> MpvPlayerEngine::selectAudioTrack(QString trackId) {
    // Remembered even when libmpv does not list it: a replaced link may have it.
    std::optional<AudioTrackInfo> listed;
    for (const AudioTrackInfo& track : m_status.audioTracks)
        if (track.id == trackId)
            listed = track;
    if (listed) {
        m_rememberedAudio = *listed;
    } else {
        AudioTrackInfo bare;
        bare.id = trackId;
        bare.isDefault = false;
        m_rememberedAudio = bare;
    }
    if (!listed)
        co_return;
    QPointer<MpvPlayerEngine> self(this);
    QCoro::Task<> writing = queuedSet(QStringLiteral("aid"), trackId);
    co_await std::move(writing);
    if (!self)
        co_return;
    m_inputs->selectedAudioId = trackId;
    set([&trackId](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.audioTrackId = trackId;
        return s.copyWith(changes);
    });
}

QCoro::Task<> MpvPlayerEngine::setSubtitlesEnabled(bool enabled) {
    QPointer<MpvPlayerEngine> self(this);
    const std::optional<PlaybackRequest>& request = m_status.request;
    const bool twoFiles = request && request->alwaysOnSubtitleUrl && !request->alwaysOnSubtitleUrl->isEmpty() &&
                          request->subtitleUrl && !request->subtitleUrl->isEmpty();
    if (twoFiles) {
        // One of the two files is always on screen; before this load's subtitles are in,
        // the load itself picks the right one.
        if (enabled != m_status.subtitlesEnabled && m_subtitlesApplied) {
            const QString url = enabled ? *request->subtitleUrl : *request->alwaysOnSubtitleUrl;
            QCoro::Task<> swapping = swapSubtitle(url);
            co_await std::move(swapping);
            if (!self)
                co_return;
        }
        co_await setMpv(QStringLiteral("sub-visibility"), QStringLiteral("yes"));
    } else {
        co_await setMpv(QStringLiteral("sub-visibility"), enabled ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    if (self)
        set([enabled](const DesktopPlayerStatus& s) { return s.copyWith({.subtitlesEnabled = enabled}); });
}

QCoro::Task<> MpvPlayerEngine::setSubtitleLift(int percent) {
    QPointer<MpvPlayerEngine> self(this);
    // After the base options, which would put the override back.
    QCoro::Task<> waiting = configured();
    co_await std::move(waiting);
    if (!self)
        co_return;
    const int lift = std::clamp(percent, 0, 100);
    // libmpv moves a styled subtitle only while its style may be overridden; the default
    // overrides leave the service's styles as they are.
    co_await setMpv(QStringLiteral("sub-pos"), QString::number(100 - lift));
    if (self)
        co_await setMpv(QStringLiteral("sub-ass-override"), lift > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
}

QCoro::Task<> MpvPlayerEngine::removeSubtitle() {
    // Not queued: it only clears the way for the track added next.
    try {
        const QStringList removing = {QStringLiteral("sub-remove")};
        QCoro::Task<> running = playerCommand(removing);
        co_await std::move(running);
    } catch (const std::exception& e) {
        printMpvEngineFailure(QStringLiteral("sub-remove"),
                              QStringLiteral("mpv: không gỡ được phụ đề cũ: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> MpvPlayerEngine::addSubtitle(QString url) {
    const QStringList adding = {QStringLiteral("sub-add"), url, QStringLiteral("select"), QStringLiteral("KORVANTA"),
                                QStringLiteral("vi")};
    QCoro::Task<> running = queuedCommand(adding);
    co_await std::move(running);
}

QCoro::Task<> MpvPlayerEngine::swapSubtitle(QString url) {
    QPointer<MpvPlayerEngine> self(this);
    co_await removeSubtitle();
    if (!self)
        co_return;
    QCoro::Task<> adding = addSubtitle(url);
    co_await std::move(adding);
}

QCoro::Task<> MpvPlayerEngine::reloadSubtitle(QString address, bool appFile, bool infoOnly) {
    if (!m_status.request)
        co_return;
    PlaybackRequest::Changes requestChanges;
    requestChanges.subtitleUrl = address;
    requestChanges.subtitleInfoOnly = appFile && infoOnly;
    requestChanges.subtitleStyled = appFile && !infoOnly;
    const PlaybackRequest next = m_status.request->copyWith(requestChanges);
    // A refused address changes nothing: no status error, no event, playback goes on.
    if (const std::optional<QString> problem = playbackRequestProblem(next, appFile))
        throw PlayerEngineError(playererrors::badArgs, *problem);
    QPointer<MpvPlayerEngine> self(this);
    pinSubtitleFiles(next);
    set([&next](const DesktopPlayerStatus& s) { return s.copyWith({.request = next}); });
    if (!m_status.subtitlesEnabled && next.alwaysOnSubtitleUrl && !next.alwaysOnSubtitleUrl->isEmpty())
        co_return;  // the always-on file stays on screen
    co_await removeSubtitle();
    if (!self)
        co_return;
    QCoro::Task<> adding = addSubtitle(address);
    co_await std::move(adding);
    if (!self)
        co_return;
    co_await setMpv(QStringLiteral("sub-visibility"),
                    m_status.subtitlesEnabled ? QStringLiteral("yes") : QStringLiteral("no"));
}

QCoro::Task<> MpvPlayerEngine::close() {
    emitEvent(PlayerClosed{m_mapper->positionSec(), m_mapper->durationSec()});
    stopTimers();
    QCoro::Task<> pausing = pause();
    co_await std::move(pausing);
}

QCoro::Task<> MpvPlayerEngine::stop(std::optional<QString> message) {
    QPointer<MpvPlayerEngine> self(this);
    stopTimers();
    const QList<QStringList> stopping = {{QStringLiteral("stop")},
                                         {QStringLiteral("playlist-clear")},
                                         {QStringLiteral("playlist-play-index"), QStringLiteral("none")}};
    for (const QStringList& step : stopping) {
        QCoro::Task<> running = queuedCommand(step);
        co_await std::move(running);
        if (!self)
            co_return;
    }
    // What libmpv reports for a stopped player; volume and rate stay.
    m_seekHold.release();
    setPlaying(false);
    setBuffering(false);
    setPosition(0);
    setDuration(0);
    onTracks({});
    // libmpv's reports of the stopped file (core-idle turning on among them) are no wait.
    m_inputs->awaitingFile = true;
    m_inputs->pauseRequested = true;
    set([&message](const DesktopPlayerStatus& s) {
        DesktopPlayerStatus::Changes changes;
        changes.positionSec = 0;
        changes.durationSec = 0;
        changes.stopMessage = message.value_or(QString());
        return s.copyWith(changes);
    });
}

}  // namespace kx
