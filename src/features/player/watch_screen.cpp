/*
 * Runs one watch screen: begin() fetches the engine, subscribes to network, subtitle style and
 * take-over changes and launches a start, whose outcome becomes the phase the page lays out. Phase
 * changes go through setPhase(), which rebuilds the player, signals the page and, in the shared
 * host, publishes the view. update() applies new fields from the host and decides whether they
 * need a restart. Work that outlasts a wait checks mounted() or checkpoint(), since dispose() can
 * come in between; dispose() releases the session before it lets go of the engine.
 */
#include "features/player/watch_screen.h"
#include "services/player/shared_video_keeper.h"

#include "core/layout/form_factor.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/metered_pause.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/player/display_caps.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/variant_choice_store.h"
#include "data/repositories/catalog_providers.h"
#include "services/session/session_controller.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_view_state.h"
#include "services/player/play_source_rules.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "services/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QTimer>

namespace kx {

QString watchVipMessage(const PlayStartVipRequired& result) {
    // A missing or unreadable expiry leaves the message as it came, even when that is empty.
    if (!result.vipExpiresAt || !result.vipExpiresAt->isValid())
        return result.message;
    const QString expiry = QStringLiteral("VIP hết hạn ngày ") +
                           result.vipExpiresAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + u'.';
    // With message "A" and an expiry on 5 March 2030 local time this gives "A VIP hết hạn ngày
    // 05/03/2030."; an empty message gives the expiry sentence without a leading space.
    return result.message.isEmpty() ? expiry : result.message + u' ' + expiry;
}

// The up-next controller stays null until begin(), because its clock comes from the provider
// container.
WatchScreenState::WatchScreenState(QObject* parent)
    : ScreenViewState(parent),
      m_upNext(nullptr),
      m_stoppedView(new OtherDeviceViewState(this)),
      m_sharedView([this] { return mounted(); }),
      m_playerBridge(this),
      m_leave(leaveHooks()),
      m_metered(meteredHooks()),
      m_episodeSwitch(episodeHooks()),
      m_quality(qualityHooks()) {
    OtherDeviceViewState::Content content;
    content.mode = OtherDeviceMode::stopped;
    m_stoppedView->show(
        std::move(content), [this] { retry(); }, [this] { exitScreen(); });
}

// Covers a screen destroyed without a dispose() call; after an earlier one the call returns at
// once.
WatchScreenState::~WatchScreenState() {
    dispose();
    *m_alive = false;
}

// The field setters only store and notify, and an equal value emits nothing. None of them restarts
// playback; that decision belongs to update().
void WatchScreenState::setAlias(const QString& alias) {
    if (m_alias == alias)
        return;
    m_alias = alias;
    emit fieldsChanged();
}

void WatchScreenState::setEpisodeId(const QString& episodeId) {
    if (m_episodeIdField == episodeId)
        return;
    m_episodeIdField = episodeId;
    emit fieldsChanged();
}

// Must be settled before begin(), which picks the engine provider by it; dispose() also chooses by
// it who receives the session's release.
void WatchScreenState::setInSharedHost(bool shared) {
    if (m_inSharedHost == shared)
        return;
    m_inSharedHost = shared;
    emit fieldsChanged();
}

void WatchScreenState::setFullscreen(bool fullscreen) {
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    emit fieldsChanged();
}

// This is the host's number, compared in update(). It is separate from m_generation, the count
// that checkpoint() compares.
void WatchScreenState::setGeneration(int generation) {
    if (m_generationField == generation)
        return;
    m_generationField = generation;
    emit fieldsChanged();
}

QString WatchScreenState::phaseName() const {
    switch (m_phase) {
    case Phase::loading:
        return QStringLiteral("loading");
    case Phase::playing:
        return QStringLiteral("playing");
    case Phase::vip:
        return QStringLiteral("vip");
    case Phase::failed:
        return QStringLiteral("failed");
    case Phase::stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString WatchScreenState::backdropText() const {
    return m_phase == Phase::playing ? QStringLiteral("Đang phát trong trình phát") : loadingLabel();
}

QObject* WatchScreenState::playerObject() const {
    return m_playerBridge.player();
}

// setPhase() does not clear the failure code, so the phase check keeps an old failure's title from
// showing in a later phase.
QString WatchScreenState::errorTitle() const {
    return m_phase == Phase::failed ? playFailedTitle(m_failedCode) : QString();
}

bool WatchScreenState::networkError() const {
    return m_phase == Phase::failed && isNetworkCode(m_failedCode);
}

QString WatchScreenState::vipMessage() const {
    return m_vip ? watchVipMessage(*m_vip) : QString();
}

bool WatchScreenState::paymentsEnabled() const {
    ProviderContainer* c = container();
    return c && c->read(watchPaymentsEnabledProvider);
}

QString WatchScreenState::vipUpsellLabel() const {
    return vipUpsellText(QStringLiteral("Mua VIP trong app sắp mở"));
}

// Both parts are needed: dispose() may run while the underlying screen still reports itself
// mounted.
bool WatchScreenState::mounted() const {
    return !m_disposed && screen().mounted();
}

ProviderContainer* WatchScreenState::container() const {
    ProviderContainer* c = screen().container();
    return c ? c : ProviderContainer::global();
}

PlayerEngine* WatchScreenState::engine() const {
    return m_engine.get();
}

// Null for another kind of engine and also when there is no engine, so callers must test it.
DesktopPlayerEngine* WatchScreenState::desktopEngine() const {
    return qobject_cast<DesktopPlayerEngine*>(m_engine.get());
}

// For use after a wait: a flow that noted count 3 gets false once the count is 4, or once the
// screen is gone, and must then leave the state alone.
bool WatchScreenState::checkpoint(int generation) const {
    return m_generation == generation && mounted();
}

// The player is rebuilt before the signal because the page re-reads the player property on
// phaseChanged. An unchanged phase still signals, so a second failure with another message reaches
// the page.
void WatchScreenState::setPhase(Phase phase) {
    m_phase = phase;
    rebuildPlayer();
    emit phaseChanged();
    if (m_inSharedHost)
        publishShared();
}

// Only a player that survived the rebuild gets fresh arguments here. The old pointer is just
// compared, since rebuildPlayer() may have dropped that player.
void WatchScreenState::rebuild() {
    WinPlayerScreen* before = m_playerBridge.player();
    rebuildPlayer();
    if (WinPlayerScreen* now = m_playerBridge.player(); now && now == before)
        now->updateArgs(playerArgs());
    // Entering or leaving full screen builds or drops the player without a phase change.
    if (m_playerBridge.player() != before)
        emit phaseChanged();
    if (m_inSharedHost)
        publishShared();
}

// The fields are set first because the page reads them as soon as setPhase() signals.
void WatchScreenState::fail(const QString& code, const QString& message, bool retryable) {
    m_failedCode = code;
    m_failedMessage = message;
    m_retryable = retryable;
    setPhase(Phase::failed);
}

void WatchScreenState::begin() {
    if (m_begun || m_disposed)
        return;
    ProviderContainer* c = container();
    if (!c)
        return;
    // Set only once a container was found, so a call that came too early can be repeated; after
    // this point begin() never runs twice.
    m_begun = true;
    if (!m_upNext) {
        m_upNext = new UpNextController(c->read(watchSessionClockProvider), this);
    }
    // The subscriptions keep the engine and its data meter alive while the screen lives.
    try {
        if (m_inSharedHost) {
            m_engineSub = c->listen(sharedPlayerEngineProvider, [](const auto&) {});
            m_engine = c->read(sharedPlayerEngineProvider);
        } else {
            m_engineSub = c->listen(watchPlayerEngineProvider, [](const auto&) {});
            m_engine = c->read(watchPlayerEngineProvider);
        }
    } catch (const std::exception& e) {
        // No player on this device: the page says so instead of failing to build.
        watchLogThrottled(QStringLiteral("no player engine: %1").arg(QString::fromUtf8(e.what())));
        m_engine.reset();
    }
    // Catches both a provider that threw and one that returned null. The failure is not retryable:
    // no later step fetches an engine again, as m_begun is already set.
    if (!m_engine) {
        fail(QStringLiteral("UNKNOWN"), unknownErrorMessage, false);
        return;
    }
    m_meterSub = c->listen(playbackDataMeterProvider(m_engine.get()), [](const auto&) {});
    // Listening begins before the first start, so a change that arrives while the episode opens is
    // already recorded.
    listenWhilePlaying(c);
    startDetached();
}

void WatchScreenState::retry() {
    if (!mounted())
        return;
    startDetached();
}

void WatchScreenState::buyVip() {
    Router* router = screen().router();
    if (!router || !paymentsEnabled())
        return;
    QPointer<WatchScreenState> self(this);
    // The screen and router are parameters, not captures: a coroutine keeps its parameters in its
    // own frame, while this lambda object is gone when buyVip() returns and the purchase page is
    // still open.
    auto buying = [](QPointer<WatchScreenState> me, Router* r) -> QCoro::Task<> {
        auto pushing = r->pushForResult(QStringLiteral("/mua-vip?from=movie"));
        co_await std::move(pushing);
        // Starts again whatever the purchase page returned; the new start finds out whether VIP is
        // still needed. The screen may have closed meanwhile, hence the check.
        if (me && me->mounted())
            me->startDetached();
    };
    watchRunDetached(buying(self, router), "VIP purchase");
}

void WatchScreenState::update(const QString& alias, const QString& episodeId, bool fullscreen, int generation) {
    // Kept before the fields are overwritten, because the restart decision below compares old with
    // new.
    const QString oldAlias = m_alias;
    const int oldGeneration = m_generationField;
    m_alias = alias;
    m_episodeIdField = episodeId;
    m_fullscreen = fullscreen;
    m_generationField = generation;
    m_desktopStatus.forgetAudioPick();
    emit fieldsChanged();
    rebuild();
    if (!m_inSharedHost)
        return;
    // The same title and generation never restart, even with another episode id; the host has to
    // change the generation for that.
    if (alias == oldAlias && generation == oldGeneration)
        return;
    // A new generation, say 4 to 5, for the episode already playing or opening changes nothing. In
    // the failed, VIP or stopped phase the same call goes on to a restart.
    if (alias == oldAlias && m_episodes.isCurrent(episodeId) &&
        (m_phase == Phase::playing || m_phase == Phase::loading))
        return;
    m_episodes.setCurrentId(episodeId);
    m_leave.allowExitAgain();
    // The frames on the new title's page read the published view at once: the previous
    // play's (its engine still at the old file's place) must not show there, not even
    // for a frame, so it goes now and the loading view follows after the frame.
    withdrawSharedView();
    if (mounted())
        setPhase(Phase::loading);
    // The start waits for the next turn of the event loop, so update() returns to the host first.
    // The timer dies with this object; the check also covers a screen disposed but not yet
    // destroyed.
    QPointer<WatchScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            self->startDetached();
    });
}

void WatchScreenState::dispose() {
    if (m_disposed)
        return;
    // Set before anything is released, so mounted() is already false for callbacks that the steps
    // below set off.
    m_disposed = true;
    if (m_upNext)
        m_upNext->cancel();
    // Makes checkpoint() fail for starts still waiting, so they don't write into a released
    // screen.
    ++m_generation;
    // Taken out of the member first, so nothing reached from here on finds a session that is
    // closing.
    std::shared_ptr<PlaybackSession> session = std::exchange(m_session, nullptr);
    m_playerBridge.drop();
    ProviderContainer* c = container();
    // The task owns the session until its disposal finishes, even if this screen is destroyed
    // earlier. QCoro tasks start at once, so the disposal begins here, before the engine is
    // released below.
    auto release = [](std::shared_ptr<PlaybackSession> s) -> QCoro::Task<> {
        if (s) {
            auto disposing = s->dispose();
            co_await std::move(disposing);
        }
    }(std::move(session));
    // In the shared host the controller receives the release task; elsewhere, or without a
    // container, it runs detached.
    if (m_inSharedHost && c) {
        c->notifier(sharedPlayerControllerProvider).noteReleased(std::move(release));
    } else {
        watchRunDetached(std::move(release), "release");
    }
    // The object can outlive dispose(), so Qt's automatic disconnect on destruction would come too
    // late.
    if (m_statusConnection)
        disconnect(m_statusConnection);
    m_networkSub.reset();
    m_styleSub.reset();
    m_takeOverSub.reset();
    withdrawSharedView();
    // The meter was requested for this engine, so it goes before the engine's subscription and
    // pointer.
    m_meterSub.reset();
    m_engineSub.reset();
    m_engine.reset();
}

// ---- requests from the player while an episode plays ----

void WatchScreenState::listenWhilePlaying(ProviderContainer* c) {
    QPointer<WatchScreenState> self(this);
    try {
        // Seeds the last reading, so the first change has a previous network to be compared with.
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            m_lastNetwork = network.value();
        m_networkSub = c->listen(networkInfoProvider, [self](const AsyncValue<NetworkInfo>& value) {
            if (!self || !value.hasValue())
                return;
            const std::optional<NetworkInfo> previous = std::exchange(self->m_lastNetwork, value.value());
            self->onNetworkChanged(previous, value.value());
        });
    } catch (...) {
        // Without a network reading nothing follows the network.
    }
    const AsyncValue<SubtitleStyle> style = c->read(subtitleStyleProvider);
    if (style.hasValue())
        m_lastStyle = style.value();
    m_styleSub = c->listen(subtitleStyleProvider, [self](const AsyncValue<SubtitleStyle>& value) {
        if (!self || !value.hasValue())
            return;
        // The new style is stored before the handler runs, and the handler still gets the old one
        // to compare.
        const std::optional<SubtitleStyle> previous = std::exchange(self->m_lastStyle, value.value());
        self->onSubtitleStyleChanged(previous, value.value());
    });
    m_takeOverSub = c->listen(playTakenOverProvider, [self](const AsyncValue<PlayTakenOverEvent>& value) {
        // A rebuilt stream repeats its last event marked loading: that one was handled.
        if (self && value.hasValue() && !value.isLoading())
            self->onTakenOver(value.value());
    });
    if (DesktopPlayerEngine* desktop = desktopEngine())
        m_statusConnection = connect(desktop, &DesktopPlayerEngine::statusChanged, this, [this] { onDesktopStatus(); });
}

void WatchScreenState::onNetworkChanged(const std::optional<NetworkInfo>& previous,
                                        const std::optional<NetworkInfo>& next) {
    if (!next)
        return;
    // The key follows the network in every phase; only the pause is limited to playing.
    m_networkKey = netKindKey(next->kind);
    if (m_phase != Phase::playing)
        return;
    if (shouldPauseForMetered(previous, *next))
        watchRunDetached(onMeteredSwitch(), "metered switch");
}

void WatchScreenState::storeSetting(const SettingKey<bool>& key, bool value) {
    // Written without waiting: the screen's own copy already changed, a failure is ignored.
    try {
        // The catch covers only reaching the settings and starting the write; a write that fails
        // later is left to watchRunDetached().
        auto storing = container()->notifier(appSettingsProvider).set(key, value);
        watchRunDetached(std::move(storing), "setting");
    } catch (...) {
        watchLogThrottled(QStringLiteral("settings unavailable"));
    }
}

void WatchScreenState::showSnack(const QString& text, int durationMs) {
    // Without a messenger for this view the text is dropped.
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(screen().view())) {
        snacks->hideCurrent();
        snacks->show(text, durationMs);
    }
}

// The phase is not touched here: the session is told who took over from whom. Without a session
// there is nothing to stop and the event is ignored.
void WatchScreenState::onTakenOver(const PlayTakenOverEvent& event) {
    std::optional<QString> own;
    try {
        if (const std::optional<SignedIn> signedIn = container()->read(signedInProvider))
            own = signedIn->deviceRowId;
    } catch (...) {
        // Signed out: no id of our own, so nothing stops.
    }
    if (!event.shouldStop(own) || !m_session)
        return;
    m_session->onPlayTakenOver(event.stoppedDeviceRowId, event.byDeviceRowId, own);
}

}  // namespace kx
