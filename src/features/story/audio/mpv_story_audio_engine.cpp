/*
 * Plays one audio address at a time through a libmpv player and turns its property reports into
 * playing, position, duration, completed and errors signals. An engine is handed out only after
 * create() has configured the player and seen an audio output open for a silent clip. Two flags
 * decide which reports count: m_probing mutes those of that clip, and m_awaitingFile holds back
 * position, duration and end reports between open() and the start of the new file. Last reported
 * values are kept so that repeats are dropped, and positions are thinned out by a timer.
 */
#include "features/story/audio/mpv_story_audio_engine.h"

#include "core/network/media_trust.h"
#include "core/player/media_engine.h"
#include "core/player/mpv_message_rules.h"
#include "core/player/mpv_remote_options.h"
#include "platform/async/completion.h"
#include "platform/async/run_on_worker.h"
#include "platform/log/throttled_log.h"
#include "platform/media/mpv_player.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace kx {

namespace {

// libmpv reports "time-pos" with every audio frame; the bars need about ten a second.
constexpr qint64 storyPositionEveryMs = 100;

// An output that neither opens nor fails by then counts as none.
constexpr std::chrono::seconds storyOutputCheckLimit{5};

// 20 ms of silence as a WAV file (8 kHz, 16-bit mono) in libmpv's "hex://" form: opening
// it opens the audio output, even paused, and touches neither the network nor the disk.
QString silentClipUrl() {
    constexpr quint32 rate = 8000;
    // 8000 / 50 = 160 samples of 2 bytes each, 320 bytes in all.
    constexpr quint32 dataBytes = rate / 50 * 2;
    QByteArray wav;
    const auto put32 = [&wav](quint32 v) {
        // WAV numbers are little-endian whatever the byte order of the machine, hence the
        // conversion before the raw bytes are appended.
        const quint32 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 4);
    };
    const auto put16 = [&wav](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 2);
    };
    wav.append("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 320 of samples make 356.
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    // Bytes per second (16000), then bytes per sample frame, then bits per sample; the three have
    // to agree with the rate and the mono 16-bit format above.
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    wav.append(QByteArray(dataBytes, '\0'));
    return QStringLiteral("hex://") + QString::fromLatin1(wav.toHex());
}

void printStoryEngineFailure(const QString& kind, const QString& message) {
    // The kind is part of the throttle's key, which keeps one sort of failure apart from another.
    // Messages may quote the address being played, so they pass through redactAddresses first.
    logThrottled(QStringLiteral("story-audio:") + kind, redactAddresses(message));
}

qint64 storyMpvMs(const QVariant& value) {
    // A value that is not a number converts to 0, and NaN, infinity and negative times end as 0
    // too. Fractions of a millisecond are cut, not rounded: 1.2345 s gives 1234.
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return static_cast<qint64>(std::trunc(seconds * 1000));
}

bool isStoryErrorPrefix(const QString& prefix) {
    static const QStringList prefixes = {QStringLiteral("file"), QStringLiteral("cplayer"), QStringLiteral("stream"),
                                         QStringLiteral("ad"), QStringLiteral("vd")};
    // Compares the whole prefix, so "ffmpeg" is not among them; onLog judges that one separately.
    return prefixes.contains(prefix);
}

}  // namespace

QCoro::Task<std::shared_ptr<MpvStoryAudioEngine>> MpvStoryAudioEngine::create(MpvStoryAudioEngineOptions options) {
    QCoro::Task<const MpvApi*> loading = mediaEngine();
    const MpvApi* api = co_await std::move(loading);
    initMediaEngine();  // libmpv makes no player unless numbers are read the "C" way
    MpvPlayerSetup setup;
    // Without a sound device the parts still play, in time, to nowhere.
    // No falling back to the null output: time running in silence would look like playing.
    setup.optionsBeforeInit = {
        {"vid", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"audio-fallback-to-null", "no"}};
    if (options.nullAudio)
        setup.optionsBeforeInit.append(QPair<QByteArray, QByteArray>("ao", "null"));
    setup.optionsBeforeInit.append(options.audioOutput);
    setup.observed = {"pause", "time-pos", "duration", "eof-reached", "current-ao"};
    setup.logLevel = "warn";
    QCoro::Task<std::unique_ptr<MpvPlayer>> making = MpvPlayer::create(*api, setup);
    std::unique_ptr<MpvPlayer> player = co_await std::move(making);
    // From here on a throw releases this pointer, and the engine's destructor disposes of the
    // player.
    std::shared_ptr<MpvStoryAudioEngine> engine(new MpvStoryAudioEngine(std::move(player)));

    const std::optional<QString> givenCa = options.tlsCaFile;
    // Both lookups run off this thread. The closure holds its own copy of the given path and so
    // does not depend on this coroutine's frame.
    QFuture<QPair<QString, QString>> finding = runOnWorker([givenCa] {
        return QPair<QString, QString>(givenCa.value_or(mediaTrustCaFile()), mpvCacheFolder());
    });
    const QPair<QString, QString> files = co_await finding;
    QCoro::Task<> configuring = engine->configure(files.first, files.second);
    co_await std::move(configuring);
    // Comes after configure() because the probe relies on its settings: "pause" keeps the clip
    // from running, and "idle" keeps the player alive once the clip is stopped.
    QCoro::Task<bool> checking = engine->probeAudioOutput();
    if (!co_await std::move(checking))
        throw MediaEngineError("no audio output opens on this device");
    co_return engine;
}

MpvStoryAudioEngine::MpvStoryAudioEngine(std::unique_ptr<MpvPlayer> player) : _player(std::move(player)) {
    m_positionFlush = new QTimer(this);
    m_positionFlush->setSingleShot(true);
    connect(m_positionFlush, &QTimer::timeout, this, [this] {
        // Qt does not support exceptions leaving a slot, so they are caught and logged here, as in
        // onProperty and onLog.
        try {
            flushPosition();
        } catch (const std::exception& e) {
            printStoryEngineFailure(QStringLiteral("position"), QString::fromUtf8(e.what()));
        }
    });
    connect(_player.get(), &MpvPlayer::propertyChanged, this, &MpvStoryAudioEngine::onProperty);
    connect(_player.get(), &MpvPlayer::logMessage, this, &MpvStoryAudioEngine::onLog);
    // From this moment time, duration and end reports belong to the file that open() asked for.
    // The start of the probe's clip must not lift the hold.
    connect(_player.get(), &MpvPlayer::fileStarted, this, [this] {
        if (!m_probing)
            m_awaitingFile = false;
    });
}

MpvStoryAudioEngine::~MpvStoryAudioEngine() {
    // Set first, so that whatever the player still reports while it shuts down is ignored. After
    // an earlier dispose() the player is asked a second time here.
    m_disposed = true;
    _player->dispose(std::chrono::milliseconds(0));
}

QCoro::Task<> MpvStoryAudioEngine::configure(QString caFile, QString cacheFolder) {
    QPointer<MpvStoryAudioEngine> self(this);
    // The two 33554432 values are 32 MiB each, for data read ahead and data kept behind.
    // "keep-open" matters to onProperty: at its end the file stays loaded and "eof-reached" turns
    // true, instead of the file being unloaded.
    const QList<QPair<QString, QString>> properties = {
        {QStringLiteral("vo"), QStringLiteral("null")},
        {QStringLiteral("title"), QStringLiteral("KORVANTA")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("sub-ass"), QStringLiteral("no")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("secondary-sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("pause"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("yes")},
        {QStringLiteral("audio-display"), QStringLiteral("no")},
        {QStringLiteral("osc"), QStringLiteral("no")},
        {QStringLiteral("osd-level"), QStringLiteral("0")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        // Without a folder libmpv has no on-disk cache to write.
        {QStringLiteral("cache-on-disk"), cacheFolder.isEmpty() ? QStringLiteral("no") : QStringLiteral("yes")},
        {QStringLiteral("cache-dir"), cacheFolder},
        {QStringLiteral("hr-seek"), QStringLiteral("yes")},
        {QStringLiteral("demuxer-lavf-o"), mpvLavfOptions()},
        {QStringLiteral("tls-verify"), QStringLiteral("yes")},
        {QStringLiteral("tls-ca-file"), caFile},
    };
    for (const auto& [name, value] : properties) {
        try {
            QCoro::Task<> writing = _player->setProperty(name, value);
            co_await std::move(writing);
        } catch (const std::exception& e) {
            printStoryEngineFailure(QStringLiteral("set:") + name, QStringLiteral("mpv: không đặt được ") + name +
                                                                       QStringLiteral(": ") +
                                                                       QString::fromUtf8(e.what()));
        }
        // Each write suspends, and the engine may be gone when it resumes; the next round would
        // then read _player from a destroyed object.
        if (!self)
            co_return;
    }
}

// True once libmpv has opened an audio output for a silent clip; false when the clip
// ended without one (libmpv found no output that opens) or the check ran out of time.
QCoro::Task<bool> MpvStoryAudioEngine::probeAudioOutput() {
    QPointer<MpvStoryAudioEngine> self(this);
    const std::shared_ptr<Completion> settled = Completion::make();
    const auto outcome = std::make_shared<std::optional<bool>>();
    // The first result wins: an output may open and the clip end shortly after, and that later
    // false must not replace the true.
    const auto settle = [settled, outcome](bool opened) {
        if (*outcome)
            return;
        *outcome = opened;
        settled->complete();
    };
    // Receiver of both connections and the timer, living in this coroutine's frame: when the probe
    // returns, by any path, they go with it. As the timer does not hang on the engine, the wait
    // below still ends if the engine is destroyed meanwhile.
    QObject watch;
    connect(_player.get(), &MpvPlayer::propertyChanged, &watch, [settle](const QString& name, const QVariant& value) {
        if (name == QStringLiteral("current-ao") && !value.toString().isEmpty())
            settle(true);
    });
    connect(_player.get(), &MpvPlayer::fileEnded, &watch, [settle] { settle(false); });
    QTimer::singleShot(storyOutputCheckLimit, &watch, [settle] { settle(false); });
    // Set before the clip is loaded, so none of its reports or log lines reach the engine's
    // listeners.
    m_probing = true;
    QCoro::Task<> loading = _player->command({QStringLiteral("loadfile"), silentClipUrl(), QStringLiteral("replace")});
    co_await std::move(loading);
    co_await *settled;
    if (!self)
        co_return false;
    QCoro::Task<> stopping = _player->command({QStringLiteral("stop")});
    co_await std::move(stopping);
    if (!self)
        co_return false;
    // Lifted only after the stop command has been awaited; m_awaitingFile then takes over and
    // holds until the first real file starts.
    m_probing = false;
    // What the clip's unloading still reports belongs to no file of ours.
    m_awaitingFile = true;
    // Always holds a value here, because settle() stores it before completing the wait.
    co_return **outcome;
}

QCoro::Task<> MpvStoryAudioEngine::open(QString url, bool autoplay, std::chrono::microseconds start) {
    QPointer<MpvStoryAudioEngine> self(this);
    m_awaitingFile = true;
    m_openInFlight = true;
    // Forgets the previous file's values, or equal ones would be dropped as repeats: a second part
    // that also lasts 60000 ms has to report its duration again.
    m_lastPlaying.reset();
    m_lastCompleted.reset();
    m_lastDuration.reset();
    m_lastPosition.reset();
    m_pendingPosition.reset();
    // An invalid clock makes reportPosition() send the new file's first position at once.
    m_sincePosition.invalidate();
    m_positionFlush->stop();
    MpvLoadValues values;
    // Below one microsecond no start is given and the file begins at its beginning; 1500000 µs
    // stands for 1.5 seconds. The values are set on every open, with or without a start.
    if (start >= std::chrono::microseconds(1))
        values.start = mpvSecondsText(std::chrono::duration<double>(start).count());
    _player->setLoadValues(values);
    // Paused before loading, so the new file makes no sound until the code below switches "pause"
    // off for autoplay.
    QCoro::Task<> pausing = _player->setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
    co_await std::move(pausing);
    if (!self)
        co_return;
    // The address goes to libmpv as it is: no playlist file is written for it.
    QCoro::Task<> loading = _player->command({QStringLiteral("loadfile"), url, QStringLiteral("replace")});
    co_await std::move(loading);
    if (!self)
        co_return;
    if (autoplay) {
        QCoro::Task<> playing = _player->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
        co_await std::move(playing);
        if (!self)
            co_return;
    }
    // If "pause" already had the wanted value libmpv reports no change, so the state is told here.
    // Should its report have come first, reportPlaying() drops this one as a repeat.
    reportPlaying(autoplay);
}

QCoro::Task<> MpvStoryAudioEngine::play() {
    QCoro::Task<> writing = _player->setProperty(QStringLiteral("pause"), QStringLiteral("no"));
    co_await std::move(writing);
}

QCoro::Task<> MpvStoryAudioEngine::pause() {
    QCoro::Task<> writing = _player->setProperty(QStringLiteral("pause"), QStringLiteral("yes"));
    co_await std::move(writing);
}

QCoro::Task<> MpvStoryAudioEngine::seek(std::chrono::milliseconds position) {
    // libmpv counts in seconds: 90500 ms becomes 90.5, measured from the start of the file and not
    // from the current position.
    const double seconds = std::chrono::duration<double>(position).count();
    QCoro::Task<> seeking =
        _player->command({QStringLiteral("seek"), mpvSecondsText(seconds), QStringLiteral("absolute")});
    co_await std::move(seeking);
}

QCoro::Task<> MpvStoryAudioEngine::setRate(double rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates. The
    // exception reaches the caller when the task is awaited.
    if (!(rate > 0))
        throw std::invalid_argument("Must be greater than 0.0");
    // 17 significant digits are enough for any double to survive the trip through text unchanged.
    QCoro::Task<> writing = _player->setProperty(QStringLiteral("speed"), QString::number(rate, 'g', 17));
    co_await std::move(writing);
}

QCoro::Task<> MpvStoryAudioEngine::dispose() {
    // From here on no playing or position signal goes out, and property and log reports are
    // ignored.
    m_disposed = true;
    m_positionFlush->stop();
    // At once: the default keeps the handle, and the sound, a few seconds longer.
    _player->dispose(std::chrono::milliseconds(0));
    co_return;
}

QCoro::Task<QString> MpvStoryAudioEngine::speedText() {
    QCoro::Task<QString> reading = _player->propertyText(QStringLiteral("speed"));
    co_return co_await std::move(reading);
}

void MpvStoryAudioEngine::onProperty(const QString& name, const QVariant& value) {
    if (m_disposed || m_probing)
        return;
    try {
        // Handled before the m_awaitingFile test because "pause" belongs to the player, not to a
        // file, and stays meaningful while one is loading.
        if (name == QStringLiteral("pause")) {
            if (value.isValid())
                reportPlaying(!value.toBool());
            return;
        }
        // Between open() and the start of the new file these reports may still describe the
        // previous one.
        if (m_awaitingFile)
            return;
        if (name == QStringLiteral("time-pos")) {
            if (value.isValid())
                reportPosition(storyMpvMs(value));
        } else if (name == QStringLiteral("duration")) {
            if (value.isValid()) {
                // A known duration means the file has opened, so from now on onLog no longer takes
                // a "tcp:" failure for ours.
                m_openInFlight = false;
                reportDuration(storyMpvMs(value));
            }
        } else if (name == QStringLiteral("eof-reached")) {
            // An invalid value counts as not ended. At the end the listeners hear playing(false)
            // first, then any position still held back, then completed(true).
            const bool ended = value.isValid() && value.toBool();
            // The player rests at the end with "pause" still off: nothing runs any more.
            if (ended)
                reportPlaying(false);
            reportCompleted(ended);
        }
    } catch (const std::exception& e) {
        printStoryEngineFailure(QStringLiteral("property"), QString::fromUtf8(e.what()));
    }
}

void MpvStoryAudioEngine::onLog(const QString& prefix, const QString& level, const QString& text) {
    if (m_disposed || m_probing || level != QStringLiteral("error"))
        return;
    try {
        const bool own = isStoryErrorPrefix(prefix);
        // Another player's network failure arrives here too; only ours counts.
        const bool network =
            prefix == QStringLiteral("ffmpeg") && text.startsWith(QStringLiteral("tcp:")) && m_openInFlight;
        if (own || network)
            Q_EMIT errors(text);
    } catch (const std::exception& e) {
        printStoryEngineFailure(QStringLiteral("log"), QString::fromUtf8(e.what()));
    }
}

void MpvStoryAudioEngine::reportPlaying(bool running) {
    // The optional is empty after open() and then equals neither true nor false, so the first
    // state is always reported.
    if (m_disposed || m_lastPlaying == running)
        return;
    m_lastPlaying = running;
    Q_EMIT playing(running);
}

void MpvStoryAudioEngine::reportCompleted(bool ended) {
    if (m_lastCompleted == ended)
        return;
    m_lastCompleted = ended;
    // Sends a position still waiting for the timer, so that listeners have the last one before
    // they hear of the end.
    if (ended)
        flushPosition();
    Q_EMIT completed(ended);
}

void MpvStoryAudioEngine::reportDuration(qint64 ms) {
    if (m_lastDuration == ms)
        return;
    m_lastDuration = ms;
    Q_EMIT duration(ms);
}

void MpvStoryAudioEngine::reportPosition(qint64 ms) {
    // Newer positions overwrite the waiting one. After a signal at 0 ms, a report at 30 starts the
    // timer for 70 more, one at 70 only replaces the value, and at about 100 the value from 70
    // goes out.
    m_pendingPosition = ms;
    if (!m_sincePosition.isValid() || m_sincePosition.elapsed() >= storyPositionEveryMs) {
        flushPosition();
        return;
    }
    if (!m_positionFlush->isActive())
        m_positionFlush->start(static_cast<int>(storyPositionEveryMs - m_sincePosition.elapsed()));
}

void MpvStoryAudioEngine::flushPosition() {
    // Also reached directly, not just from the timer; a timer left running would fire again for
    // nothing.
    m_positionFlush->stop();
    if (m_disposed || !m_pendingPosition)
        return;
    const qint64 ms = *m_pendingPosition;
    m_pendingPosition.reset();
    // An unchanged position is dropped without restarting the clock, so the next different one
    // need not wait longer.
    if (m_lastPosition == ms)
        return;
    m_lastPosition = ms;
    m_sincePosition.start();
    Q_EMIT position(ms);
}

const Provider<StoryAudioEngineFactory> storyAudioEngineFactoryProvider(
    "storyAudioEngineFactoryProvider", [](Ref&) -> StoryAudioEngineFactory {
        // Every call makes a new engine. The lambda captures nothing, so its coroutine does not
        // depend on the closure staying alive, and awaiting inside it turns the concrete pointer
        // into the interface one. A failure in create() passes on to the caller.
        return []() -> QCoro::Task<std::shared_ptr<StoryAudioEngine>> {
            QCoro::Task<std::shared_ptr<MpvStoryAudioEngine>> making = MpvStoryAudioEngine::create();
            co_return co_await std::move(making);
        };
    });

const Provider<std::shared_ptr<const StoryAudioKeepAlive>> storyAudioKeepAliveProvider(
    "storyAudioKeepAliveProvider", [](Ref&) -> std::shared_ptr<const StoryAudioKeepAlive> {
        // Static, so every container that reads this provider gets the same do-nothing hook.
        static const std::shared_ptr<const StoryAudioKeepAlive> hook = std::make_shared<NoopStoryAudioKeepAlive>();
        return hook;
    });

}  // namespace kx
