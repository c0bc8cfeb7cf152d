/*
 * Joins a player engine to its view: engine status comes in through onStatus(), and changed or
 * timeChanged goes out for the view to read its values again. State changes end in rebuild(),
 * which also brings the subtitle lift and the keyboard focus into line with what is shown. Timers
 * for hiding the controls, the resume notice and the buffer wait run on the injected session clock
 * through startOnce(). Engine and fullscreen calls are asynchronous and are started without
 * waiting, so the screen's own flags change first. Leaving is the exception: exit() waits for the
 * engine to close before it hands over to the callback or the router.
 */
#include "services/player/win_player_screen.h"

#include "core/netquality/net_advice.h"
#include "core/player/player_engine.h"
#include "core/player/player_gesture_settings.h"
#include "core/player/session_clock.h"
#include "services/settings/app_settings.h"
#include "services/metered_warning/net_detail_panel_state.h"
#include "services/player/resume_notice_memory.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/tu_luyen_bar_state.h"
#include "services/player/up_next_controller.h"
#include "services/player/win_player_calls.h"
#include "services/player/window_fullscreen.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/fill_host.h"
#include "ui/nav/desktop_search_shortcut.h"
#include "ui/screen_context.h"

#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace kx {

namespace {

// The engine pointer and the fullscreen handle are taken by value, because the screen that started
// this coroutine may be destroyed while it is suspended. A failed close is logged and does not
// keep the window from leaving fullscreen.
QCoro::Task<> winPlayerExitFlow(QPointer<WinPlayerScreen> screen, QPointer<DesktopPlayerEngine> engine,
                                std::shared_ptr<WindowFullscreen> fullscreen, bool leaveFullscreen) {
    if (engine) {
        try {
            auto closing = engine->close();
            co_await std::move(closing);
        } catch (...) {
            logWinPlayerFailure(std::current_exception());
        }
    }
    if (leaveFullscreen && fullscreen) {
        auto leaving = fullscreen->exit();
        co_await std::move(leaving);
    }
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

WinPlayerScreen::WinPlayerScreen(WinPlayerScreenArgs args, QObject* parent)
    : QObject(parent),
      m_args(std::move(args)),
      m_focus({[this] { return m_view.data(); }, [this] { return remote(); }, [this] { return controlsShown(); },
               [this] { return openPanelName(); }, [this] { return panelRowName(); }}) {
    // The defaults come first because the steps below depend on them: setEngine() reads the clock
    // through track() and hands the engine to m_tuLuyen, and scheduleHide() starts a timer on the
    // clock.
    if (!m_args.clock)
        m_args.clock = std::make_shared<SystemSessionClock>();
    if (!m_args.fullscreen)
        m_args.fullscreen = std::make_shared<NoopWindowFullscreen>();
    m_netPanel = new NetDetailPanelState(this);
    m_tuLuyen = new TuLuyenBarState(m_args.clock, this);
    setEngine(m_args.engine);  // tracks the first status
    // Looked up before open() is called, so the engine may not report a request yet;
    // checkResumeNotice() then uses the one in the arguments.
    checkResumeNotice();
    if (m_args.autoOpen && m_engine)
        runWinPlayerCall(m_engine->open(m_args.request));
    if (m_args.startFullscreen) {
        m_fullscreen = true;
        spawnDetached(m_args.fullscreen->enter());
    }
    scheduleHide();
    m_lastLook = status();
}

// The alive flag drops first, so a timer callback that still arrives returns before it touches a
// member.
WinPlayerScreen::~WinPlayerScreen() {
    *m_alive = false;
    for (auto* timer : {&m_hideTimer, &m_bufferTimer, &m_flashTimer, &m_volumeTimer, &m_resumeTimer})
        cancelTimer(*timer);
    // The subtitle panel's closing callback was still waiting on its timer. It is delivered now,
    // since the cancelled timer no longer can.
    if (m_applyPending) {
        cancelTimer(m_applyTimer);
        m_applyPending = false;
        if (m_args.onSubtitlePanelClosed)
            m_args.onSubtitlePanelClosed();
    }
    m_keys.watch(nullptr);
    QObject::disconnect(m_statusConnection);
    QObject::disconnect(m_windowConnection);
    if (m_tuLuyen)
        m_tuLuyen->setSource(nullptr);
    // Covers a screen destroyed while still fullscreen. After exit() the flag is already false, so
    // fullscreen is not left twice.
    if (m_fullscreen)
        spawnDetached(m_args.fullscreen->exit());
    // The engine outlives the screen (the title page's frame plays on): its subtitles
    // go back down.
    if (m_askedLift != 0 && m_engine)
        runWinPlayerCall(m_engine->setSubtitleLift(0));
}

void WinPlayerScreen::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    QObject::disconnect(m_windowConnection);
    m_view = view;
    // The view may not be in a window yet, or may move to another one, so the key watcher is set
    // now and again on each windowChanged.
    m_keys.watch(view ? view->window() : nullptr);
    if (view)
        m_windowConnection = connect(view, &QQuickItem::windowChanged, this,
                                     [this](QQuickWindow* window) { m_keys.watch(window); });
    emit viewChanged();
}

// Takes new callbacks, labels and settings but keeps what the running session is tied to: engine,
// video, clock, fullscreen handle, thumbnail loader, request, container, route check and the
// starting fullscreen choice. A field added to the arguments is replaced here unless it joins this
// list.
void WinPlayerScreen::updateArgs(WinPlayerScreenArgs args) {
    args.engine = m_args.engine;
    args.video = m_args.video;
    args.clock = m_args.clock;
    args.fullscreen = m_args.fullscreen;
    args.thumbnailLoader = m_args.thumbnailLoader;
    args.request = m_args.request;
    args.container = m_args.container;
    args.routeOnTop = m_args.routeOnTop;
    args.startFullscreen = m_args.startFullscreen;
    m_args = std::move(args);
    rebuild();
}

void WinPlayerScreen::setEngine(DesktopPlayerEngine* engine) {
    if (engine != m_engine) {
        // The old engine is disconnected first, so its later status changes no longer reach this
        // screen.
        QObject::disconnect(m_statusConnection);
        m_engine = engine;
        m_args.engine = engine;
        if (engine)
            m_statusConnection = connect(engine, &DesktopPlayerEngine::statusChanged, this, &WinPlayerScreen::onStatus);
        m_tuLuyen->setSource(engine);
    }
    // Runs even when the engine is the same, or null, so the network reading and the thumbnails
    // follow the present status.
    track();
}

const DesktopPlayerStatus& WinPlayerScreen::status() const {
    // Static because a reference is returned: without an engine, callers still get a valid default
    // status.
    static const DesktopPlayerStatus noStatus;
    return m_engine ? m_engine->status() : noStatus;
}

// What the engine reports wins over the request the screen was built with, since the engine may
// have moved on to another one.
const PlaybackRequest& WinPlayerScreen::shownRequest() const {
    const DesktopPlayerStatus& current = status();
    return current.request ? *current.request : m_args.request;
}

DesktopPlayerEngine* WinPlayerScreen::engine() const {
    return m_engine.data();
}

QObject* WinPlayerScreen::engineObject() const {
    return m_engine;
}

QObject* WinPlayerScreen::netPanelObject() const {
    return m_netPanel;
}

QObject* WinPlayerScreen::tuLuyenObject() const {
    return m_tuLuyen;
}

QObject* WinPlayerScreen::upNextObject() const {
    return m_args.upNext;
}

// Works once: with a video attached, further calls return early until releaseVideo() clears it.
void WinPlayerScreen::attachVideo(QQuickItem* host) {
    if (!host || m_video || !m_engine)
        return;
    if (m_args.placeVideo) {
        m_args.placeVideo(host);
        // Here the host only marks the place as filled; the caller's placeVideo owns the real
        // item, which is why releaseVideo() gives nothing back in this mode.
        m_video = host;
        return;
    }
    QQuickItem* video = m_args.video ? m_args.video.data() : m_engine->buildVideo();
    if (!video)
        return;
    m_video = video;
    fillHostWith(host, video);
}

QQuickItem* WinPlayerScreen::releaseVideo() {
    if (m_args.placeVideo || !m_video)
        return nullptr;
    QQuickItem* video = m_video;
    // Cuts the host's connections to the video, so the old host no longer acts on an item that is
    // about to be placed elsewhere. The parent is left as it is; the new owner has to set it.
    if (QQuickItem* host = video->parentItem())
        disconnect(host, nullptr, video, nullptr);
    m_video = nullptr;
    return video;
}

// ---------------------------------------------------------------- status

void WinPlayerScreen::onStatus() {
    // These three read the full status and come before the comparison below, which works on a copy
    // with the time-bound values blanked.
    track();
    checkBufferWait();
    checkResumeNotice();
    // Position ticks change only the time-bound values; the rest rebinds when its part of
    // the status changed.
    DesktopPlayerStatus look = status();
    look.positionSec = 0;
    look.bufferedToSec = 0;
    look.stats.reset();
    if (look != m_lastLook) {
        m_lastLook = std::move(look);
        rebuild();
    }
    emit timeChanged();
}

// A bitrate given in the arguments wins; zero or less means unknown and falls back to the one the
// engine reports.
double WinPlayerScreen::bitrate() const {
    return m_args.bitrateKbps > 0 ? m_args.bitrateKbps : status().sourceBitrateKbps;
}

void WinPlayerScreen::track() {
    const PlaybackRequest& request = shownRequest();
    m_network.follow(request.movieId + QLatin1Char('/') + request.episodeId, bitrate());
    // A returned value means there is a reading to show, so the panel is refreshed; only when that
    // value is true is the whole screen rebuilt as well.
    if (const std::optional<bool> newLevel = m_network.add(status().stats, m_args.clock->now())) {
        const NetQualityReading& reading = *m_network.reading();
        NetAdvice advice = buildNetAdvice(bool(m_args.onDownload), bool(m_args.onLighter), reading.level, m_args.netKind,
                                          request.variant.isEmpty() ? QStringLiteral("này") : request.variant);
        // Without a speed test callback, a hint offering one would lead nowhere.
        if (!m_args.onSpeedTest)
            advice.hints.removeIf([](const NetHint& hint) { return hint.kind == NetHintKind::speedTest; });
        QPointer<WinPlayerScreen> self(this);
        m_netPanel->show(reading, advice, m_args.netKind,
                         [self](NetHintKind kind) {
                             if (self)
                                 self->pressNetHint(int(kind));
                         },
                         QStringLiteral("Máy chủ: ") + m_args.sourceLabel);
        if (*newLevel)
            rebuild();
    }
    loadThumbnails(request);
}

void WinPlayerScreen::loadThumbnails(const PlaybackRequest& request) {
    const std::optional<QString> url =
        request.thumbnails ? std::optional<QString>(request.thumbnails->vtt) : std::nullopt;
    // This runs on each status change, so setTrack() decides whether a load is due. It stands
    // first in the condition so that the row learns of a missing track even when there is nothing
    // to load.
    if (!m_seekRow.setTrack(url) || !request.thumbnails || !m_args.thumbnailLoader)
        return;
    QPointer<WinPlayerScreen> self(this);
    spawn(
        m_args.thumbnailLoader->load(*request.thumbnails, request.headers),
        [self, url](QList<ThumbnailCue> cues) {
            // The url goes back with the cues so that the row can tell a late result for an
            // earlier track from one for the present track.
            if (self && self->m_seekRow.takeCues(url, std::move(cues)))
                emit self->timeChanged();
        },
        [](std::exception_ptr) {});
}

void WinPlayerScreen::checkResumeNotice() {
    const DesktopPlayerStatus& current = status();
    // With autoOpen the engine may not have taken the request yet, so the screen's own stands in.
    // Without autoOpen, nothing is claimed until the engine reports one.
    std::optional<PlaybackRequest> request = current.request;
    if (!request && m_args.autoOpen)
        request = m_args.request;
    if (!request || !m_engine)
        return;
    const std::optional<qint64> second = claimResumeNotice(m_engine, request);
    if (!second)
        return;
    m_resumeSec = second;
    // The notice goes away by itself after 6 seconds; a later claim restarts the time, as
    // startOnce() cancels what the slot held.
    startOnce(m_resumeTimer, std::chrono::seconds(6), [this] {
        m_resumeSec.reset();
        rebuild();
    });
    rebuild();
}

void WinPlayerScreen::checkBufferWait() {
    if (!m_bufferWaiting)
        return;
    const DesktopPlayerStatus& current = status();
    if (current.state == PlayerState::playing) {
        // The viewer resumed by hand.
        m_bufferWaiting = false;
        cancelTimer(m_bufferTimer);
        rebuild();
        return;
    }
    // Missing stats count as nothing buffered, so the wait goes on until stats arrive or its own
    // timer ends it.
    const double buffered = current.stats ? current.stats->bufferedSec : 0;
    if (buffered >= bufferWaitTargetSec)
        endBufferWait();
}

// ---------------------------------------------------------------- timers

void WinPlayerScreen::cancelTimer(std::unique_ptr<SessionTimer>& slot) {
    if (slot)
        slot->cancel();
}

// Makes a one-shot out of the clock's periodic timer. The callback keeps the address of the slot,
// so the slot must be a member of this screen, and the alive flag is tested before that address is
// used.
void WinPlayerScreen::startOnce(std::unique_ptr<SessionTimer>& slot, std::chrono::milliseconds delay,
                                std::function<void()> fire) {
    cancelTimer(slot);
    std::shared_ptr<bool> alive = m_alive;
    auto* holder = &slot;
    slot = m_args.clock->periodic(delay, [alive, holder, fire = std::move(fire)] {
        if (!*alive)
            return;
        // One shot: stopped before its work, which may start it again.
        (*holder)->cancel();
        fire();
    });
}

void WinPlayerScreen::poke() {
    if (!m_controlsVisible) {
        m_controlsVisible = true;
        rebuild();
    }
    scheduleHide();
}

void WinPlayerScreen::holdForList(bool open) {
    // Counts open lists, so closing one of two still holds the controls. The floor of 0 keeps an
    // unmatched close from cancelling out the next open.
    m_openLists = std::max(0, m_openLists + (open ? 1 : -1));
    if (m_openLists == 0)
        poke();  // a fresh wait once the last list closed
}

void WinPlayerScreen::scheduleHide() {
    // Each call replaces the running wait, so the controls hide only after hideAfter has passed
    // without another poke().
    startOnce(m_hideTimer, m_args.hideAfter, [this] {
        // Still opening or buffering (or a menu over the route): hide once it plays, not never.
        if (const PlayerState state = status().state;
            !routeIsCurrent() || state == PlayerState::opening || state == PlayerState::buffering) {
            scheduleHide();
            return;
        }
        // When paused, or while a panel or list is open, the controls stay and no new wait starts
        // here; the next poke() starts one.
        if (status().state == PlayerState::playing && !m_panels.holdControls() && m_openLists == 0 &&
            m_controlsVisible) {
            m_controlsVisible = false;
            rebuild();
        }
    });
}

bool WinPlayerScreen::routeIsCurrent() const {
    if (m_args.routeOnTop)
        return m_args.routeOnTop();
    return !m_view || shellIsTopmost(m_view);
}

void WinPlayerScreen::pointerMoved(double x, double y) {
    const std::pair<double, double> at{x, y};
    // A hover event at the same place is not a movement, and must not bring the controls back or
    // prolong their stay.
    if (m_lastHover == at)
        return;
    m_lastHover = at;
    poke();
}

// ---------------------------------------------------------------- subtitle lift

int WinPlayerScreen::subtitleLift() const {
    if (!controlsShown() || !(m_playerHeight > 0) || !(m_bottomBarHeight > 0))
        return 0;
    // The bar's share of the player's height in whole percent, rounded up so the subtitles clear
    // it: 96 of 1080 is 8.9 and gives 9. It is capped at half the height.
    return std::clamp(int(std::ceil(100 * m_bottomBarHeight / m_playerHeight)), 0, 50);
}

void WinPlayerScreen::measureBottomBar(double barHeight, double playerHeight) {
    m_bottomBarHeight = barHeight;
    m_playerHeight = playerHeight;
    applySubtitleLift();
}

void WinPlayerScreen::applySubtitleLift() {
    const int wanted = subtitleLift();
    // rebuild() comes through here often, so the engine is called only when the wanted lift
    // differs from the one last asked for.
    if (!m_engine || wanted == m_askedLift)
        return;
    m_askedLift = wanted;
    runWinPlayerCall(m_engine->setSubtitleLift(wanted));
}

void WinPlayerScreen::rebuild() {
    // Goes out first, so the view can show or hide its controls before the focus is placed among
    // them.
    emit changed();
    applySubtitleLift();
    if (remote())
        m_focus.settle();
    else if (!controlsShown() && m_focus.focused())
        // A control hidden with the bars holds no focus a reader could find: the player's
        // named holder takes it, and the next Tab brings the controls back.
        m_focus.focusHome();
}

PlayerGestureSettings WinPlayerScreen::gestures() const {
    if (ProviderContainer* found = container()) {
        // A failing read of the provider must not break playback control, so it falls through to
        // the request's own settings.
        try {
            return found->read(playerGestureSettingsProvider);
        } catch (...) {
            // The request's own settings below.
        }
    }
    return shownRequest().gestures;
}

ProviderContainer* WinPlayerScreen::container() const {
    if (m_args.container)
        return m_args.container;
    return m_view ? ScreenContext::of(m_view).container() : nullptr;
}

// ---------------------------------------------------------------- buffer wait

void WinPlayerScreen::startBufferWait() {
    cancelTimer(m_bufferTimer);
    m_bufferWaiting = true;
    m_panels.closeNetwork();
    if (m_engine)
        runWinPlayerCall(m_engine->pause());
    // The longest the viewer waits: after 120 seconds playback goes on however little was
    // buffered. checkBufferWait() ends the wait earlier once the target is reached.
    startOnce(m_bufferTimer, std::chrono::seconds(120), [this] { endBufferWait(); });
    rebuild();
}

void WinPlayerScreen::endBufferWait() {
    if (!m_bufferWaiting)
        return;
    m_bufferWaiting = false;
    cancelTimer(m_bufferTimer);
    // Only a paused engine is resumed; one that has stopped or failed in the meantime is left
    // alone.
    if (m_engine && status().state == PlayerState::paused)
        runWinPlayerCall(m_engine->resume());
    rebuild();
}

QString WinPlayerScreen::bufferWaitText() const {
    const double buffered = status().stats ? status().stats->bufferedSec : 0;
    // Clamped so that a buffer beyond the target does not count past it; below the target, 45.6
    // seconds reads as 46.
    const int shown = int(std::lround(std::clamp(buffered, 0.0, bufferWaitTargetSec)));
    return QStringLiteral("Đang đệm trước để xem mượt · %1/120 giây").arg(shown);
}

// ---------------------------------------------------------------- fullscreen and exit

void WinPlayerScreen::toggleFullscreen() {
    closeBarMenu();
    // Where the player can be minimised, the fullscreen button does that instead, and minimize()
    // leaves fullscreen if need be.
    if (m_args.onMinimize) {
        minimize();
        return;
    }
    m_fullscreen = !m_fullscreen;
    rebuild();
    spawnDetached(m_fullscreen ? m_args.fullscreen->enter() : m_args.fullscreen->exit());
}

void WinPlayerScreen::exitFullscreen() {
    if (!m_fullscreen)
        return;
    m_fullscreen = false;
    rebuild();
    spawnDetached(m_args.fullscreen->exit());
}

void WinPlayerScreen::minimize() {
    exitFullscreen();
    if (m_args.onMinimize)
        m_args.onMinimize();
}

void WinPlayerScreen::back() {
    if (m_args.onMinimize)
        minimize();
    else
        exit();
}

void WinPlayerScreen::exit() {
    // A second press while the engine is still closing must not close it, or leave the route,
    // twice.
    if (m_exiting)
        return;
    m_exiting = true;
    // Kept before the flag is cleared below, since the exit flow needs to know whether there is a
    // fullscreen to leave.
    const bool leaveFullscreen = m_fullscreen;
    if (m_fullscreen) {
        m_fullscreen = false;
        rebuild();
    }
    QPointer<WinPlayerScreen> self(this);
    spawn(
        winPlayerExitFlow(self, m_engine, m_args.fullscreen, leaveFullscreen),
        [self] {
            if (!self)
                return;
            // The callback may destroy this screen, so nothing is read from it afterwards. Without
            // a callback the route is popped, provided there is one beneath it.
            if (self->m_args.onExit) {
                self->m_args.onExit();
                return;
            }
            if (Router* router = self->m_view ? ScreenContext::of(self->m_view).router() : nullptr;
                router && router->canPop())
                router->pop();
        },
        logWinPlayerFailure);
}

void WinPlayerScreen::pressOverlayButton(const QString& key) {
    if (key == QLatin1String("exit")) {
        exit();
    } else if (key == QLatin1String("retry")) {
        if (m_engine)
            runWinPlayerCall(m_engine->replaceUrl(shownRequest().url, status().positionSec));
    } else if (key == QLatin1String("switch")) {
        if (m_args.onSwitchAfterError)
            m_args.onSwitchAfterError();
    }
}

}  // namespace kx
