// The desktop build's playback engine on one libmpv player: it opens requests with their
// headers, user agent and start point, turns libmpv's reports into the engine's events
// and one status value, picks the audio track and loads the external subtitle of each
// request, and polls libmpv for statistics every two seconds.
#pragma once

#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "core/player/seek_position_hold.h"
#include "core/player/subtitle_track_rules.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace kx {

class DesktopVideoOutput;
class MpvEventMapper;
class MpvPlayer;
class NetworkByteEstimator;
class PlaybackStatsTracker;
template <typename T>
class SharedTask;

struct MpvPlayerEngineOptions {
    // Where the picture goes. None: no picture ("vo" stays "null"), as in tests.
    std::shared_ptr<DesktopVideoOutput> output;
    // Monotonic time; all statistics timing reads it. Default: the steady clock.
    std::function<std::chrono::milliseconds()> clock;
    // Called at most once, when libmpv reports that the video output failed.
    std::function<void(const QString&)> onVideoOutputFailed;
    // Asked before every load: may compressed audio pass through to the device?
    std::function<QCoro::Task<bool>()> audioPassthrough;
    // Tests: the CA file media servers are checked against (default: the media trust),
    // and no audio device.
    std::optional<QString> tlsCaFile;
    bool nullAudio = false;
};

class MpvPlayerEngine : public DesktopPlayerEngine {
    Q_OBJECT
public:
    explicit MpvPlayerEngine(MpvPlayerEngineOptions options = {}, QObject* parent = nullptr);
    ~MpvPlayerEngine() override;

    QCoro::Task<> open(PlaybackRequest request) override;
    QCoro::Task<> replaceUrl(QString url, double positionSec) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop(std::optional<QString> message = std::nullopt) override;
    QCoro::Task<> dispose() override;

    const DesktopPlayerStatus& status() const override { return m_status; }
    QQuickItem* buildVideo() override;
    QCoro::Task<> playOrPause() override;
    QCoro::Task<> seekTo(double seconds) override;
    QCoro::Task<> seekBy(double seconds) override;
    QCoro::Task<> setRate(double rate) override;
    QCoro::Task<> setVolume(double volume) override;
    QCoro::Task<> setMuted(bool muted) override;
    QCoro::Task<> selectAudioTrack(QString trackId) override;
    QCoro::Task<> setSubtitlesEnabled(bool enabled) override;
    QCoro::Task<> reloadSubtitle(QString address, bool appFile, bool infoOnly) override;
    QCoro::Task<> setSubtitleLift(int percent) override;
    QCoro::Task<> skipIntro() override;
    QCoro::Task<> resume() override;
    QCoro::Task<> close() override;

    // Completes once the player is made and its base options are written.
    QCoro::Task<> configured();
    // Sets one libmpv property from its text form; a failure is printed and skipped.
    QCoro::Task<> setMpv(QString name, QString value);
    // One libmpv property in its text form, or as a number; none before the player exists
    // or on any failure.
    QCoro::Task<std::optional<QString>> getMpvText(QString name);
    QCoro::Task<std::optional<double>> getMpvNumber(QString name);
    // Whether the running libmpv has an option of that name; false before the player exists.
    QCoro::Task<bool> mpvKnowsOption(QString name);
    // Runs one statistics poll now (the 2-second timer runs it otherwise).
    QCoro::Task<> pollStats();

private:
    struct Inputs;

    QCoro::Task<bool> startPlayer();
    QCoro::Task<> applyStartOptions();
    QCoro::Task<> applyBaseOptions();
    QCoro::Task<> load(PlaybackRequest request, double startSec);
    QCoro::Task<> openInPlayer(QString url);
    QCoro::Task<> rejectArgs(QString message);
    QCoro::Task<> playerCommand(QStringList arguments);
    QCoro::Task<> queuedCommand(QStringList arguments);
    QCoro::Task<> queuedSet(QString name, QString value);
    QCoro::Task<> restartIfCompleted();
    QCoro::Task<> swapSubtitle(QString url);
    QCoro::Task<> removeSubtitle();
    QCoro::Task<> addSubtitle(QString url);

    void resetInputsToStopped();
    void pinSubtitleFiles(const PlaybackRequest& request);
    void onProperty(const QString& name, const QVariant& value);
    void onLog(const QString& prefix, const QString& level, const QString& text);
    void setPlaying(bool playing);
    void setCompleted(bool completed);
    void setBuffering(bool buffering);
    void setPosition(double seconds);
    void setDuration(double seconds);
    void onTracks(const QVariantList& tracks);
    void chooseAudio(const QList<AudioTrackInfo>& tracks);
    void applySubtitles(const QList<EmbeddedSubtitleTrack>& fileTracks);
    void onMappedEvent(const PlayerEvent& event);
    void reportOutputFailure(const QString& text);
    void startTimers();
    void stopTimers();
    void set(const std::function<DesktopPlayerStatus(const DesktopPlayerStatus&)>& change);
    void emitEvent(const PlayerEvent& event);
    std::chrono::milliseconds now() const;

    MpvPlayerEngineOptions m_options;
    std::unique_ptr<MpvPlayer> m_player;
    std::shared_ptr<SharedTask<bool>> m_ready;       // the player exists
    std::shared_ptr<SharedTask<bool>> m_configured;  // and its base options are written
    std::unique_ptr<MpvEventMapper> m_mapper;
    std::unique_ptr<PlaybackStatsTracker> m_tracker;
    std::unique_ptr<NetworkByteEstimator> m_bytes;
    std::unique_ptr<Inputs> m_inputs;
    DesktopPlayerStatus m_status;
    QTimer* m_positionTimer = nullptr;
    QTimer* m_statsTimer = nullptr;
    bool m_disposed = false;
    bool m_outputFailureReported = false;
    bool m_audioChosen = false;
    bool m_subtitlesApplied = false;
    std::optional<AudioTrackInfo> m_rememberedAudio;
    double m_lastWrittenPositionSec = -1;
    SeekPositionHold m_seekHold;
    QMap<QString, QString> m_outputOptions;
};

// The request check rule for an in-place switch: the same title and episode.
bool isInPlaceSwitch(const DesktopPlayerStatus& status, const PlaybackRequest& next);

}  // namespace kx
