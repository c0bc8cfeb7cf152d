/*
 * Runs the player screen's logic between the engine, the Qt Quick view and the host's callbacks.
 * Engine status arrives in onStatus, which updates the network reading, the buffer wait and the
 * resume notice, then signals the view: changed for layout and labels, timeChanged for
 * position-bound values. Keys, remote, pointer and buttons end in detached engine calls or in
 * callbacks from the args. Visible state passes through rebuild, which also refreshes the subtitle
 * lift and the remote's focus. Getters compute from the current status, so the view has to reread
 * them after a signal.
 */
#include "features/player/win_player_screen.h"

#include "core/layout/current_layout.h"
#include "core/netquality/net_advice.h"
#include "core/player/player_engine.h"
#include "core/player/player_gesture_settings.h"
#include "core/player/session_clock.h"
#include "core/player/skip_intro_rules.h"
#include "core/player/subtitle_style_controller.h"
#include "data/format.h"
#include "features/account/settings/app_settings.h"
#include "features/network/net_detail_panel_state.h"
#include "features/player/player_card_rules.h"
#include "features/player/resume_notice_memory.h"
#include "features/player/thumbnail_track_loader.h"
#include "features/player/tu_luyen_bar_state.h"
#include "features/player/up_next_controller.h"
#include "features/player/win_player_remote.h"
#include "features/player/window_fullscreen.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/fill_host.h"
#include "ui/kiem_geometry.h"
#include "ui/nav/desktop_search_shortcut.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroFuture>
#include <QKeyEvent>
#include <QPromise>
#include <QQuickWindow>
#include <QTimer>

#include <cmath>

namespace kx {

namespace {

constexpr double winPlayerKiemHeight = 22;
constexpr double winPlayerPreviewWidth = 192;
// The first entry has to stay the normal speed: speedIndex answers 0 for a rate it does not find
// here.
const double winPlayerRates[] = {1, 1.25, 1.5, 2};

void logWinPlayerFailure(std::exception_ptr error) {
    logThrottled(QStringLiteral("player.screen"), QStringLiteral("Lệnh trình phát lỗi: ") + describeException(error));
}

// Engine calls are not awaited; their failures show through the status.
void runWinPlayerCall(QCoro::Task<> task) {
    spawn(std::move(task), [] {}, logWinPlayerFailure);
}

// Fixed decimals with a comma in place of the point, as Vietnamese text writes them: 1.25 with two
// decimals gives "1,25".
QString winPlayerDecimal(double value, int decimals) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The style once the subtitle style has loaded (the default when it failed).
QCoro::Task<SubtitleStyle> winPlayerLoadedStyle(ProviderContainer* container) {
    // Waits without polling: a listener finishes a promise as soon as a value arrives that is no
    // longer loading. If the style has already settled, the whole block is skipped.
    if (container->read(subtitleStyleProvider).isLoading()) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> settled = promise->future();
        // The subscription is a named local so that it stays in scope across the co_await; the
        // listener must still be registered when the value settles.
        ProviderSubscription watch = container->listen(subtitleStyleProvider, [promise](const auto& value) {
            // More values may come before the coroutine resumes; the check lets the first settled
            // one finish the promise and ignores the rest.
            if (!value.isLoading() && !promise->future().isFinished())
                promise->finish();
        });
        co_await std::move(settled);
    }
    co_return currentSubtitleStyle(container->read(subtitleStyleProvider));
}

// Reads the saved style, saves the stepped one, and hands it back; one at a time.
QCoro::Task<std::optional<SubtitleStyle>> winPlayerApplyShortcut(SerialQueue queue, ProviderContainer* container,
                                                                 int key) {
    // The turn is not read again but lives to the end of the coroutine. Quick presses therefore
    // line up, and the second reads what the first has saved: an offset of 0 goes to 0.1 and then
    // to 0.2, not to 0.1 twice.
    auto acquiring = queue.acquire();
    SerialQueue::Turn turn = co_await std::move(acquiring);
    auto loading = winPlayerLoadedStyle(container);
    const SubtitleStyle current = co_await std::move(loading);
    // A key that is no subtitle shortcut ends here with nothing saved.
    const std::optional<SubtitleStyle> next = subtitleStyleForShortcut(current, key);
    if (!next)
        co_return std::nullopt;
    auto saving = container->notifier(subtitleStyleProvider).set(*next);
    co_await std::move(saving);
    co_return next;
}

// Closes the engine first and leaves full screen after it. A failing close is logged and
// swallowed, so it cannot keep the window in full screen or stop the caller's own exit step.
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

// ---------------------------------------------------------------- pure rules

std::optional<double> seekDeltaForKey(int key, int seekStepSec) {
    // The arrows jump a fixed 10 seconds, J and L the step from the gesture settings. nullopt
    // tells handleKey to try its next group of keys.
    switch (key) {
    case Qt::Key_Left: return -10.0;
    case Qt::Key_Right: return 10.0;
    case Qt::Key_J: return -double(seekStepSec);
    case Qt::Key_L: return double(seekStepSec);
    default: return std::nullopt;
    }
}

// End stops one second short, so a film of 3600 s goes to 3599, and one of a second or less goes
// to 0. Without a known duration End has no target; the negated comparison turns away NaN along
// with 0.
std::optional<double> seekTargetForKey(int key, double durationSec) {
    if (key == Qt::Key_Home)
        return 0.0;
    if (key != Qt::Key_End || !(durationSec > 0))
        return std::nullopt;
    return durationSec > 1 ? durationSec - 1 : 0.0;
}

std::optional<int> volumeStepsForKey(int key) {
    if (key == Qt::Key_Up)
        return 1;
    if (key == Qt::Key_Down)
        return -1;
    return std::nullopt;
}

// One step is 5 points on a scale of 0 to 100, held at the ends: 98 and one step up gives 100, 3
// and one step down gives 0.
double volumeAfterSteps(int steps, double volume) {
    return std::clamp(volume + 5.0 * steps, 0.0, 100.0);
}

// Steps start from the normalized style: 0.1 s for the brackets, 2 for the font size. nullopt
// means that the key is no shortcut. A step that changes nothing still returns a style, so the
// caller has a value to show.
std::optional<SubtitleStyle> subtitleStyleForShortcut(const SubtitleStyle& style, int key) {
    const SubtitleStyle base = style.normalized();
    SubtitleStyleChanges changes;
    switch (key) {
    case Qt::Key_BracketLeft: changes.timeOffsetSec = base.timeOffsetSec - 0.1; break;
    case Qt::Key_BracketRight: changes.timeOffsetSec = base.timeOffsetSec + 0.1; break;
    // Equal and Plus share a case, so enlarging works with and without Shift on keyboards that
    // have both signs on one key.
    case Qt::Key_Equal:
    case Qt::Key_Plus: changes.fontSize = base.fontSize + 2; break;
    case Qt::Key_Minus: changes.fontSize = base.fontSize - 2; break;
    default: return std::nullopt;
    }
    const SubtitleStyle next = base.copyWith(changes);
    return next == base ? base : next;
}

QString subtitleShortcutLabel(int key, const SubtitleStyle& style) {
    if (key != Qt::Key_BracketLeft && key != Qt::Key_BracketRight)
        return QStringLiteral("Cỡ chữ ") + QString::number(qRound(style.fontSize));
    // Rounding to whole hundredths first keeps floating-point residue out of the text:
    // 0.30000000000000004 becomes 30 and prints as "0,3", while 0.25 becomes 25 and needs two
    // decimals, "0,25". An offset that rounds to 0 gets no sign.
    const qint64 hundredths = qRound64(std::abs(style.timeOffsetSec) * 100);
    const QString sign = hundredths == 0 ? QString() : style.timeOffsetSec > 0 ? QStringLiteral("+") : QStringLiteral("−");
    const QString value = winPlayerDecimal(hundredths / 100.0, hundredths % 10 != 0 ? 2 : 1);
    return QStringLiteral("Lệch phụ đề ") + sign + value + QStringLiteral(" giây");
}

QString winPlayerHintText(int seekStepSec) {
    return QStringLiteral("Phím tắt: Space tạm dừng · ← → tua 10 giây · J L tua ") + QString::number(seekStepSec) +
           QStringLiteral(" giây · ↑ ↓ âm lượng · A đổi âm thanh · S bật/tắt phụ đề · M tắt tiếng · N tập kế · "
                          "P tập trước · Home/End về đầu/cuối · F toàn màn hình · Esc thoát toàn màn hình");
}

// ---------------------------------------------------------------- lifecycle

WinPlayerScreen::WinPlayerScreen(WinPlayerScreenArgs args, QObject* parent)
    : QObject(parent), m_args(std::move(args)) {
    if (!m_args.clock)
        m_args.clock = std::make_shared<SystemSessionClock>();
    if (!m_args.fullscreen)
        m_args.fullscreen = std::make_shared<NoopWindowFullscreen>();
    m_netPanel = new NetDetailPanelState(this);
    m_tuLuyen = new TuLuyenBarState(m_args.clock, this);
    // setEngine and the track call inside it write to both helper objects, so those must exist by
    // now.
    setEngine(m_args.engine);  // tracks the first status
    checkResumeNotice();
    // Without autoOpen the engine is taken as it is, with whatever it already plays.
    if (m_args.autoOpen && m_engine)
        runWinPlayerCall(m_engine->open(m_args.request));
    if (m_args.startFullscreen) {
        m_fullscreen = true;
        spawnDetached(m_args.fullscreen->enter());
    }
    scheduleHide();
    m_lastLook = status();
}

// Cuts off what could still call back into the screen. The alive flag goes down first, because
// timer callbacks check it before they touch a member; the timers, the key watch and the
// connections follow.
WinPlayerScreen::~WinPlayerScreen() {
    *m_alive = false;
    for (auto* timer : {&m_hideTimer, &m_bufferTimer, &m_flashTimer, &m_volumeTimer, &m_resumeTimer})
        cancelTimer(*timer);
    // A subtitle change still waiting for its delay is reported now. Otherwise leaving the player
    // right after a shortcut would lose the notification.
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
    if (m_fullscreen)
        spawnDetached(m_args.fullscreen->exit());
    // The engine outlives the screen (the title page's frame plays on): its subtitles
    // go back down.
    if (m_askedLift != 0 && m_engine)
        runWinPlayerCall(m_engine->setSubtitleLift(0));
}

// Keeps the key watch on the view's window, both when the view is replaced and when the same view
// moves to another window. A null view ends the watch.
void WinPlayerScreen::setView(QQuickItem* view) {
    if (view == m_view)
        return;
    QObject::disconnect(m_windowConnection);
    m_view = view;
    m_keys.watch(view ? view->window() : nullptr);
    if (view)
        m_windowConnection = connect(view, &QQuickItem::windowChanged, this,
                                     [this](QQuickWindow* window) { m_keys.watch(window); });
    emit viewChanged();
}

// Takes over new callbacks, labels, episodes and variants, but keeps what the screen was built
// with, such as the engine, the clock, the first request and the container. A different engine has
// to come through setEngine, which also moves the status connection.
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

// Cuts the old status connection before making the new one, so a former engine no longer reaches
// onStatus. track runs even when the engine is unchanged.
void WinPlayerScreen::setEngine(DesktopPlayerEngine* engine) {
    if (engine != m_engine) {
        QObject::disconnect(m_statusConnection);
        m_engine = engine;
        m_args.engine = engine;
        if (engine)
            m_statusConnection = connect(engine, &DesktopPlayerEngine::statusChanged, this, &WinPlayerScreen::onStatus);
        m_tuLuyen->setSource(engine);
    }
    track();
}

// Without an engine a shared default status is returned, so the getters work before one is set and
// after it is gone.
const DesktopPlayerStatus& WinPlayerScreen::status() const {
    static const DesktopPlayerStatus noStatus;
    return m_engine ? m_engine->status() : noStatus;
}

// The engine's own request goes first, since updateArgs never replaces the one in the args: that
// stays the request the screen was created with, even when the engine has moved on to another
// episode.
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

// Places the picture once; while m_video is set, later calls do nothing. Three ways are tried in
// order: the host's placement callback, the video item from the args, and an item built by the
// engine.
void WinPlayerScreen::attachVideo(QQuickItem* host) {
    if (!host || m_video || !m_engine)
        return;
    if (m_args.placeVideo) {
        m_args.placeVideo(host);
        m_video = host;
        return;
    }
    QQuickItem* video = m_args.video ? m_args.video.data() : m_engine->buildVideo();
    if (!video)
        return;
    m_video = video;
    fillHostWith(host, video);
}

// Gives the video item up so that it can be shown elsewhere. The answer is null when placeVideo
// did the placing, because m_video is then the host item and not the picture.
QQuickItem* WinPlayerScreen::releaseVideo() {
    if (m_args.placeVideo || !m_video)
        return nullptr;
    QQuickItem* video = m_video;
    // Connections from the old host to the item are dropped; left in place, they would go on
    // acting on an item that now belongs elsewhere.
    if (QQuickItem* host = video->parentItem())
        disconnect(host, nullptr, video, nullptr);
    m_video = nullptr;
    return video;
}

// ---------------------------------------------------------------- status

void WinPlayerScreen::onStatus() {
    track();
    checkBufferWait();
    checkResumeNotice();
    // Position ticks change only the time-bound values; the rest rebinds when its part of
    // the status changed.
    DesktopPlayerStatus look = status();
    // With the position, the buffer end and the stats blanked, two statuses that differ just in a
    // tick, say 61.0 s and 61.5 s, compare equal and cause no rebuild here.
    look.positionSec = 0;
    look.bufferedToSec = 0;
    look.stats.reset();
    if (look != m_lastLook) {
        m_lastLook = std::move(look);
        rebuild();
    }
    emit timeChanged();
}

// A bitrate given by the host counts before the one the engine reports; 0 or less means that none
// was given.
double WinPlayerScreen::bitrate() const {
    return m_args.bitrateKbps > 0 ? m_args.bitrateKbps : status().sourceBitrateKbps;
}

// Keeps one quality tracker for each movie and episode. A new bitrate within the same episode
// adjusts the running tracker. A new key starts a fresh one and forgets the last stats and the
// reading, so measurements of two episodes do not mix.
void WinPlayerScreen::track() {
    const PlaybackRequest& request = shownRequest();
    const QString key = request.movieId + QLatin1Char('/') + request.episodeId;
    if (m_tracker && m_trackingKey == key) {
        if (m_tracker->bitrateKbps() != bitrate())
            m_tracker->setBitrate(bitrate());
    } else {
        m_trackingKey = key;
        m_tracker = std::make_unique<NetworkQualityTracker>(bitrate());
        m_lastStats.reset();
        m_reading.reset();
    }
    const std::optional<PlayerStats>& stats = status().stats;
    // The same stats can come along again with an unrelated status change; the comparison keeps
    // one measurement from being added twice.
    if (stats && stats != m_lastStats) {
        m_lastStats = stats;
        const bool hadReading = m_reading.has_value();
        // The green used without an earlier reading has no effect: hadReading already forces the
        // rebuild below in that case.
        const NetLevel before = m_reading ? m_reading->level : NetLevel::green;
        m_reading = m_tracker->add(*stats, m_args.clock->now());
        NetAdvice advice = buildNetAdvice(bool(m_args.onDownload), bool(m_args.onLighter), m_reading->level,
                                          m_args.netKind, request.variant.isEmpty() ? QStringLiteral("này") : request.variant);
        // buildNetAdvice is told whether download and a lighter variant are possible, but not
        // whether a speed test is, so that hint is taken out here when no callback would answer
        // it.
        if (!m_args.onSpeedTest)
            advice.hints.removeIf([](const NetHint& hint) { return hint.kind == NetHintKind::speedTest; });
        QPointer<WinPlayerScreen> self(this);
        m_netPanel->show(*m_reading, advice, m_args.netKind,
                         [self](NetHintKind kind) {
                             if (self)
                                 self->pressNetHint(int(kind));
                         },
                         QStringLiteral("Máy chủ: ") + m_args.sourceLabel);
        // The panel receives each new reading, while the whole view is rebuilt just for the first
        // one and for a changed level.
        if (!hadReading || before != m_reading->level)
            rebuild();
    }
    loadThumbnails(request);
}

// Loads the cues once for a track address. The address is stored before the load starts, so
// repeated calls from track return early and a late answer can be matched against it. A failed
// load leaves the cues empty, which keeps the seek preview hidden.
void WinPlayerScreen::loadThumbnails(const PlaybackRequest& request) {
    const std::optional<QString> url =
        request.thumbnails ? std::optional<QString>(request.thumbnails->vtt) : std::nullopt;
    if (url == m_thumbnailUrl)
        return;
    m_thumbnailUrl = url;
    m_cues.clear();
    if (!request.thumbnails || !m_args.thumbnailLoader)
        return;
    QPointer<WinPlayerScreen> self(this);
    spawn(
        m_args.thumbnailLoader->load(*request.thumbnails, request.headers),
        [self, url](QList<ThumbnailCue> cues) {
            // A late answer for an earlier track is dropped.
            if (!self || self->m_thumbnailUrl != url)
                return;
            self->m_cues = std::move(cues);
            emit self->timeChanged();
        },
        [](std::exception_ptr) {});
}

void WinPlayerScreen::checkResumeNotice() {
    const DesktopPlayerStatus& current = status();
    std::optional<PlaybackRequest> request = current.request;
    // Until the engine reports a request, the one in the args stands in, but only with autoOpen,
    // because then this screen is the one opening it.
    if (!request && m_args.autoOpen)
        request = m_args.request;
    if (!request || !m_engine)
        return;
    const std::optional<qint64> second = claimResumeNotice(m_engine, request);
    if (!second)
        return;
    m_resumeSec = second;
    // A newer notice restarts the timer, so it gets its own full 6 seconds instead of the rest of
    // the earlier one's.
    startOnce(m_resumeTimer, std::chrono::seconds(6), [this] {
        m_resumeSec.reset();
        rebuild();
    });
    rebuild();
}

// Checks a running wait against each new status. Playback ends it without a resume call, while
// enough buffered seconds end it through endBufferWait, which resumes. Missing stats count as 0 s
// buffered.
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
    const double buffered = current.stats ? current.stats->bufferedSec : 0;
    if (buffered >= bufferWaitTargetSec)
        endBufferWait();
}

// ---------------------------------------------------------------- timers

void WinPlayerScreen::cancelTimer(std::unique_ptr<SessionTimer>& slot) {
    if (slot)
        slot->cancel();
}

// Makes a one-shot delay out of the clock's periodic timer. A timer already in the slot is
// cancelled first, so starting again restarts the delay. The callback keeps the slot's address,
// which is why the slots are members of the screen, and checks the alive flag before using it.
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

// Counts as viewer activity: brings the controls up and starts the hide delay anew. When they are
// already up the rebuild is skipped, so a stream of pointer moves stays cheap.
void WinPlayerScreen::poke() {
    if (!m_controlsVisible) {
        m_controlsVisible = true;
        rebuild();
    }
    scheduleHide();
}

void WinPlayerScreen::scheduleHide() {
    startOnce(m_hideTimer, m_args.hideAfter, [this] {
        // Still opening or buffering (or a menu over the route): hide once it plays, not never.
        if (const PlayerState state = status().state;
            !routeIsCurrent() || state == PlayerState::opening || state == PlayerState::buffering) {
            scheduleHide();
            return;
        }
        // While the film is paused, or a panel or the bar menu is open, the fired timer leaves the
        // controls up; the next poke starts it again.
        if (status().state == PlayerState::playing && !m_networkPanelOpen && !m_subtitlePanelOpen &&
            !m_barMenuOpen && m_controlsVisible) {
            m_controlsVisible = false;
            rebuild();
        }
    });
}

// The host's own check goes first. Without one, a screen that has no view yet counts as being on
// top.
bool WinPlayerScreen::routeIsCurrent() const {
    if (m_args.routeOnTop)
        return m_args.routeOnTop();
    return !m_view || shellIsTopmost(m_view);
}

// Hover events can repeat while the pointer rests, for instance when the scene under it changes.
// An unchanged position must not bring hidden controls back.
void WinPlayerScreen::pointerMoved(double x, double y) {
    const std::pair<double, double> at{x, y};
    if (m_lastHover == at)
        return;
    m_lastHover = at;
    poke();
}

// ---------------------------------------------------------------- keys

bool WinPlayerScreen::eventFilter(QObject* watched, QEvent* event) {
    // Keys count only from the window that holds the view at this moment; anything else passes
    // through untouched.
    if (!m_view || watched != m_view->window())
        return false;
    if (event->type() == QEvent::KeyRelease) {
        // The release of an OK the remote handled is not the focused control's: a list
        // that OK opened would take it as its choice and close at once.
        auto* release = static_cast<QKeyEvent*>(event);
        // A held key can send releases marked as auto-repeat. They leave m_heldOk set, so that the
        // real release is still recognised.
        if (m_heldOk && release->key() == *m_heldOk && !release->isAutoRepeat()) {
            m_heldOk.reset();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    return handleKey(*static_cast<QKeyEvent*>(event));
}

bool WinPlayerScreen::blocksFocusKey(int key) const {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Offers the key in a fixed order: an open list or popup, the pending next episode, the remote's
// keys, then the keyboard shortcuts. The first taker wins, and true makes the event filter swallow
// the event. A shortcut that was handled also shows the controls.
bool WinPlayerScreen::handleKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || !routeIsCurrent())
        return false;
    const int key = event.key();
    const bool repeat = event.isAutoRepeat();
    const bool isRemote = remote();
    // A drop-down list that is open, or a popup over the player, takes its own keys.
    if (isRemote && (remoteListOpen(remoteFocused()) || (m_view->window() && remoteInPopup(m_view->window()->activeFocusItem()))))
        return false;
    // Auto-repeat is left out, so a key still held from before neither starts nor cancels the next
    // episode.
    if (m_args.upNext && m_args.upNext->isPending() && !repeat) {
        // With a control focused, OK is that control's.
        const bool ok = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
        if (ok && !(isRemote && controlsShown() && remoteFocused())) {
            m_args.upNext->playNow();
            return true;
        }
        if (key == Qt::Key_Escape || (isRemote && key == Qt::Key_Back)) {
            m_args.upNext->cancel();
            poke();
            return true;
        }
    }
    if (isRemote) {
        // nullopt means the remote has no use for this key, and it goes on to the shortcuts below.
        if (const std::optional<bool> done = remoteKey(key, repeat))
            return *done;
    }
    DesktopPlayerEngine* player = engine();
    const DesktopPlayerStatus& current = status();
    bool handled = false;
    // Toggles ignore auto-repeat, or a held key would flip them back and forth. Seeking and volume
    // accept it, so holding the key keeps moving.
    if (key == Qt::Key_Space) {
        if (!repeat && player) {
            runWinPlayerCall(player->playOrPause());
            handled = true;
        }
    } else if (const auto delta = seekDeltaForKey(key, gestures().seekStepSec())) {
        if (player) {
            runWinPlayerCall(player->seekBy(*delta));
            handled = true;
        }
    } else if (key == Qt::Key_Home || key == Qt::Key_End) {
        if (const auto target = seekTargetForKey(key, current.durationSec); target && player) {
            runWinPlayerCall(player->seekTo(*target));
            handled = true;
        }
    } else if (const auto steps = volumeStepsForKey(key)) {
        stepVolume(*steps);
        handled = true;
    } else if (key == Qt::Key_N) {
        if (!repeat && m_args.nextEpisodeTitle && m_args.onNext) {
            m_args.onNext();
            handled = true;
        }
    } else if (key == Qt::Key_P) {
        // With no earlier episode to go to, the key stays unhandled and the controls are not
        // brought up.
        if (!repeat && m_args.onEpisode) {
            if (const auto previous =
                    previousEpisodeIdOf(m_args.episodes, m_args.currentEpisodeId.value_or(QString()))) {
                m_args.onEpisode(*previous);
                handled = true;
            }
        }
    } else if (key == Qt::Key_F) {
        if (!repeat) {
            toggleFullscreen();
            handled = true;
        }
    } else if (key == Qt::Key_Escape) {
        handled = !repeat && onEscape();
    } else if (key == Qt::Key_M) {
        if (!repeat && player) {
            runWinPlayerCall(player->setMuted(!current.muted));
            handled = true;
        }
    } else if (key == Qt::Key_A) {
        if (!repeat) {
            cycleAudio();
            handled = true;
        }
    } else if (key == Qt::Key_S) {
        if (!repeat) {
            // S counts as handled even when the film has no subtitles, so the press still brings
            // up the controls.
            if (current.hasSubtitles && player)
                runWinPlayerCall(player->setSubtitlesEnabled(!current.subtitlesEnabled));
            handled = true;
        }
    } else {
        handled = subtitleShortcut(key);
    }
    if (handled)
        poke();
    return handled;
}

// Undoes one thing for each press. The bar menu, the episode panel and the subtitle panel come
// first, in that order; after them the minimise callback goes before plainly leaving full screen.
// false means that nothing was undone and the key stays free for others.
bool WinPlayerScreen::onEscape() {
    if (m_barMenuOpen) {
        closeBarMenu();
    } else if (m_episodePanelOpen) {
        closeEpisodePanel();
    } else if (m_subtitlePanelOpen) {
        closeSubPanel();
    } else if (m_args.onMinimize) {
        minimize();
    } else if (m_fullscreen) {
        exitFullscreen();
    } else if (m_networkPanelOpen) {
        m_networkPanelOpen = false;
        rebuild();
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- remote

bool WinPlayerScreen::remote() const {
    // Remote handling follows the view's TV layout, not a connected device; without a view it is
    // off.
    return m_view && kxLayoutOf(m_view) == AppLayout::tv;
}

// home holds the focus while no control is marked. The rows must come from top to bottom, because
// remoteArrow moves up and down by their index. Entries that are not items are skipped.
void WinPlayerScreen::attachRemote(QQuickItem* home, const QVariantList& rows) {
    m_focusHome = home;
    m_focusRows.clear();
    for (const QVariant& row : rows) {
        if (auto* item = row.value<QQuickItem*>())
            m_focusRows.append(item);
    }
    // The controls show at first: one of them is marked once the view has taken focus.
    QPointer<WinPlayerScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->rebuild();
    });
}

// Null means that no control is marked: there is no focus item, it is the home item, it lies
// outside the view, or no item from it up to the view is a tab stop.
QQuickItem* WinPlayerScreen::remoteFocused() const {
    QQuickWindow* window = m_view ? m_view->window() : nullptr;
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || focused == m_focusHome || !remoteIsInside(focused, m_view))
        return nullptr;
    // The control holding the focus, also when one of its parts has it.
    for (QQuickItem* item = focused; item && item != m_view; item = item->parentItem()) {
        if (item->activeFocusOnTab())
            return item;
    }
    return nullptr;
}

QQuickItem* WinPlayerScreen::namedUnderView(const QString& name) const {
    return remoteNamedUnder(m_view, name);
}

// The order decides when several flags are set: the episode panel goes before the subtitle panel,
// then the bar menu and the network panel. The names have to match those in the view; after a
// rename there, the remote could no longer find the panel.
QQuickItem* WinPlayerScreen::openPanel() const {
    if (m_episodePanelOpen)
        return namedUnderView(QStringLiteral("episode-panel"));
    if (m_subtitlePanelOpen)
        return namedUnderView(QStringLiteral("subtitle-panel"));
    if (m_barMenuOpen)
        return namedUnderView(QStringLiteral("bar-menu"));
    if (showNetworkPanel())
        return namedUnderView(QStringLiteral("network-panel"));
    return nullptr;
}

void WinPlayerScreen::remoteFocusHome() {
    if (m_focusHome)
        m_focusHome->forceActiveFocus(Qt::OtherFocusReason);
}

// Where the focus lands when the controls come up: the centre card's first button while
// one shows (an error, a stop), else play/pause.
void WinPlayerScreen::remoteFocusDefault() {
    if (QQuickItem* panel = openPanel()) {
        // The playing episode's row is preferred in the episode list. If it is missing or cannot
        // take focus, the first stop is used; value(0) gives null instead of failing when there
        // are no stops.
        const QList<QQuickItem*> stops = remoteFocusColumn(panel);
        QQuickItem* current = nullptr;
        if (m_episodePanelOpen && m_args.currentEpisodeId)
            current = namedUnderView(QStringLiteral("episode-panel-") + *m_args.currentEpisodeId);
        remoteFocus(current && stops.contains(current) ? current : stops.value(0));
        return;
    }
    if (QQuickItem* card = namedUnderView(QStringLiteral("center-card")); card && card->isVisible()) {
        if (const QList<QQuickItem*> stops = remoteFocusStops(card); !stops.isEmpty()) {
            remoteFocus(stops.first());
            return;
        }
    }
    // With no centre card to answer, the button that starts the pending episode goes before
    // play/pause.
    if (QQuickItem* playNow = namedUnderView(QStringLiteral("up-next-play-now")); playNow && playNow->isVisible()) {
        remoteFocus(playNow);
        return;
    }
    if (QQuickItem* play = namedUnderView(QStringLiteral("play-pause")); play && play->isVisible()) {
        remoteFocus(play);
        return;
    }
    // Last resort when play/pause is missing or hidden: the first control of the first row that
    // has one.
    for (const QPointer<QQuickItem>& row : std::as_const(m_focusRows)) {
        if (const QList<QQuickItem*> stops = remoteFocusStops(row); !stops.isEmpty()) {
            remoteFocus(stops.first());
            return;
        }
    }
}

// After a panel opened or closed: into the panel, or back to the control it came from.
void WinPlayerScreen::remoteAfterPanelChange(int attempt) {
    if (!remote())
        return;
    QPointer<WinPlayerScreen> self(this);
    // Once the view has laid the panel out; the episode list makes its rows a frame or
    // two later, so the current one is waited for a little.
    QTimer::singleShot(attempt == 0 ? 0 : 16, this, [self, attempt] {
        if (!self)
            return;
        if (self->openPanel()) {
            // The current episode's row is looked up again on each attempt. With 16 ms between
            // attempts and at most 20 repeats, the wait ends after about 320 ms, and the focus
            // then goes to the panel's first stop if the row is still missing.
            const bool rowDue = self->m_episodePanelOpen && self->m_args.currentEpisodeId &&
                                !self->namedUnderView(QStringLiteral("episode-panel-") + *self->m_args.currentEpisodeId);
            if (rowDue && attempt < 20) {
                self->remoteAfterPanelChange(attempt + 1);
                return;
            }
            self->remoteFocusDefault();
        } else if (self->m_focusBeforePanel && self->m_focusBeforePanel->isVisible()) {
            // remoteKey noted this control when OK was pressed with no panel open, so closing the
            // panel returns to the button that opened it.
            remoteFocus(self->m_focusBeforePanel);
        } else if (self->controlsShown()) {
            self->remoteFocusDefault();
        }
    });
}

// A returned value is handleKey's final answer; nullopt passes the key on to the shortcuts. A
// pressed OK is noted in m_heldOk before anything else, because eventFilter has to swallow its
// release whatever the press led to.
std::optional<bool> WinPlayerScreen::remoteKey(int key, bool repeat) {
    const bool ok = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
    if (ok)
        m_heldOk = key;
    const bool back = key == Qt::Key_Escape || key == Qt::Key_Back;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!ok && !back && !arrow)
        return std::nullopt;
    // A held Back acts once. Its repeats are swallowed, as one long press would otherwise close a
    // panel, hide the controls and leave the player in a row.
    if (back)
        return repeat || remoteBack();
    if (arrow)
        return remoteArrow(key, repeat);
    if (repeat)
        return true;
    // The first OK only shows the controls and marks one of them, so it never presses something
    // the viewer could not see.
    if (!controlsShown()) {
        poke();
        remoteFocusDefault();
        return true;
    }
    if (QQuickItem* focused = remoteFocused()) {
        // Comparing the panel before and after the press tells whether it opened or closed one.
        // The pressed control is remembered beforehand, because the focus may have moved by then.
        const bool hadPanel = openPanel() != nullptr;
        if (!hadPanel)
            m_focusBeforePanel = focused;
        poke();
        // The press can run a callback that destroys the screen, so the guarded pointer is checked
        // before members are used again.
        QPointer<WinPlayerScreen> self(this);
        remotePress(focused);
        if (self && hadPanel != (openPanel() != nullptr))
            remoteAfterPanelChange();
        return true;
    }
    // The controls show but none is marked: OK then works as play/pause and marks a control for
    // the next press.
    playOrPause();
    poke();
    remoteFocusDefault();
    return true;
}

// Back: an open panel closes, then the controls hide, then the player is left. Where the
// controls cannot hide (paused, an error), Back leaves at once.
bool WinPlayerScreen::remoteBack() {
    if (m_barMenuOpen || m_episodePanelOpen || m_subtitlePanelOpen || m_networkPanelOpen) {
        onEscape();
        poke();
        remoteAfterPanelChange();
        return true;
    }
    const DesktopPlayerStatus& current = status();
    if (controlsShown() && m_controlsVisible && current.state == PlayerState::playing && !current.error &&
        !current.stopMessage) {
        cancelTimer(m_hideTimer);
        m_controlsVisible = false;
        rebuild();
        remoteFocusHome();
        return true;
    }
    back();
    return true;
}

// Moves the mark over the rows given to attachRemote, after hidden controls and an open panel have
// been dealt with. false is returned in one case, left or right on a control inside a panel, which
// then receives the key itself.
bool WinPlayerScreen::remoteArrow(int key, bool repeat) {
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    if (!controlsShown()) {
        // Hidden controls: left and right seek, up and down bring the controls.
        if (horizontal) {
            if (DesktopPlayerEngine* player = engine())
                runWinPlayerCall(player->seekBy(forward ? 10 : -10));
            return true;
        }
        if (!repeat) {
            poke();
            remoteFocusDefault();
        }
        return true;
    }
    poke();
    QQuickItem* focused = remoteFocused();
    if (QQuickItem* panel = openPanel()) {
        // A panel is a column: up and down move in it, left and right are its controls'.
        if (horizontal && focused && remoteIsInside(focused, panel))
            return false;
        const QList<QQuickItem*> stops = remoteFocusColumn(panel);
        // A focus outside the panel is brought into it first. Inside, the clamp stops at both
        // ends: with 5 stops the index stays between 0 and 4, so down on the last one leaves the
        // mark there.
        const qsizetype at = focused ? stops.indexOf(focused) : -1;
        if (at < 0) {
            remoteFocusDefault();
        } else if (!horizontal) {
            remoteFocus(stops.value(std::clamp<qsizetype>(at + (forward ? 1 : -1), 0, stops.size() - 1)));
        }
        return true;
    }
    if (!focused) {
        remoteFocusDefault();
        return true;
    }
    // Rows without a focus stop are left out, so rowAt counts just the remaining ones and up or
    // down steps over an empty row.
    QList<QList<QQuickItem*>> rows;
    qsizetype rowAt = -1;
    for (const QPointer<QQuickItem>& row : std::as_const(m_focusRows)) {
        QList<QQuickItem*> stops = remoteFocusStops(row);
        if (stops.isEmpty())
            continue;
        if (stops.contains(focused))
            rowAt = rows.size();
        rows.append(std::move(stops));
    }
    // The marked control belongs to none of the rows, so it has no neighbour to move to and the
    // default takes over.
    if (rowAt < 0) {
        remoteFocusDefault();
        return true;
    }
    if (horizontal) {
        const QList<QQuickItem*>& row = rows.at(rowAt);
        // There is no wrap-around: right on the last control leaves the mark there, and the key is
        // still swallowed.
        const qsizetype at = row.indexOf(focused) + (forward ? 1 : -1);
        if (at >= 0 && at < row.size())
            remoteFocus(row.at(at));
        return true;
    }
    const qsizetype next = rowAt + (forward ? 1 : -1);
    if (next >= 0 && next < rows.size())
        remoteFocus(remoteNearestStop(rows.at(next), focused));
    return true;
}

// ---------------------------------------------------------------- subtitle lift

int WinPlayerScreen::subtitleLift() const {
    // Until the view has measured both heights the lift is 0, which also avoids dividing by zero.
    if (!controlsShown() || !(m_playerHeight > 0) || !(m_bottomBarHeight > 0))
        return 0;
    // The percentage of the player's height that the bar covers, rounded up so the text clears it:
    // a bar of 120 in a player of 1080 gives 11.1 and so 12. The result is held at 50.
    return std::clamp(int(std::ceil(100 * m_bottomBarHeight / m_playerHeight)), 0, 50);
}

void WinPlayerScreen::measureBottomBar(double barHeight, double playerHeight) {
    m_bottomBarHeight = barHeight;
    m_playerHeight = playerHeight;
    applySubtitleLift();
}

// rebuild runs often, so the engine is called just when the lift differs from the last one asked
// for. Hiding the controls brings the wanted lift back to 0.
void WinPlayerScreen::applySubtitleLift() {
    const int wanted = subtitleLift();
    if (!m_engine || wanted == m_askedLift)
        return;
    m_askedLift = wanted;
    runWinPlayerCall(m_engine->setSubtitleLift(wanted));
}

// Tells the view that something other than time has changed. The signal goes out first, so that
// the view's bindings can react before the lift and the remote's focus are worked out from what
// now shows.
void WinPlayerScreen::rebuild() {
    emit changed();
    applySubtitleLift();
    if (!remote())
        return;
    // Hidden controls keep no focus: it would mark what cannot be seen. Shown ones
    // always have one control marked.
    if (!controlsShown()) {
        if (remoteFocused())
            remoteFocusHome();
    } else if (QQuickWindow* window = m_view->window();
               window && window->activeFocusItem() == m_focusHome && m_focusHome) {
        remoteFocusDefault();
    }
}

// The saved gesture settings go first. Without a container, or when reading them throws, those
// carried by the shown request are used.
PlayerGestureSettings WinPlayerScreen::gestures() const {
    if (ProviderContainer* found = container()) {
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

// ---------------------------------------------------------------- subtitle shortcuts

bool WinPlayerScreen::subtitleShortcut(int key) {
    // The default style serves as a probe: it is enough to tell whether the key is a subtitle
    // shortcut, without waiting for the saved style.
    if (m_args.subtitleAdjustable != true || !subtitleStyleForShortcut(SubtitleStyle::defaults(), key))
        return false;
    ProviderContainer* found = container();
    if (!found)
        return false;
    QPointer<WinPlayerScreen> self(this);
    // The key is reported as handled at once while the saving runs on. The flash and the delayed
    // apply wait for the result, so the label shows the value that was stored.
    spawn(
        winPlayerApplyShortcut(m_subtitleQueue, found, key),
        [self, key](std::optional<SubtitleStyle> saved) {
            if (!self || !saved)
                return;
            self->showSubtitleFlash(subtitleShortcutLabel(key, *saved));
            // With the panel open nothing is scheduled, because closeSubPanel will call the same
            // callback.
            if (!self->m_subtitlePanelOpen)
                self->scheduleSubtitleApply();
        },
        [](std::exception_ptr error) {
            logThrottled(QStringLiteral("player.subtitle.shortcut"),
                         QStringLiteral("Phím tắt phụ đề lỗi: ") + describeException(error));
        });
    return true;
}

void WinPlayerScreen::showSubtitleFlash(const QString& text) {
    m_flashText = text;
    // A new text restarts the 1.5 s, so a run of presses keeps one flash on screen until shortly
    // after the last.
    startOnce(m_flashTimer, std::chrono::milliseconds(1500), [this] {
        m_flashText.reset();
        rebuild();
    });
    rebuild();
}

// Gathers a run of presses: the 800 ms start over with each, and the host is told once after the
// last. m_applyPending lets the destructor see that a notification is still owed.
void WinPlayerScreen::scheduleSubtitleApply() {
    m_applyPending = true;
    startOnce(m_applyTimer, std::chrono::milliseconds(800), [this] {
        m_applyPending = false;
        if (m_args.onSubtitlePanelClosed)
            m_args.onSubtitlePanelClosed();
    });
}

// ---------------------------------------------------------------- volume and audio

void WinPlayerScreen::stepVolume(int steps) {
    if (steps == 0 || !m_engine)
        return;
    const DesktopPlayerStatus& current = status();
    // Mute counts as 0 whatever volume lies behind it. One step up while muted at 70 gives 5, not
    // 75, so the sound returns quietly.
    const double next = volumeAfterSteps(steps, current.muted ? 0 : current.volume);
    if (current.muted)
        runWinPlayerCall(m_engine->setMuted(false));
    runWinPlayerCall(m_engine->setVolume(next));
    // The flash shows the volume that was asked for, since the engine's status may not have caught
    // up yet.
    m_volumeFlash = next;
    startOnce(m_volumeTimer, std::chrono::milliseconds(1200), [this] {
        m_volumeFlash.reset();
        rebuild();
    });
    rebuild();
}

void WinPlayerScreen::cycleAudio() {
    const DesktopPlayerStatus& current = status();
    if (const auto next = nextAudioTrack(current.audioTracks, current.audioTrackId); next && m_engine)
        runWinPlayerCall(m_engine->selectAudioTrack(next->id));
}

void WinPlayerScreen::wheel(double deltaY) {
    if (deltaY < 0)
        stepVolume(1);
    else if (deltaY > 0)
        stepVolume(-1);
    poke();
}

// ---------------------------------------------------------------- controls

void WinPlayerScreen::playOrPause() {
    if (m_engine)
        runWinPlayerCall(m_engine->playOrPause());
    poke();
}

void WinPlayerScreen::playNext() {
    // Closed here because the button may have been pressed in the menu, which should not stay open
    // over the next episode.
    closeBarMenu();
    if (m_args.onNext)
        m_args.onNext();
}

// A tap first closes what is open, the bar menu before the network panel, and does nothing else.
// In the phone layout a tap on hidden controls just shows them; otherwise it plays or pauses.
void WinPlayerScreen::videoTap(bool phoneLayout) {
    if (m_barMenuOpen) {
        closeBarMenu();
        return;
    }
    if (m_networkPanelOpen) {
        m_networkPanelOpen = false;
        rebuild();
        return;
    }
    if (phoneLayout && !controlsShown()) {
        poke();
        return;
    }
    playOrPause();
}

void WinPlayerScreen::videoDoubleTap() {
    toggleFullscreen();
}

void WinPlayerScreen::seekBy(double seconds) {
    if (m_engine)
        runWinPlayerCall(m_engine->seekBy(seconds));
}

void WinPlayerScreen::setVolume(double volume) {
    if (m_engine)
        runWinPlayerCall(m_engine->setVolume(volume));
}

void WinPlayerScreen::chooseQuality(int index) {
    // The index comes from the view and may be out of date after the list has changed, so both
    // ends are checked before it is used.
    if (index >= 0 && index < m_args.variants.size() && m_args.onVariant)
        m_args.onVariant(m_args.variants.at(index));
}

void WinPlayerScreen::chooseAudio(int index) {
    const auto& tracks = status().audioTracks;
    if (index >= 0 && index < tracks.size() && m_engine)
        runWinPlayerCall(m_engine->selectAudioTrack(tracks.at(index).id));
}

void WinPlayerScreen::setSubtitles(bool on) {
    if (m_engine)
        runWinPlayerCall(m_engine->setSubtitlesEnabled(on));
}

void WinPlayerScreen::chooseSpeed(int index) {
    if (index >= 0 && index < int(std::size(winPlayerRates)) && m_engine)
        runWinPlayerCall(m_engine->setRate(winPlayerRates[index]));
}

// An open subtitle panel keeps the controls up: controlsShown counts it, and the hide timer leaves
// them alone. Closing goes through closeSubPanel, so the host is told.
void WinPlayerScreen::toggleSubPanel() {
    if (m_subtitlePanelOpen) {
        closeSubPanel();
        return;
    }
    m_subtitlePanelOpen = true;
    m_networkPanelOpen = false;
    m_barMenuOpen = false;
    m_controlsVisible = true;
    rebuild();
}

// The early return makes the host's callback run once for a real closing, even though
// openEpisodePanel calls this without asking whether the panel is open.
void WinPlayerScreen::closeSubPanel() {
    if (!m_subtitlePanelOpen)
        return;
    m_subtitlePanelOpen = false;
    rebuild();
    if (m_args.onSubtitlePanelClosed)
        m_args.onSubtitlePanelClosed();
}

void WinPlayerScreen::toggleNetworkPanel() {
    m_networkPanelOpen = !m_networkPanelOpen;
    // The network panel and the bar menu shut each other; toggleBarMenu does the same the other
    // way round.
    if (m_networkPanelOpen)
        m_barMenuOpen = false;
    rebuild();
    poke();
}

// A hint whose callback is missing leads to no action. The lighter variant and the buffer wait
// also close the panel, while download and speed test leave it open.
void WinPlayerScreen::pressNetHint(int kind) {
    switch (NetHintKind(kind)) {
    case NetHintKind::pauseToBuffer: startBufferWait(); break;
    case NetHintKind::lighterVariant:
        m_networkPanelOpen = false;
        rebuild();
        if (m_args.onLighter)
            m_args.onLighter();
        break;
    case NetHintKind::download:
        if (m_args.onDownload)
            m_args.onDownload();
        break;
    case NetHintKind::speedTest:
        if (m_args.onSpeedTest)
            m_args.onSpeedTest();
        break;
    }
}

void WinPlayerScreen::switchMirror() {
    m_networkPanelOpen = false;
    rebuild();
    if (m_args.onSwitchMirror)
        m_args.onSwitchMirror();
}

void WinPlayerScreen::skipIntro() {
    if (m_engine)
        runWinPlayerCall(m_engine->skipIntro());
    poke();
}

void WinPlayerScreen::resumeFromStart() {
    // The notice goes at once, without waiting for the rest of its 6 seconds or for the engine to
    // report the new position.
    cancelTimer(m_resumeTimer);
    m_resumeSec.reset();
    if (m_engine)
        runWinPlayerCall(m_engine->seekTo(0));
    rebuild();
    poke();
}

// ---------------------------------------------------------------- episode panel

bool WinPlayerScreen::hasEpisodePanel() const {
    return bool(m_args.onEpisode) && !m_args.episodes.isEmpty();
}

void WinPlayerScreen::openEpisodePanel(double screenHeight) {
    if (!hasEpisodePanel())
        return;
    // Goes through the method instead of clearing the flag, so the host still hears that the
    // subtitle panel was closed.
    closeSubPanel();
    int index = -1;
    for (int i = 0; i < m_args.episodes.size(); ++i) {
        if (m_args.currentEpisodeId && m_args.episodes.at(i).id == *m_args.currentEpisodeId) {
            index = i;
            break;
        }
    }
    // Scrolls so that the current episode lands near the middle: with 9 rows fitting and the
    // episode at index 20, the list starts at row 20 - 4 = 16. For the first episode, or one not
    // in the list, it starts at the top.
    const int rows = int(std::floor((screenHeight - 72) / episodeRowHeight));
    const int first = index > 0 ? std::clamp(index - rows / 2, 0, int(m_args.episodes.size())) : 0;
    m_episodeScrollY = first * episodeRowHeight;
    m_episodePanelOpen = true;
    m_episodeDragOffset = 0;
    m_networkPanelOpen = false;
    m_barMenuOpen = false;
    rebuild();
}

void WinPlayerScreen::closeEpisodePanel() {
    if (!m_episodePanelOpen)
        return;
    m_episodePanelOpen = false;
    rebuild();
}

// Choosing the episode that already plays just closes the panel, so it does not start over.
void WinPlayerScreen::chooseEpisode(const QString& id) {
    closeEpisodePanel();
    if (id != m_args.currentEpisodeId && m_args.onEpisode)
        m_args.onEpisode(id);
}

void WinPlayerScreen::episodeDragStart() {
    m_episodeDragOffset = 0;
    rebuild();
}

void WinPlayerScreen::episodeDragUpdate(double dx, double panelWidth) {
    // The offset stays between 0 and the panel's width. The inner max matters for a negative
    // width, because std::clamp is undefined when its upper bound lies below the lower one.
    m_episodeDragOffset = std::clamp(m_episodeDragOffset + dx, 0.0, std::max(0.0, panelWidth));
    rebuild();
}

void WinPlayerScreen::episodeDragEnd(double velocity) {
    // Distance or speed is enough: a drag beyond 60, or a release faster than 400, closes the
    // panel. A slow drag of 40 springs back to 0.
    if (m_episodeDragOffset > 60 || velocity > 400) {
        m_episodeDragOffset = 0;
        closeEpisodePanel();
        return;
    }
    m_episodeDragOffset = 0;
    rebuild();
}

QVariantList WinPlayerScreen::episodeRows() const {
    QVariantList rows;
    for (const PlayerEpisodeItem& episode : m_args.episodes) {
        // Without a current episode id no row is marked, since an empty optional equals no string.
        const bool current = m_args.currentEpisodeId == episode.id;
        rows.append(QVariantMap{
            {QStringLiteral("id"), episode.id},
            {QStringLiteral("title"), episode.title},
            {QStringLiteral("current"), current},
            {QStringLiteral("accessibleName"), current ? episode.title + QStringLiteral(", đang xem") : episode.title},
        });
    }
    return rows;
}

// ---------------------------------------------------------------- buffer wait

void WinPlayerScreen::startBufferWait() {
    // Pauses so that the buffer can fill. The wait ends through checkBufferWait, once enough is
    // buffered or the viewer plays on, or after 120 s at the latest, so a slow connection does not
    // hold the film forever.
    cancelTimer(m_bufferTimer);
    m_bufferWaiting = true;
    m_networkPanelOpen = false;
    if (m_engine)
        runWinPlayerCall(m_engine->pause());
    startOnce(m_bufferTimer, std::chrono::seconds(120), [this] { endBufferWait(); });
    rebuild();
}

void WinPlayerScreen::endBufferWait() {
    // Both the timer and a status change can lead here; the flag lets the first one through and
    // makes a second call harmless.
    if (!m_bufferWaiting)
        return;
    m_bufferWaiting = false;
    cancelTimer(m_bufferTimer);
    // Resumes from a pause and nothing else; in another state the engine is left alone.
    if (m_engine && status().state == PlayerState::paused)
        runWinPlayerCall(m_engine->resume());
    rebuild();
}

QString WinPlayerScreen::bufferWaitText() const {
    const double buffered = status().stats ? status().stats->bufferedSec : 0;
    // Held between 0 and the target, so the counter does not run past it when more has been
    // buffered.
    const int shown = int(std::lround(std::clamp(buffered, 0.0, bufferWaitTargetSec)));
    return QStringLiteral("Đang đệm trước để xem mượt · %1/120 giây").arg(shown);
}

// ---------------------------------------------------------------- fullscreen and exit

void WinPlayerScreen::toggleFullscreen() {
    closeBarMenu();
    // With a minimise callback there is no plain toggle: F, the button and a double tap shrink the
    // player instead.
    if (m_args.onMinimize) {
        minimize();
        return;
    }
    // The flag flips before the window call, which runs detached. The label changes at once, and a
    // quick second press asks for the opposite.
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

// Full screen is left before the host takes over. exitFullscreen does nothing when the window is
// not in it, so no check is needed here.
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
    // m_exiting is not reset, so a second press while the engine is still closing starts no second
    // exit.
    if (m_exiting)
        return;
    m_exiting = true;
    // Remembered before the flag is cleared, because the flow needs it after the engine has
    // closed. Clearing m_fullscreen also keeps the destructor from leaving full screen a second
    // time.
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
            // The host's exit callback takes the place of the router step. Without one the page is
            // popped, provided there is a page to go back to.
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
        // Retry opens the same address again at the position the status still holds, so the film
        // goes on where it broke off.
        if (m_engine)
            runWinPlayerCall(m_engine->replaceUrl(shownRequest().url, status().positionSec));
    } else if (key == QLatin1String("switch")) {
        if (m_args.onSwitchAfterError)
            m_args.onSwitchAfterError();
    }
}

// ---------------------------------------------------------------- seek row

void WinPlayerScreen::seekTap(double x, double width) {
    // The tapped fraction is multiplied by the duration, so 0.25 of 3600 s seeks to 900 s. With an
    // unknown duration the tap does nothing.
    const double duration = status().durationSec;
    if (duration > 0 && m_engine)
        runWinPlayerCall(m_engine->seekTo(kiemFraction(x, width, winPlayerKiemHeight) * duration));
}

// Records the fraction without seeking; playedFraction and shownTimeText follow it. The engine is
// asked once, in seekDragEnd, so a drag does not send it a stream of seeks. poke keeps the
// controls from hiding under the finger.
void WinPlayerScreen::seekDrag(double x, double width) {
    m_seekRowWidth = width;
    m_seekDragFraction = kiemFraction(x, width, winPlayerKiemHeight);
    emit timeChanged();
    poke();
}

void WinPlayerScreen::seekDragEnd() {
    // Copied and cleared before the seek is sent, so the row returns to the engine's own position.
    // An end without a drag finds no fraction and seeks nowhere.
    const std::optional<double> fraction = m_seekDragFraction;
    m_seekDragFraction.reset();
    const double duration = status().durationSec;
    if (fraction && duration > 0 && m_engine)
        runWinPlayerCall(m_engine->seekTo(*fraction * duration));
    emit timeChanged();
}

void WinPlayerScreen::seekHover(double x, double width) {
    // Without thumbnail cues there is no preview to move, so hovering causes no update.
    if (m_cues.isEmpty())
        return;
    m_seekRowWidth = width;
    m_seekHoverX = x;
    emit timeChanged();
}

void WinPlayerScreen::seekLeave() {
    if (!m_seekHoverX)
        return;
    m_seekHoverX.reset();
    emit timeChanged();
}

// During a drag the dragged place is shown instead of the engine's position. The engine's value is
// held between 0 and 1, and an unknown duration gives 0.
double WinPlayerScreen::playedFraction() const {
    if (m_seekDragFraction)
        return *m_seekDragFraction;
    const DesktopPlayerStatus& current = status();
    return current.durationSec > 0 ? std::clamp(current.positionSec / current.durationSec, 0.0, 1.0) : 0.0;
}

double WinPlayerScreen::bufferedFraction() const {
    const DesktopPlayerStatus& current = status();
    return current.durationSec > 0 ? std::clamp(current.bufferedToSec / current.durationSec, 0.0, 1.0) : 0.0;
}

QString WinPlayerScreen::shownTimeText() const {
    const DesktopPlayerStatus& current = status();
    return formatClock(m_seekDragFraction ? *m_seekDragFraction * current.durationSec : current.positionSec);
}

QString WinPlayerScreen::durationText() const {
    return formatClock(status().durationSec);
}

QVariantMap WinPlayerScreen::seekPreview() const {
    const double duration = status().durationSec;
    const double width = m_seekRowWidth;
    // A drag goes before hovering. Its fraction is turned back into an x position, so both cases
    // go on in the same unit.
    const std::optional<double> previewX =
        m_seekDragFraction ? std::optional<double>(kiemX(*m_seekDragFraction, width, winPlayerKiemHeight)) : m_seekHoverX;
    if (!previewX || m_cues.isEmpty() || !(duration > 0) || !(width > 0))
        return {{QStringLiteral("visible"), false}};
    const qint64 timeUs =
        seekPreviewTime(width, duration, kiemFraction(*previewX, width, winPlayerKiemHeight) * width);
    const std::optional<ThumbnailCue> cue = thumbnailCueAt(m_cues, timeUs);
    // No thumbnail covers this moment, so the whole preview stays hidden, its time label included.
    if (!cue)
        return {{QStringLiteral("visible"), false}};
    const ThumbnailTile tile = cue->tile.value_or(ThumbnailTile{});
    // The integer division drops what is below a millisecond: 61,234,567 microseconds become
    // 61,234 ms and then 61.234 s for the label. A tile size that is not positive is replaced by
    // 160 by 90.
    return {
        {QStringLiteral("visible"), true},
        {QStringLiteral("left"), seekPreviewLeft(width, *previewX, winPlayerPreviewWidth)},
        {QStringLiteral("label"), formatClock(double(timeUs / 1000) / 1000.0)},
        {QStringLiteral("image"), cue->image},
        {QStringLiteral("tileX"), tile.x},
        {QStringLiteral("tileY"), tile.y},
        {QStringLiteral("tileWidth"), tile.width > 0 ? tile.width : 160},
        {QStringLiteral("tileHeight"), tile.height > 0 ? tile.height : 90},
    };
}

bool WinPlayerScreen::showSkipIntro() const {
    return skipIntroOffered(status(), shownRequest().skipIntroSec);
}

// ---------------------------------------------------------------- what the view shows

bool WinPlayerScreen::controlsShown() const {
    // The controls can be hidden only while the film plays; any other state keeps them up whatever
    // m_controlsVisible says. Code that needs to know what the viewer sees has to ask here and not
    // read the flag.
    return m_controlsVisible || m_subtitlePanelOpen || status().state != PlayerState::playing;
}

QString WinPlayerScreen::titleText() const {
    const PlaybackRequest& request = shownRequest();
    QStringList parts;
    for (const QString& part : {request.title, request.episodeTitle}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString WinPlayerScreen::sourceLine() const {
    if (m_args.offline)
        return QStringLiteral("Bản đã tải · phát offline");
    const PlaybackRequest& request = shownRequest();
    const DesktopPlayerStatus& current = status();
    QStringList parts;
    if (request.kind == SourceKind::hls)
        parts.append(QStringLiteral("HLS · phụ đề chỉnh được"));
    else
        parts.append(request.variant.isEmpty() ? QStringLiteral("MKV") : QStringLiteral("MKV ") + request.variant);
    if (!current.outputLabel.isEmpty())
        parts.append(current.outputLabel);
    // indexOf counts from 0 and the track labels from 1, hence the + 1. audioEntries numbers the
    // tracks the same way, so both show the same name.
    if (const auto track = current.currentAudioTrack())
        parts.append(audioTrackLabel(*track, int(current.audioTracks.indexOf(*track)) + 1));
    return parts.join(QStringLiteral(" · "));
}

bool WinPlayerScreen::showNetworkBadge() const {
    const DesktopPlayerStatus& current = status();
    // Current stats are asked for as well as a reading, because the reading stays when the stats
    // are gone and the badge would then show an old level.
    return !m_args.offline && m_reading && current.stats && current.state != PlayerState::opening && !current.error;
}

int WinPlayerScreen::netLevel() const {
    return m_reading ? int(m_reading->level) : 0;
}

bool WinPlayerScreen::showNetworkPanel() const {
    return m_networkPanelOpen && controlsShown() && !m_args.offline;
}

bool WinPlayerScreen::showMirrorRow() const {
    return m_args.mirrorLabel && m_args.mirrorTargetLabel && m_args.onSwitchMirror;
}

QString WinPlayerScreen::mirrorLabelText() const {
    return QStringLiteral("Máy phát: ") + m_args.mirrorLabel.value_or(QString());
}

QString WinPlayerScreen::mirrorTargetText() const {
    return QStringLiteral("Đổi sang ") + m_args.mirrorTargetLabel.value_or(QString());
}

QString WinPlayerScreen::mirrorAccessibleName() const {
    return mirrorLabelText() + QStringLiteral(". ") + mirrorTargetText();
}

// Buffering counts as playing, so the button goes on offering a pause while the film waits for
// data.
bool WinPlayerScreen::playing() const {
    const PlayerState state = status().state;
    return state == PlayerState::playing || state == PlayerState::buffering;
}

QString WinPlayerScreen::playPauseLabel() const {
    return playing() ? QStringLiteral("Tạm dừng") : QStringLiteral("Phát");
}

// Stays away while something else claims the centre or the viewer's attention: a stop or error
// card, opening, buffering, the subtitle panel or the bar menu.
bool WinPlayerScreen::showCenterPlay() const {
    const DesktopPlayerStatus& current = status();
    return controlsShown() && !current.stopMessage && !current.error && current.state != PlayerState::opening &&
           current.state != PlayerState::buffering && !m_subtitlePanelOpen && !showBarMenu();
}

QString WinPlayerScreen::centerPlayLabel() const {
    return status().state == PlayerState::playing ? QStringLiteral("Tạm dừng phim") : QStringLiteral("Phát phim");
}

// The order is a ranking: a stop message covers an error, and an error covers opening and
// buffering. overlayText and overlayButtons work from this answer, so a new kind has to be
// considered there too.
QString WinPlayerScreen::overlayKind() const {
    const DesktopPlayerStatus& current = status();
    if (current.stopMessage)
        return QStringLiteral("stop");
    if (current.error)
        return current.error->linkExpired ? QStringLiteral("linkExpired") : QStringLiteral("error");
    if (current.state == PlayerState::opening)
        return QStringLiteral("opening");
    if (current.state == PlayerState::buffering)
        return QStringLiteral("buffering");
    return QStringLiteral("none");
}

QString WinPlayerScreen::overlayText() const {
    const DesktopPlayerStatus& current = status();
    const QString kind = overlayKind();
    // The kind already proves that the stop message is set, and below that the error is, so both
    // can be dereferenced without another check. An empty stop message gets a general text.
    if (kind == QLatin1String("stop"))
        return current.stopMessage->isEmpty() ? QStringLiteral("Đã dừng phát.") : *current.stopMessage;
    if (kind == QLatin1String("linkExpired"))
        return QStringLiteral("Đang lấy link mới…");
    if (kind == QLatin1String("error"))
        return current.error->message;
    if (kind == QLatin1String("opening"))
        return QStringLiteral("Đang mở phim…");
    if (kind == QLatin1String("buffering"))
        return QStringLiteral("Đang tải…");
    return {};
}

QVariantList WinPlayerScreen::overlayButtons() const {
    const QString kind = overlayKind();
    auto button = [](const QString& key, const QString& label, bool primary) {
        return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("primary"), primary}};
    };
    QVariantList buttons;
    // An expired link gets no buttons: its text says a new link is being fetched, so the viewer
    // has nothing to press.
    if (kind == QLatin1String("error")) {
        buttons.append(button(QStringLiteral("retry"), QStringLiteral("Thử lại"), false));
        if (m_args.onSwitchAfterError)
            buttons.append(button(QStringLiteral("switch"), QStringLiteral("Đổi bản phát"), false));
    }
    if (kind == QLatin1String("error") || kind == QLatin1String("stop"))
        buttons.append(button(QStringLiteral("exit"), QStringLiteral("Quay lại"), true));
    return buttons;
}

bool WinPlayerScreen::showTuLuyen() const {
    const DesktopPlayerStatus& current = status();
    // An expired link does not take the bar away, unlike other errors, because playback is
    // expected to go on with the new link.
    return !current.stopMessage && (!current.error || current.error->linkExpired);
}

double WinPlayerScreen::volumeValue() const {
    const DesktopPlayerStatus& current = status();
    // The slider stands at 0 while muted, the same value from which stepVolume counts.
    return current.muted ? 0 : current.volume;
}

QVariantList WinPlayerScreen::qualityEntries() const {
    QVariantList entries;
    for (const PlayerVariantOption& option : m_args.variants)
        entries.append(QVariantMap{{QStringLiteral("value"), option.id}, {QStringLiteral("label"), option.label}});
    return entries;
}

int WinPlayerScreen::qualityIndex() const {
    // A selection that is not among the entries shows the first one.
    for (int i = 0; m_args.selectedVariantId && i < m_args.variants.size(); ++i) {
        if (m_args.variants.at(i).id == *m_args.selectedVariantId)
            return i;
    }
    return 0;
}

QVariantList WinPlayerScreen::audioEntries() const {
    QVariantList entries;
    const auto& tracks = status().audioTracks;
    for (int i = 0; i < tracks.size(); ++i)
        entries.append(QVariantMap{{QStringLiteral("value"), tracks.at(i).id},
                                   {QStringLiteral("label"), audioTrackLabel(tracks.at(i), i + 1)}});
    return entries;
}

int WinPlayerScreen::audioIndex() const {
    const DesktopPlayerStatus& current = status();
    // An unset or unknown track id gives 0, so the view marks the first entry.
    for (int i = 0; current.audioTrackId && i < current.audioTracks.size(); ++i) {
        if (current.audioTracks.at(i).id == *current.audioTrackId)
            return i;
    }
    return 0;
}

bool WinPlayerScreen::hasSubtitleUrl() const {
    const auto& url = shownRequest().subtitleUrl;
    return url && !url->isEmpty();
}

QVariantList WinPlayerScreen::speedEntries() const {
    QVariantList entries;
    for (double rate : winPlayerRates) {
        // The decimals follow the value: 1 gives "1x", 1.5 gives "1,5x" because ten times it is
        // whole, and 1.25 gives "1,25x" because 12.5 is not.
        const QString label = rate == std::floor(rate) ? QString::number(int(rate)) : winPlayerDecimal(rate, rate * 10 == std::floor(rate * 10) ? 1 : 2);
        entries.append(QVariantMap{{QStringLiteral("value"), rate}, {QStringLiteral("label"), label + QStringLiteral("x")}});
    }
    return entries;
}

int WinPlayerScreen::speedIndex() const {
    const double rate = status().rate;
    for (int i = 0; i < int(std::size(winPlayerRates)); ++i) {
        // The rate is a floating-point value, so a tolerant comparison is used; an exact one could
        // miss a tiny rounding difference.
        if (qFuzzyCompare(winPlayerRates[i], rate))
            return i;
    }
    return 0;
}

QString WinPlayerScreen::fullscreenLabel() const {
    if (m_args.onMinimize)
        return QStringLiteral("Thu nhỏ về trang phim");
    return m_fullscreen ? QStringLiteral("Thoát toàn màn hình") : QStringLiteral("Toàn màn hình");
}

// ---------------------------------------------------------------- controls row

QList<WinBarControl> WinPlayerScreen::barControls() const {
    const DesktopPlayerStatus& current = status();
    // The widths come from the view through measureBar. A control that has not been measured yet
    // counts as 0 wide.
    const auto width = [this](const QString& key) { return m_barWidths.value(key).toDouble(); };
    QList<WinBarControl> controls;
    const auto add = [&](const QString& key, bool present, bool left) {
        if (present)
            controls.append(WinBarControl{key, width(key), left});
    };
    // The last argument puts a control in the left or the right group. The keys are also used by
    // barMenuRows for its labels and as the keys of the measured widths, so a renamed one has to
    // change there too.
    add(QStringLiteral("play"), true, true);
    add(QStringLiteral("seek-back"), true, true);
    add(QStringLiteral("seek-forward"), true, true);
    add(QStringLiteral("volume"), true, true);
    add(QStringLiteral("quality"), !m_args.variants.isEmpty(), false);
    add(QStringLiteral("audio"), !current.audioTracks.isEmpty(), false);
    add(QStringLiteral("subtitles"), current.hasSubtitles, false);
    add(QStringLiteral("subtitle-menu"), showSubtitleMenu(), false);
    add(QStringLiteral("speed"), true, false);
    add(QStringLiteral("episodes"), hasEpisodePanel(), false);
    add(QStringLiteral("next"), m_args.nextEpisodeTitle.has_value(), false);
    add(QStringLiteral("fullscreen"), true, false);
    return controls;
}

WinBarFit WinPlayerScreen::barFit() const {
    // The menu button is not one of the controls, so its width is passed on its own, from the
    // "menu" entry of the measured widths.
    return fitWinPlayerBar(barControls(), m_barRowWidth, m_barWidths.value(QStringLiteral("menu")).toDouble());
}

QVariantMap WinPlayerScreen::barPlaces() const {
    const WinBarFit fit = barFit();
    QVariantMap places;
    for (const QString& key : fit.inBar)
        places.insert(key, QStringLiteral("bar"));
    for (const QString& key : fit.inMenu)
        places.insert(key, QStringLiteral("menu"));
    return places;
}

QVariantList WinPlayerScreen::barMenuRows() const {
    const QMap<QString, QString> labels{
        {QStringLiteral("seek-back"), QStringLiteral("Lùi 10 giây")},
        {QStringLiteral("seek-forward"), QStringLiteral("Tới 10 giây")},
        {QStringLiteral("volume"), QStringLiteral("Âm lượng")},
        {QStringLiteral("quality"), QStringLiteral("Chất lượng")},
        {QStringLiteral("audio"), QStringLiteral("Âm thanh")},
        {QStringLiteral("subtitles"), QStringLiteral("Phụ đề")},
        {QStringLiteral("subtitle-menu"), QStringLiteral("Cài đặt phụ đề")},
        {QStringLiteral("speed"), QStringLiteral("Tốc độ")},
        {QStringLiteral("episodes"), QStringLiteral("Danh sách tập")},
        {QStringLiteral("next"), QStringLiteral("Tập kế")},
        {QStringLiteral("fullscreen"), fullscreenLabel()},
    };
    QVariantList rows;
    for (const QString& key : barFit().inMenu)
        rows.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), labels.value(key)}});
    return rows;
}

bool WinPlayerScreen::showBarMenu() const {
    return m_barMenuOpen && controlsShown() && hasBarMenu();
}

void WinPlayerScreen::measureBar(double rowWidth, const QVariantMap& widths) {
    // rebuild can make the view lay out and measure again. Stopping at unchanged sizes keeps the
    // two from calling each other without end.
    if (rowWidth == m_barRowWidth && widths == m_barWidths)
        return;
    m_barRowWidth = rowWidth;
    m_barWidths = widths;
    // A window grown until all has room leaves nothing to the menu, and no open menu.
    if (!hasBarMenu())
        m_barMenuOpen = false;
    rebuild();
}

double WinPlayerScreen::resumeNoticeTop() const {
    // The names follow the order in which measureCards stores the four sizes. Changing one without
    // the other would mix up widths and heights unnoticed, since all are doubles.
    const auto [width, noticeWidth, badgeWidth, badgeHeight] = m_cardSizes;
    return winResumeNoticeTop(controlsShown(), showTuLuyen(), width, noticeWidth, badgeWidth, badgeHeight);
}

void WinPlayerScreen::measureCards(double width, double noticeWidth, double badgeWidth, double badgeHeight) {
    const std::array<double, 4> sizes{width, noticeWidth, badgeWidth, badgeHeight};
    // As in measureBar, unchanged sizes stop here, so measuring and rebuilding do not feed each
    // other.
    if (sizes == m_cardSizes)
        return;
    m_cardSizes = sizes;
    rebuild();
}

void WinPlayerScreen::toggleBarMenu() {
    // The toggle cannot open an empty menu: when everything fits into the bar, the result is
    // false.
    m_barMenuOpen = !m_barMenuOpen && hasBarMenu();
    if (m_barMenuOpen)
        m_networkPanelOpen = false;
    rebuild();
    poke();
}

void WinPlayerScreen::closeBarMenu() {
    // playNext and toggleFullscreen call this without asking whether a menu is open; returning
    // early spares them a needless rebuild and poke.
    if (!m_barMenuOpen)
        return;
    m_barMenuOpen = false;
    rebuild();
    poke();
}

QString WinPlayerScreen::hintText() const {
    return winPlayerHintText(gestures().seekStepSec());
}

}  // namespace kx
