// The watch screen ("/xem", and the shared player's hosted copy): starts one episode of a
// title in a playback session, shows what came of it (playing, VIP needed, an error,
// taken over) and leaves. WatchScreen.qml lays out one view per phase.
// Its state lives in parts of their own (the quality pick, the episode list, the desktop
// player bridge, the shared view publisher, the status and subtitle followers); the flows
// that are objects of their own (the metered switch, the end and leave sequence, the
// episode switch, the quality choice) get what they need through hooks
// (watch_screen_wiring.cpp); the others are defined in one watch_screen_*.cpp file per
// concern.
#pragma once

#include "core/player/play_start_result.h"
#include "core/player/playback_session.h"
#include "core/player/playback_target.h"
#include "core/player/variant_choice.h"
#include "core/player/display_caps.h"
#include "core/player/subtitle_style.h"
#include "core/netquality/network_info.h"
#include "core/player/playback_request.h"
#include "core/realtime/play_taken_over.h"
#include "services/settings/app_settings.h"
#include "services/metered_warning/metered_decision.h"
#include "services/metered_warning/metered_warning_prompt.h"
#include "services/player/native_player_engine.h"
#include "services/player/shared_playback_view.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_episode_switch.h"
#include "features/player/watch_leave_sequence.h"
#include "features/player/watch_metered_answer.h"
#include "features/player/watch_metered_switch.h"
#include "features/player/watch_player_bridge.h"
#include "features/player/watch_quality_choice.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_subtitle_follower.h"
#include "features/player/watch_variant_state.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class OtherDeviceViewState;
class PlaybackSession;
class PlayerEngine;
class SharedPlayerController;
class UpNextController;
class WinPlayerScreen;
struct WinPlayerScreenArgs;
struct Episode;
struct PlayGrant;
struct PlayMirror;
struct VariantSelection;

// The VIP view's message: the service's message, then " VIP hết hạn ngày dd/MM/yyyy."
// (local time) when the plan has an expiry.
QString watchVipMessage(const PlayStartVipRequired& result);

class WatchScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // Set once by whoever builds the screen; the shared host changes them with update().
    Q_PROPERTY(QString movieAlias READ alias WRITE setAlias NOTIFY fieldsChanged)
    Q_PROPERTY(QString episodeId READ episodeId WRITE setEpisodeId NOTIFY fieldsChanged)
    Q_PROPERTY(bool inSharedHost READ inSharedHost WRITE setInSharedHost NOTIFY fieldsChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fieldsChanged)
    Q_PROPERTY(int generation READ generation WRITE setGeneration NOTIFY fieldsChanged)

    // "loading", "playing", "vip", "failed" or "stopped".
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    // The page behind: black while loading or playing, else the app's dark background.
    Q_PROPERTY(bool blackPage READ blackPage NOTIFY phaseChanged)
    // The shared copy outside full screen shows nothing itself.
    Q_PROPERTY(bool showsNothing READ showsNothing NOTIFY fieldsChanged)
    Q_PROPERTY(bool showSpinner READ showSpinner NOTIFY phaseChanged)
    Q_PROPERTY(QString backdropText READ backdropText NOTIFY phaseChanged)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)
    Q_PROPERTY(QObject* player READ playerObject NOTIFY phaseChanged)

    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY phaseChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY phaseChanged)
    Q_PROPERTY(bool networkError READ networkError NOTIFY phaseChanged)
    Q_PROPERTY(bool retryable READ retryable NOTIFY phaseChanged)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

    Q_PROPERTY(QString vipTitle READ vipTitle CONSTANT)
    Q_PROPERTY(QString vipMessage READ vipMessage NOTIFY phaseChanged)
    Q_PROPERTY(bool paymentsEnabled READ paymentsEnabled NOTIFY phaseChanged)
    Q_PROPERTY(QString buyVipLabel READ buyVipLabel CONSTANT)
    Q_PROPERTY(QString vipUpsellLabel READ vipUpsellLabel CONSTANT)

    Q_PROPERTY(kx::OtherDeviceViewState* stoppedView READ stoppedView CONSTANT)

public:
    enum class Phase { loading, playing, vip, failed, stopped };

    explicit WatchScreenState(QObject* parent = nullptr);
    ~WatchScreenState() override;

    QString alias() const { return m_alias; }
    QString episodeId() const { return m_episodeIdField; }
    bool inSharedHost() const { return m_inSharedHost; }
    bool fullscreen() const { return m_fullscreen; }
    int generation() const { return m_generationField; }
    void setAlias(const QString& alias);
    void setEpisodeId(const QString& episodeId);
    void setInSharedHost(bool shared);
    void setFullscreen(bool fullscreen);
    void setGeneration(int generation);

    Phase phase() const { return m_phase; }
    QString phaseName() const;
    bool blackPage() const { return m_phase == Phase::loading || m_phase == Phase::playing; }
    bool showsNothing() const { return m_inSharedHost && !m_fullscreen; }
    bool showSpinner() const { return m_phase == Phase::loading; }
    QString backdropText() const;
    QString loadingLabel() const { return QStringLiteral("Đang mở phim…"); }
    QString backLabel() const { return QStringLiteral("Quay lại"); }
    QObject* playerObject() const;
    WinPlayerScreen* player() const { return m_playerBridge.player(); }

    QString errorTitle() const;
    QString errorMessage() const { return m_failedMessage; }
    QString errorCode() const { return m_failedCode; }
    bool networkError() const;
    bool retryable() const { return m_phase == Phase::failed && m_retryable; }
    QString retryLabel() const { return QStringLiteral("Thử lại"); }

    QString vipTitle() const { return QStringLiteral("Cần gói VIP để xem phim"); }
    QString vipMessage() const;
    bool paymentsEnabled() const;
    QString buyVipLabel() const { return QStringLiteral("Mua VIP"); }
    QString vipUpsellLabel() const;

    OtherDeviceViewState* stoppedView() const { return m_stoppedView; }

    // The screen is shown: reads its services and starts. Called once, after the fields.
    Q_INVOKABLE void begin();
    // The screen goes away: releases its session (the engine stays with its provider).
    Q_INVOKABLE void dispose();
    // The desktop engine opens a file only once its picture has a view in the window, so
    // the route copy keeps one under the backdrop until the player shows its own.
    Q_INVOKABLE void primeVideo(QQuickItem* host);
    // The shared host's new fields: restarts unless the episode already plays or opens.
    void update(const QString& alias, const QString& episodeId, bool fullscreen, int generation);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void buyVip();
    Q_INVOKABLE void onBack() { m_leave.back(); }
    Q_INVOKABLE void exitScreen() { m_leave.exit(); }

    // The current session (tests and the shared host look at it).
    std::shared_ptr<PlaybackSession> session() const { return m_session; }
    int startCount() const { return m_generation; }
    int handledCount() const { return m_handled; }

    // Runs a start now; completes when its result is handled.
    QCoro::Task<> start(std::optional<QString> forcedSourceId = std::nullopt,
                        std::optional<double> resumeAt = std::nullopt, bool skipMetered = false);
    QCoro::Task<> leave() { return m_leave.leave(); }

    // ---- requests from the player while an episode plays ----

    // Another episode of the loaded title by id; nothing for the one that plays.
    void onEpisodeRequested(const QString& episodeId) { m_episodeSwitch.onEpisodeRequested(episodeId); }
    // One switch at a time; completes when the new start is handled.
    QCoro::Task<> playEpisode(Episode episode) { return m_episodeSwitch.playEpisode(std::move(episode)); }
    // A native player closes (the session's final report at `positionSec`).
    QCoro::Task<> closeNativePlayer(std::optional<double> positionSec = std::nullopt) {
        return m_episodeSwitch.closeNativePlayer(positionSec);
    }
    void onVariantRequested(const QString& sourceId) { m_quality.onVariantRequested(sourceId); }
    // Stores the pick, then switches the session's source when it differs.
    QCoro::Task<> selectVariant(PlayerVariantOption option) { return m_quality.selectVariant(std::move(option)); }
    // An automatic request (the episode ended) follows the autoplay setting.
    void onNextEpisodeRequested(bool automatic) { m_episodeSwitch.onNextEpisodeRequested(automatic); }
    // Steps down to an easier source, at most three times per screen.
    QCoro::Task<> onDecodeError() { return m_quality.onDecodeError(); }
    void onMirrorSwitched(const PlayMirror& mirror) { m_quality.onMirrorSwitched(mirror); }
    QCoro::Task<> switchMirrorManually() { return m_quality.switchMirrorManually(); }
    // The switch offered after a playback error; empty when there is none.
    std::function<void()> switchAfterErrorOrNull() { return m_quality.switchAfterErrorOrNull(); }
    // The network turned metered while playing: pause, ask, carry out the answer.
    QCoro::Task<> onMeteredSwitch() { return m_metered.run(); }
    void onNetworkChanged(const std::optional<NetworkInfo>& previous, const std::optional<NetworkInfo>& next);
    void onDesktopStatus() { m_episodeSwitch.onDesktopStatus(); }
    QCoro::Task<> onSuggestion(PlayerSuggestionEvent event) { return m_episodeSwitch.onSuggestion(event); }
    void onTakenOver(const PlayTakenOverEvent& event);
    void onSubtitleStyleChanged(const std::optional<SubtitleStyle>& previous, const std::optional<SubtitleStyle>& next);
    QCoro::Task<> onSubtitlePanelClosed();
    QCoro::Task<> downloadFromPlayer() { return m_leave.downloadFromPlayer(); }
    // The shared copy's view after the current frame, when it differs from the last one.
    void publishShared();
    // Takes back the view this screen published, or the one it is about to hand over.
    void withdrawSharedView();
    std::optional<SharedPlaybackView> sharedViewNow();
    // "Title · Episode", each left out when empty.
    QString sharedTitleLine() const { return m_episodes.titleLine(); }

    const AppSettings& settings() const { return m_settings; }
    const DisplayCaps& caps() const { return m_variants.caps(); }
    int decodeFallbacks() const { return m_variants.decodeFallbacks(); }
    UpNextController* upNext() const { return m_upNext; }
    const VariantChoice& choice() const { return m_variants.choice(); }
    QString currentEpisodeId() const { return m_episodes.currentId().value_or(QString()); }
    bool switchingEpisode() const { return m_episodeSwitch.switching(); }
    bool meteredBusy() const { return m_metered.busy(); }

signals:
    void fieldsChanged();
    void phaseChanged();

private:
    static inline const QString unknownErrorMessage = QStringLiteral("Có lỗi xảy ra, thử lại sau.");

    bool mounted() const;
    ProviderContainer* container() const;
    PlayerEngine* engine() const;
    DesktopPlayerEngine* desktopEngine() const;
    bool checkpoint(int generation) const;
    void setPhase(Phase phase);
    void fail(const QString& code, const QString& message, bool retryable);
    void startDetached();

    QCoro::Task<> runStart(std::optional<QString> forcedSourceId, std::optional<double> resumeAt, bool skipMetered);
    // The session's services and its callbacks into this screen.
    PlaybackSessionOptions sessionOptions(ProviderContainer* c);
    PlaybackSession::Vetting vettingFor(bool skipMetered, std::optional<double> resumeAt);
    VariantSelection select(const VariantChoice& choice) const;
    QCoro::Task<double> recentBandwidthMbps();
    QCoro::Task<std::optional<PlayGrant>> askMeteredBeforeOpen(PlayGrant grant);
    QCoro::Task<> handle(std::shared_ptr<PlaybackSession> session, std::optional<PlayStartResult> result);
    QCoro::Task<> askOtherDevice(std::shared_ptr<PlaybackSession> session, PlayStartTooManyStreams result);
    void rebuildPlayer();
    WinPlayerScreenArgs playerArgs();
    // The listeners on the network, the subtitle style, take-overs and the engine status.
    void listenWhilePlaying(ProviderContainer* c);
    // Something the player or the shared frames show changed.
    void rebuild();
    void storeSetting(const SettingKey<bool>& key, bool value);
    void showSnack(const QString& text, int durationMs);
    WatchLeaveSequence::Hooks leaveHooks();
    WatchEpisodeSwitch::Hooks episodeHooks();
    WatchQualityChoice::Hooks qualityHooks();
    WatchMeteredSwitch::Hooks meteredHooks();

    QString m_alias;
    QString m_episodeIdField;
    bool m_inSharedHost = false;
    bool m_fullscreen = false;
    int m_generationField = 0;

    bool m_begun = false;
    bool m_disposed = false;
    ProviderSubscription m_engineSub;
    ProviderSubscription m_meterSub;
    std::shared_ptr<PlayerEngine> m_engine;

    Phase m_phase = Phase::loading;
    QString m_failedCode;
    QString m_failedMessage;
    bool m_retryable = false;
    std::optional<PlayStartVipRequired> m_vip;

    int m_generation = 0;
    int m_handled = 0;
    std::shared_ptr<PlaybackSession> m_session;
    WatchEpisodeList m_episodes;  // its current id taken from the field on first use
    WatchVariantState m_variants;
    AppSettings m_settings;
    std::function<void()> m_afterCancel;
    UpNextController* m_upNext;
    QString m_networkKey = QStringLiteral("other");
    OtherDeviceViewState* m_stoppedView;
    ProviderSubscription m_networkSub;
    ProviderSubscription m_styleSub;
    ProviderSubscription m_takeOverSub;
    std::optional<NetworkInfo> m_lastNetwork;
    std::optional<SubtitleStyle> m_lastStyle;
    QMetaObject::Connection m_statusConnection;
    WatchDesktopStatusFollower m_desktopStatus;
    WatchSubtitleFollower m_subtitles;
    WatchSharedViewPublisher m_sharedView;
    WatchPlayerBridge m_playerBridge;
    WatchLeaveSequence m_leave;
    WatchMeteredSwitch m_metered;
    WatchEpisodeSwitch m_episodeSwitch;
    WatchQualityChoice m_quality;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx
