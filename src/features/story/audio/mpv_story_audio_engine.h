// The story engine on one libmpv player: audio only, 32 MiB of demuxer buffer, remote
// protocols only, TLS checked against the media trust. A device with no audio output
// gets no engine, rather than one whose time runs in silence.
#pragma once

#include "features/story/audio/story_audio_engine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>

class QTimer;

namespace kx {

class MpvPlayer;

struct MpvStoryAudioEngineOptions {
    // Tests: no audio device, and the CA file media servers are checked against
    // (default: the media trust).
    bool nullAudio = false;
    std::optional<QString> tlsCaFile;
    // Tests: libmpv options that choose the audio output instead of the system's own.
    QList<QPair<QByteArray, QByteArray>> audioOutput;
};

class MpvStoryAudioEngine final : public StoryAudioEngine {
    Q_OBJECT
public:
    // Readies the media library, makes the player and checks that an audio output opens.
    // Fails with MediaEngineError or MpvError when this device cannot play.
    static QCoro::Task<std::shared_ptr<MpvStoryAudioEngine>> create(MpvStoryAudioEngineOptions options = {});
    ~MpvStoryAudioEngine() override;

    QCoro::Task<> open(QString url, bool autoplay, std::chrono::microseconds start) override;
    QCoro::Task<> play() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> seek(std::chrono::milliseconds position) override;
    QCoro::Task<> setRate(double rate) override;
    QCoro::Task<> dispose() override;

    // Tests: libmpv's "speed" as text.
    QCoro::Task<QString> speedText();

private:
    explicit MpvStoryAudioEngine(std::unique_ptr<MpvPlayer> player);
    QCoro::Task<> configure(QString caFile, QString cacheFolder);
    QCoro::Task<bool> probeAudioOutput();
    void onProperty(const QString& name, const QVariant& value);
    void onLog(const QString& prefix, const QString& level, const QString& text);
    void reportPlaying(bool running);
    void reportCompleted(bool ended);
    void reportDuration(qint64 ms);
    void reportPosition(qint64 ms);
    void flushPosition();

    const std::unique_ptr<MpvPlayer> _player;
    bool m_disposed = false;
    // The silent clip of the output check is loaded: nothing it does is reported.
    bool m_probing = false;
    // An open was asked for and its file has not started: what libmpv reports is the
    // previous file's.
    bool m_awaitingFile = false;
    // From an open until its file reports a length: codec-library network failures
    // count for this engine only then (they reach every player of the process).
    bool m_openInFlight = false;
    std::optional<bool> m_lastPlaying;
    std::optional<bool> m_lastCompleted;
    std::optional<qint64> m_lastDuration;
    std::optional<qint64> m_lastPosition;
    std::optional<qint64> m_pendingPosition;
    QElapsedTimer m_sincePosition;
    QTimer* m_positionFlush = nullptr;
};

}  // namespace kx
