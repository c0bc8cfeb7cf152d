// What the watch screen gives the desktop player screen and the shared copy's frames:
// the player's arguments and callbacks, and the view published for the frames.
#include "features/player/watch_screen.h"

#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_exception.h"
#include "core/player/display_caps.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/variant_choice_store.h"
#include "core/player/variant_selection.h"
#include "data/repositories/catalog_providers.h"
#include "services/session/session_controller.h"
#include "services/player/native_window_fullscreen.h"
#include "features/player/other_device_view_state.h"
#include "services/player/play_source_rules.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "services/player/shared_video_keeper.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "services/library/watch_history_refresh.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_variant_state.h"
#include "services/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

// Builds the engine's picture in the page before the player screen exists; playerArgs later hands
// that same picture over through takeHeldVideo. The holdsVideo test keeps a repeated call from
// building a second one, and in the shared host the picture is placed by the keeper instead.
void WatchScreenState::primeVideo(QQuickItem* host) {
    DesktopPlayerEngine* desktop = desktopEngine();
    if (!host || !desktop || m_inSharedHost || m_playerBridge.holdsVideo())
        return;
    m_playerBridge.setPageHost(host);
    m_playerBridge.holdVideo(desktop->buildVideo());
}

// The desktop player screen while a granted session plays on a desktop engine.
void WatchScreenState::rebuildPlayer() {
    DesktopPlayerEngine* desktop = desktopEngine();
    // playerArgs dereferences the session and its grant without testing them, so this condition is
    // what makes the builder passed to sync valid. Dropping the grant test would let arguments be
    // built from an empty grant.
    const bool wanted = m_phase == Phase::playing && m_session && m_session->grant() && desktop && !showsNothing();
    // The shared copy's picture goes back to its frame instead of staying in the page.
    m_playerBridge.sync(wanted, !m_inSharedHost, [this] { return playerArgs(); });
}

// Needs a live session with a grant. The plain values are a snapshot of this moment, while the
// callbacks look up the screen's state when they fire. They hold the screen through a QPointer
// because the player may call them after the screen is gone, and then they do nothing.
WinPlayerScreenArgs WatchScreenState::playerArgs() {
    ProviderContainer* c = container();
    DesktopPlayerEngine* desktop = desktopEngine();
    const PlayGrant& grant = *m_session->grant();
    WinPlayerScreenArgs args;
    args.request = playbackRequestOf(grant, m_session->target(), m_session->headers());
    args.engine = desktop;
    args.autoOpen = false;
    args.bitrateKbps = grant.source.bitrateAvgKbps;
    args.variants = m_variants.menuOptions();
    args.selectedVariantId = m_variants.selectedIdFor(grant.source.id);
    try {
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            args.netKind = network.value().kind;
    } catch (...) {
        // NetKind::other stands for an unknown network.
    }
    args.sourceLabel = QStringLiteral("NAS (trực tiếp)");
    args.thumbnailLoader = c->read(sharedThumbnailLoaderProvider);
    // An HLS source counts as adjustable even without a separate subtitle address; other kinds
    // need a non-empty one. An mkv source with an empty subtitleUrl therefore gives false, and an
    // hls source with none gives true.
    args.subtitleAdjustable = grant.source.kind == SourceKind::hls || (grant.subtitleUrl && !grant.subtitleUrl->isEmpty());
    QPointer<WatchScreenState> self(this);
    args.onExit = [self] {
        if (self)
            watchRunDetached(self->m_leave.afterDesktopPlayer(), "player exit");
    };
    if (m_inSharedHost) {
        args.fullscreen = c->read(sharedWindowFullscreenProvider);
        // The shared player's one picture moves here from its frame and back.
        std::shared_ptr<SharedVideoKeeper> keeper = c->read(sharedVideoKeeperProvider);
        // The keeper is shared, so it lives as long as this callback, but the engine is only
        // watched: once it is destroyed, placing the picture is skipped instead of using a dead
        // pointer.
        args.placeVideo = [keeper, engine = QPointer<DesktopPlayerEngine>(desktop)](QQuickItem* host) {
            if (engine)
                keeper->place(engine, host);
        };
        args.onMinimize = [self] {
            if (self)
                self->container()->notifier(sharedPlayerControllerProvider).exitFullscreen();
        };
    } else {
        args.fullscreen = std::make_shared<NativeWindowFullscreen>();
    }
    args.clock = c->read(watchSessionClockProvider);
    // The player's view is the one that opened the player: freeing its renderer while a
    // file plays would turn the video off.
    if (!m_playerBridge.player())
        args.video = m_playerBridge.takeHeldVideo();
    args.startFullscreen = m_inSharedHost;
    args.episodes = m_session->target().episodes;
    args.currentEpisodeId = m_episodes.currentId();
    args.upNext = m_upNext;
    args.mirrorLabel = m_session->activeMirror() ? std::optional<QString>(m_session->activeMirror()->label) : std::nullopt;
    // The target label is set only while a manual switch has somewhere to go; otherwise the field
    // keeps its initial value.
    if (const auto target = m_session->manualMirrorTarget())
        args.mirrorTargetLabel = target->label;
    args.container = c;
    args.onVariant = [self](const PlayerVariantOption& option) {
        if (self)
            watchRunDetached(self->selectVariant(option), "quality");
    };
    // The title is fixed when the arguments are built, but onNext asks for the next episode again
    // when pressed. It therefore follows the episode that is current by then, and does nothing at
    // the end of the list.
    if (const auto next = m_episodes.next())
        args.nextEpisodeTitle = next->title;
    args.onNext = [self] {
        if (!self)
            return;
        if (auto next = self->m_episodes.next())
            watchRunDetached(self->playEpisode(*next), "next episode");
    };
    // The pause is started before the route is pushed, so the episode does not go on playing under
    // the speed test page. Either step is skipped on its own when there is no engine or no router.
    args.onSpeedTest = [self] {
        if (!self)
            return;
        if (PlayerEngine* e = self->engine())
            watchRunDetached(e->pause(), "pause");
        if (Router* router = self->screen().router())
            router->push(QStringLiteral("/do-toc-do"));
    };
    // For other source kinds the callback stays unset, so downloading from the player is tied to
    // mkv files.
    if (grant.source.kind == SourceKind::mkv) {
        args.onDownload = [self] {
            if (self)
                watchRunDetached(self->downloadFromPlayer(), "download");
        };
    }
    // The lighter source is chosen now and copied into the callback, so it belongs to the grant
    // these arguments were built from. After a quality change the arguments have to be built again
    // for the offer to match.
    if (const auto lighter = m_variants.lighterThan(grant.source)) {
        args.onLighter = [self, option = watchVariantOptionFor(*lighter)] {
            if (self)
                watchRunDetached(self->selectVariant(option), "lighter source");
        };
    }
    args.onSubtitlePanelClosed = [self] {
        if (self)
            watchRunDetached(self->onSubtitlePanelClosed(), "subtitle style");
    };
    args.onEpisode = [self](const QString& id) {
        if (self)
            self->onEpisodeRequested(id);
    };
    args.onSwitchAfterError = switchAfterErrorOrNull();
    args.onSwitchMirror = [self] {
        if (self)
            watchRunDetached(self->switchMirrorManually(), "mirror switch");
    };
    return args;
}

// Translates the screen's phase into what the frames can show. The result always holds a view,
// since even loading has a title and working close and retry callbacks. Each callback guards the
// screen with a QPointer because the published view can outlive it.
std::optional<SharedPlaybackView> WatchScreenState::sharedViewNow() {
    QPointer<WatchScreenState> self(this);
    SharedPlaybackView view;
    view.title = sharedTitleLine();
    view.onRetry = [self] {
        if (self)
            self->retry();
    };
    view.onClose = [self] {
        if (self)
            watchRunDetached(self->leave(), "leave");
    };
    // Retry is the default for each phase; only a failure narrows it, through m_retryable.
    view.canRetry = true;
    switch (m_phase) {
    case Phase::playing:
        // Playing without a grant or a desktop engine leaves the view in its initial phase, so the
        // frames get no variants or engine that belong to a half-built playback.
        if (m_session && m_session->grant() && desktopEngine()) {
            view.phase = SharedPhase::playing;
            view.engine = desktopEngine();
            view.variants = m_variants.menuOptions();
            view.selectedVariantId = m_variants.selectedIdFor(m_session->grant()->source.id);
            view.onSelectVariant = [self](const PlayerVariantOption& option) {
                if (self)
                    watchRunDetached(self->selectVariant(option), "quality");
            };
            view.onSwitchSource = switchAfterErrorOrNull();
            view.upNext = m_upNext;
        }
        break;
    case Phase::stopped:
        view.phase = SharedPhase::stopped;
        view.message = QStringLiteral("Tài khoản đang xem phim trên thiết bị khác nên phim đã dừng.");
        break;
    case Phase::failed:
        view.phase = SharedPhase::failed;
        // A message given with the failure wins over the general title for its code. With an empty
        // message and a code, the frames show playFailedTitle of that code.
        view.message = m_failedMessage.isEmpty() ? playFailedTitle(m_failedCode) : m_failedMessage;
        view.canRetry = m_retryable;
        break;
    case Phase::vip:
        view.phase = SharedPhase::vip;
        view.message = (m_vip && !m_vip->message.isEmpty()) ? m_vip->message : vipTitle();
        // Without payments onBuyVip stays unset and the frames get only the message, with no way
        // to start a purchase from it.
        if (paymentsEnabled()) {
            view.onBuyVip = [self] {
                if (self)
                    self->buyVip();
            };
        }
        break;
    case Phase::loading:
        break;
    }
    // The engine opens a file only once its picture was drawn: the frames show the picture
    // from the start, under their loading message.
    if (view.phase == SharedPhase::loading)
        view.engine = desktopEngine();
    return view;
}

// The container is passed along only when this screen sits in the shared host; a screen in its own
// page hands the publisher null.
void WatchScreenState::withdrawSharedView() {
    m_sharedView.withdraw(m_inSharedHost ? container() : nullptr);
}

// A late call after disposal must stop here, before it reaches for the container or publishes
// callbacks of a screen that has been torn down.
void WatchScreenState::publishShared() {
    if (m_disposed)
        return;
    if (std::optional<SharedPlaybackView> now = sharedViewNow())
        m_sharedView.publish(container(), std::move(*now));
}

}  // namespace kx
