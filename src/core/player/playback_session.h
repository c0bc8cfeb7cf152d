// One viewing of one episode: asks the service for a play grant, opens it in the engine,
// sends heartbeats and progress while it plays, renews expiring links, switches mirrors
// and sources, and ends once with a reason, a last progress report, a heartbeat stop and
// the playback statistics. UI thread only; made with create() and kept by shared pointer
// (work it starts by itself keeps it alive until that work ends).
#pragma once

#include "core/player/display_caps.h"
#include "core/player/play_start_result.h"
#include "core/player/playback_target.h"
#include "core/player/player_event.h"
#include "core/player/session_mirror_switcher.h"
#include "platform/async/user_facing_error.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

class ApiClient;
class PlayerEngine;
class SessionClock;
class SessionTimer;
struct PlaybackSessionEndState;
template <typename T>
class SharedTask;
enum class DeviceKind;

// An operation called in a state that does not allow it.
class PlaybackSessionStateError : public std::logic_error, public UserFacingError {
public:
    explicit PlaybackSessionStateError(QString message);
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

inline const QString playbackAlreadyStartedMessage = QStringLiteral("Phiên xem đã bắt đầu");
inline const QString playbackNotPlayingMessage = QStringLiteral("Chưa phát");
inline const QString playbackTakenOverMessage = QStringLiteral("Tài khoản đang xem trên thiết bị khác");
inline const QString playbackLinksFailedMessage = QStringLiteral("Không tải được phim. Kiểm tra mạng rồi thử lại.");

// The player's quality menu for a grant.
struct PlaybackVariantMenu {
    QList<PlayerVariantOption> options;
    std::optional<QString> selectedId;
};

struct PlaybackSessionOptions {
    std::shared_ptr<ApiClient> api;
    DisplayCaps caps;  // "caps" of every play request
    std::shared_ptr<SessionClock> clock;
    DeviceKind deviceKind;
    PlayerEngine* engine = nullptr;  // owned by the caller, outlives the session's use
    QMap<QString, QString> headers;  // for media requests
    // Desktop engines only; without it no mirror is adopted or switched.
    std::shared_ptr<SessionMirrorSwitcher> mirrorSwitcher;
    std::function<std::optional<QString>()> networkName;
    std::function<void()> onDecodeError;
    std::function<void(const QString& episodeId)> onEpisodeRequested;
    std::function<void(const PlayMirror& mirror, MirrorSwitchReason reason)> onMirrorSwitched;
    std::function<void(bool automatic)> onNextEpisodeRequested;
    std::function<void(const QString& sourceId)> onVariantRequested;
    // After the service has taken a progress report (the last one at the end included).
    std::function<void()> onProgressSaved;
    // The start-mirror probe; given at most five seconds.
    std::function<QCoro::Task<std::optional<PlayMirror>>(PlayGrant)> pickStartMirror;
    // The remembered mirror of this network.
    std::function<QCoro::Task<std::optional<QString>>()> preferMirror;
    // The last change to every request before the engine opens it.
    std::function<QCoro::Task<PlaybackRequest>(PlaybackRequest)> prepareRequest;
    bool reopenOnSourceSwitch = false;  // engines that cannot swap the address in place
    PlaybackTarget target;
    std::function<PlaybackVariantMenu(const PlayGrant&)> variantMenu;
};

class PlaybackSession : public std::enable_shared_from_this<PlaybackSession> {
public:
    // Asked about a fresh grant before it opens: a grant (perhaps with another resume
    // point) to go on, none to decline.
    using Vetting = std::function<QCoro::Task<std::optional<PlayGrant>>(PlayGrant)>;

    static std::shared_ptr<PlaybackSession> create(PlaybackSessionOptions options);
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // Fails with PlaybackSessionStateError once started or ended.
    QCoro::Task<PlayStartResult> start(Vetting vetting = {}, std::optional<SourceKind> preferKind = std::nullopt,
                                       std::optional<QString> forcedSourceId = std::nullopt);
    QCoro::Task<PlayStartResult> takeOverAndPlay(OtherDevice other);
    QCoro::Task<PlayStartResult> switchSource(QString sourceId);
    QCoro::Task<> reopen();
    // Whether a new link is playing. One refresh at a time: callers meanwhile share it.
    QCoro::Task<bool> refreshLink();
    QCoro::Task<> switchMirrorManually();
    std::optional<PlayMirror> manualMirrorTarget() const;
    // The realtime take-over event; whether the session stopped.
    bool onPlayTakenOver(const std::optional<QString>& stoppedId, const std::optional<QString>& takingId,
                         const std::optional<QString>& ownId);
    static bool shouldStopForTakeOver(const std::optional<QString>& stoppedId, const std::optional<QString>& takingId,
                                      const std::optional<QString>& ownId);
    QCoro::Task<> close(std::optional<double> positionSec = std::nullopt);
    QCoro::Task<> dispose();

    const std::optional<PlayGrant>& grant() const { return m_grant; }
    const PlaybackTarget& target() const { return m_options.target; }
    const QMap<QString, QString>& headers() const { return m_options.headers; }
    const std::optional<PlayMirror>& activeMirror() const { return m_activeMirror; }
    double positionSec() const { return m_position; }
    bool isActive() const { return isRunning(); }
    // Completes once, with the reason the session ended.
    QCoro::Task<SessionEndReason> ended() const;
    // None until the session ended.
    std::optional<SessionEndReason> endReason() const;

private:
    explicit PlaybackSession(PlaybackSessionOptions options);

    bool isRunning() const;
    QCoro::Task<PlayStartResult> requestGrant(std::optional<QString> sourceId, std::optional<SourceKind> kind);
    QCoro::Task<std::optional<PlayMirror>> probeStartMirror(PlayGrant grant);
    QCoro::Task<> declineAtStart();
    QCoro::Task<> openGrant(PlayGrant grant);
    PlaybackRequest buildRequest(const PlayGrant& grant, double positionSec) const;
    QCoro::Task<PlaybackRequest> prepared(PlaybackRequest request);
    QCoro::Task<> openInEngine(PlaybackRequest request);
    void adoptMirrors(const PlayGrant& grant, bool refresh);
    QString onActiveMirror(const QString& address, const PlayGrant& grant) const;
    std::optional<QString> onActiveMirror(const std::optional<QString>& address, const PlayGrant& grant) const;
    void subscribe();
    void onEvent(const PlayerEvent& event);
    void onStateChanged(PlayerState state);
    void countPlaying(const QDateTime& now);
    bool switchOnFullServer();
    void runStallCheck();
    void onLinkError();
    QCoro::Task<> heartbeat();
    QCoro::Task<> reportProgress(bool forced);
    QCoro::Task<bool> runRefresh(std::shared_ptr<PlaybackSession> keep);
    QCoro::Task<> switchMirror(PlayMirror target, MirrorSwitchReason reason);
    QCoro::Task<> kickOut(SessionEndReason reason, QString message);
    QCoro::Task<> endWith(SessionEndReason reason);
    QCoro::Task<bool> runEnd(std::shared_ptr<PlaybackSession> keep, SessionEndReason reason);
    void completeEnded(SessionEndReason reason);
    void cancelTimers();
    void dropSubscription();
    // Work nobody awaits: its failure is logged, never thrown into the event loop.
    void runDetached(QCoro::Task<> task, const QString& what);

    PlaybackSessionOptions m_options;
    QPointer<PlayerEngine> m_engine;

    bool m_started = false;
    std::shared_ptr<SharedTask<bool>> m_finishing;
    std::shared_ptr<PlaybackSessionEndState> m_end;

    std::optional<PlayGrant> m_grant;
    std::optional<PlayMirror> m_probedStartMirror;
    std::optional<PlayMirror> m_activeMirror;
    std::optional<QString> m_preferredMirrorId;
    bool m_switching = false;
    std::optional<QDateTime> m_engineOpenedAt;

    Vetting m_vetting;
    std::optional<SourceKind> m_preferKind;
    std::optional<QString> m_forcedSourceId;

    double m_position = 0;
    double m_duration = 0;
    std::optional<double> m_lastReportedPosition;
    PlayerState m_lastState = PlayerState::opening;
    std::optional<QDateTime> m_playingSince;
    qint64 m_watchedMs = 0;
    qint64 m_unreportedMs = 0;
    QList<double> m_bitrateSamples;
    qint64 m_stallCount = 0;
    qint64 m_waitMs = 0;

    std::shared_ptr<SharedTask<bool>> m_refresh;
    bool m_refreshPending = false;
    QList<QDateTime> m_linkErrorTimes;

    std::unique_ptr<SessionTimer> m_heartbeatTimer;
    std::unique_ptr<SessionTimer> m_progressTimer;
    bool m_subscribed = false;
    QMetaObject::Connection m_subscription;
};

}  // namespace kx
