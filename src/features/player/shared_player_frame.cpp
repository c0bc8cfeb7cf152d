/*
 * Drives the frame around a shared player: which controls show and for how long, taps, seeking,
 * the resume notice, thumbnails and how far subtitles are lifted. After begin(), the shared
 * playback view arrives through onView(), which picks the engine, whose status then arrives
 * through onStatus(). User actions become engine calls that are not waited for, and their effect
 * comes back as a new status. Slow changes are announced by changed(), which also recomputes the
 * subtitle lift, and position changes by timeChanged(). The engine is not owned here and outlives
 * the frame.
 */
#include "features/player/shared_player_frame.h"

#include "core/player/player_engine.h"
#include "core/player/player_gesture_settings.h"
#include "core/player/session_clock.h"
#include "services/settings/app_settings.h"
#include "services/player/resume_notice_memory.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "services/player/shared_video_keeper.h"
#include "services/player/thumbnail_track_loader.h"
#include "services/player/tu_luyen_bar_state.h"
#include "services/player/up_next_controller.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "ui/nav/desktop_search_shortcut.h"
#include "ui/screen_context.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Engine calls are not awaited; their failures show through the status.
void runFrameCall(QCoro::Task<> task) {
    spawn(std::move(task), [] {}, [](std::exception_ptr error) {
        logThrottled(QStringLiteral("player.shared"), QStringLiteral("Lệnh trình phát lỗi: ") + describeException(error));
    });
}

}  // namespace

// Shortens a label whose parts are separated by " · ": "1080p · 5 Mbps · 60 FPS" becomes "1080p
// 60fps", and without a frame rate part only "1080p" is left. The pattern must match a whole part,
// so "60 fps HDR" is not taken as a rate.
QString sharedShortVariantLabel(const PlayerVariantOption& option) {
    const QStringList parts = option.label.split(QStringLiteral(" · "));
    const QString head = parts.value(0).trimmed();
    if (option.id == QStringLiteral("auto") || head == QStringLiteral("Tự động"))
        return QStringLiteral("Tự động");
    static const QRegularExpression fps(QStringLiteral("^(\\d+)\\s*fps$"), QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QRegularExpressionMatch match = fps.match(parts.at(i).trimmed());
        if (match.hasMatch())
            return head + QLatin1Char(' ') + match.captured(1) + QStringLiteral("fps");
    }
    return head;
}

// The sign comes from the direction alone, so the step is passed as a positive number: 10
// backwards gives "−10 giây" with a true minus sign.
QString sharedSeekFlashText(double stepSec, bool forward) {
    return (forward ? QStringLiteral("+") : QStringLiteral("\u2212")) + QString::number(qRound64(stepSec)) +
           QStringLiteral(" giây");
}

SharedPlayerFrameState::SharedPlayerFrameState(QObject* parent) : ScreenViewState(parent) {
    // Each timer fires once per start, and starting a running one begins its wait anew, which is
    // how repeated activity keeps the controls shown.
    for (QTimer* timer : {&m_hideTimer, &m_flashTimer, &m_noticeTimer, &m_singleTapTimer})
        timer->setSingleShot(true);
    m_hideTimer.setInterval(3000);
    m_flashTimer.setInterval(700);
    m_noticeTimer.setInterval(6000);
    // Uses the platform's own double-click time, so a single tap is held back just as long as a
    // second click could still count.
    m_singleTapTimer.setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // Leaving the bar starts the timer again.
        if (m_dragFraction || m_pointerOverBar || m_focusInBar)
            return;
        // A menu or dialog over the frame's route: wait for it.
        if (!routeOnTop()) {
            scheduleHide();
            return;
        }
        // Still opening or buffering: hide once it plays, not never.
        if (const PlayerState state = status().state; state == PlayerState::opening || state == PlayerState::buffering) {
            scheduleHide();
            return;
        }
        // In other states, such as paused, the controls stay and the timer rests until the next
        // poke() or similar call starts it.
        if (status().state == PlayerState::playing && m_controlsShown) {
            m_controlsShown = false;
            emit changed();
        }
    });
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_flash.reset();
        emit changed();
    });
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        m_resumeSec.reset();
        emit changed();
    });
    connect(&m_singleTapTimer, &QTimer::timeout, this, &SharedPlayerFrameState::runSingleTap);
    // Every change of what shows comes with this signal.
    connect(this, &SharedPlayerFrameState::changed, this, &SharedPlayerFrameState::applySubtitleLift);
}

SharedPlayerFrameState::~SharedPlayerFrameState() {
    *m_alive = false;
    // Cut first, so no signal from the notifier or the engine reaches this object while it is
    // being taken down.
    disconnect(m_viewConnection);
    disconnect(m_statusConnection);
    // The engine lives on (full screen, the mini window): its subtitles go back down.
    dropSubtitleLift();
    // The bar state is a child and is deleted only later, by the QObject destructor; it must let
    // go of the engine before that.
    if (m_tuLuyen)
        m_tuLuyen->setSource(nullptr);
}

void SharedPlayerFrameState::setMini(bool mini) {
    if (m_mini == mini)
        return;
    m_mini = mini;
    emit changed();
}

void SharedPlayerFrameState::setHasOpen(bool on) {
    if (m_hasOpen == on)
        return;
    m_hasOpen = on;
    emit changed();
}

void SharedPlayerFrameState::setHasBack(bool on) {
    if (m_hasBack == on)
        return;
    m_hasBack = on;
    emit changed();
}

void SharedPlayerFrameState::setFrameHeight(double height) {
    if (m_frameHeight == height)
        return;
    // The lift is a share of this height, so the signal below also makes a resize recompute it.
    m_frameHeight = height;
    emit changed();
}

void SharedPlayerFrameState::setTimings(std::chrono::milliseconds hide, std::chrono::milliseconds flash,
                                        std::chrono::milliseconds notice, std::chrono::milliseconds doubleTapWait) {
    m_hideTimer.setInterval(hide);
    m_flashTimer.setInterval(flash);
    m_noticeTimer.setInterval(notice);
    m_singleTapTimer.setInterval(doubleTapWait);
}

void SharedPlayerFrameState::setContainer(ProviderContainer* container) {
    m_container = container;
}

// A container set explicitly wins over the screen's. Null until one is set or a view exists.
ProviderContainer* SharedPlayerFrameState::container() const {
    if (m_container)
        return m_container;
    return view() ? screen().container() : nullptr;
}

void SharedPlayerFrameState::begin() {
    if (m_begun)
        return;
    ProviderContainer* c = container();
    // Returns before m_begun is set, so a call made too early can simply be repeated.
    if (!c)
        return;
    m_begun = true;
    m_notifier = c->read(sharedPlaybackViewProvider);
    if (!m_tuLuyen) {
        m_tuLuyen = new TuLuyenBarState(c->read(watchSessionClockProvider), this);
    }
    m_viewConnection = connect(m_notifier.get(), &SharedPlaybackViewNotifier::changed, this, &SharedPlayerFrameState::onView);
    // The signal tells only of later changes; the value already there has to be read once by hand.
    onView();
    scheduleHide();
}

void SharedPlayerFrameState::onView() {
    m_view = m_notifier ? m_notifier->value() : std::nullopt;
    // The engine is followed only in the playing phase. Any other phase, or no view, passes null,
    // which detaches from the previous engine.
    setEngine(m_view && m_view->phase == SharedPhase::playing ? m_view->engine : nullptr);
    emit changed();
}

void SharedPlayerFrameState::setEngine(DesktopPlayerEngine* engine) {
    if (m_engine == engine)
        return;
    disconnect(m_statusConnection);
    // Must run before m_engine is replaced, since it speaks to the old engine, which would
    // otherwise keep its subtitles raised.
    dropSubtitleLift();
    m_engine = engine;
    if (m_tuLuyen)
        m_tuLuyen->setSource(engine);
    if (engine) {
        m_statusConnection = connect(engine, &DesktopPlayerEngine::statusChanged, this, &SharedPlayerFrameState::onStatus);
        // Takes in the status the engine already has, as the connection reports only changes from
        // here on.
        onStatus();
    }
}

const DesktopPlayerStatus& SharedPlayerFrameState::status() const {
    // A default status stands in while there is no engine, so callers need no null check and the
    // returned reference stays valid.
    static const DesktopPlayerStatus none;
    return m_engine ? m_engine->status() : none;
}

void SharedPlayerFrameState::onStatus() {
    // The mini frame neither claims the resume notice nor loads thumbnails.
    if (!m_mini && m_engine) {
        if (const std::optional<qint64> second = claimResumeNotice(m_engine, status().request)) {
            m_resumeSec = second;
            m_noticeTimer.start();
        }
        loadThumbnails();
    }
    emit changed();
    emit timeChanged();
}

void SharedPlayerFrameState::loadThumbnails() {
    const std::optional<PlaybackRequest>& request = status().request;
    const std::optional<QString> track =
        request && request->thumbnails ? std::optional<QString>(request->thumbnails->vtt) : std::nullopt;
    // Runs on every status change, so this comparison is what limits loading to once per track.
    if (track == m_thumbnailTrack)
        return;
    // Stored before the load begins: it marks the answer's track, and a failed load is not tried
    // again while the track stays the same. The old cues go at once, so none show over another
    // video.
    m_thumbnailTrack = track;
    m_cues.clear();
    ProviderContainer* c = container();
    if (!track || !c)
        return;
    std::shared_ptr<ThumbnailTrackLoader> loader = c->read(sharedThumbnailLoaderProvider);
    if (!loader)
        return;
    // The load may finish after the frame is gone; the guarded pointer then turns null and the
    // answer is ignored.
    QPointer<SharedPlayerFrameState> self(this);
    spawn(
        loader->load(*request->thumbnails, request->headers),
        [self, track](QList<ThumbnailCue> cues) {
            // A late answer for an earlier track is dropped.
            if (!self || self->m_thumbnailTrack != track)
                return;
            self->m_cues = std::move(cues);
            emit self->timeChanged();
        },
        [](std::exception_ptr) {});
}

// Zero unless an inline frame shows its controls and has a known height. Otherwise the bar's share
// of the height in percent, rounded up so that the text clears the bar: a bar of one ninth gives
// 11.1, hence 12, never above maxSubtitleLift.
int SharedPlayerFrameState::subtitleLift() const {
    if (kind() != QStringLiteral("inline") || overlay() != QStringLiteral("controls") || !controlsVisible() ||
        !(m_frameHeight > 0))
        return 0;
    return std::clamp(int(std::ceil(100 * bottomBarHeight / m_frameHeight)), 0, maxSubtitleLift);
}

void SharedPlayerFrameState::applySubtitleLift() {
    const int wanted = subtitleLift();
    // Comes with every changed(), so the engine is asked only when the value differs from the last
    // one requested.
    if (!m_engine || wanted == m_askedLift)
        return;
    m_askedLift = wanted;
    runFrameCall(m_engine->setSubtitleLift(wanted));
}

void SharedPlayerFrameState::dropSubtitleLift() {
    if (m_engine && m_askedLift != 0)
        runFrameCall(m_engine->setSubtitleLift(0));
    // Cleared even without an engine, so the next one starts from an unlifted state and gets its
    // own request.
    m_askedLift = 0;
}

// ---------------------------------------------------------------- video

void SharedPlayerFrameState::attachVideo(QQuickItem* host) {
    ProviderContainer* c = container();
    DesktopPlayerEngine* engine = videoEngine();
    if (!host || !engine || !c)
        return;
    c->read(sharedVideoKeeperProvider)->place(engine, host);
}

// ---------------------------------------------------------------- timing and taps

bool SharedPlayerFrameState::routeOnTop() const {
    // A function set from outside replaces the whole check below.
    if (m_routeOnTop)
        return m_routeOnTop();
    if (!view() || shellIsTopmost(view()))
        return true;
    // The focus on the page beside the frame (where the keyboard rests after a click on
    // the page) leaves the frame on top; in a pop-up or a dialog it does not.
    QQuickWindow* window = view()->window();
    // Climbs from the focused item through its parents; one pop-up or focus keeper on the way
    // means something lies over the frame. With no window or no focus the loop does not run and
    // the frame counts as on top.
    for (QQuickItem* at = window ? window->activeFocusItem() : nullptr; at; at = at->parentItem()) {
        if (at->inherits("QQuickPopupItem") || at->inherits("kx::FocusKeeper"))
            return false;
    }
    return true;
}

void SharedPlayerFrameState::scheduleHide() {
    m_hideTimer.start();
}

// Shows the controls if hidden and in either case restarts the full hide delay. The signal is sent
// only on a real change.
void SharedPlayerFrameState::poke() {
    if (!m_controlsShown) {
        m_controlsShown = true;
        emit changed();
    }
    scheduleHide();
}

void SharedPlayerFrameState::pointerOverBar(bool over) {
    if (m_pointerOverBar == over)
        return;
    m_pointerOverBar = over;
    // The hide timer gives up without restarting while the pointer is over the bar, so leaving has
    // to start it.
    if (!over && m_controlsShown)
        scheduleHide();
}

void SharedPlayerFrameState::focusInBar(bool inside) {
    if (m_focusInBar == inside)
        return;
    m_focusInBar = inside;
    if (inside)
        poke();
    else if (m_controlsShown)
        scheduleHide();
}

void SharedPlayerFrameState::tap() {
    // A single tap waits until it can no longer become a double tap.
    m_singleTapTimer.start();
}

// Hides the controls only when they are shown during playback with no focus in the bar; in every
// other case the tap shows them or keeps them up.
void SharedPlayerFrameState::runSingleTap() {
    // A focused bar control never hides under the keyboard.
    if (m_controlsShown && status().state == PlayerState::playing && !m_focusInBar) {
        m_hideTimer.stop();
        m_controlsShown = false;
        emit changed();
        return;
    }
    poke();
}

// Remembers where the press landed; doubleTap() receives only the width and does nothing until a
// point has been stored.
void SharedPlayerFrameState::doubleTapDown(double x, double y) {
    m_doubleTapPoint = std::pair<double, double>(x, y);
}

int SharedPlayerFrameState::seekStepSec() const {
    if (ProviderContainer* c = container()) {
        // A settings read that throws must not cost the viewer the seek.
        try {
            return c->read(playerGestureSettingsProvider).seekStepSec();
        } catch (...) {
            // The default step below.
        }
    }
    return 10;
}

void SharedPlayerFrameState::doubleTap(double width) {
    // The first tap of the pair has already started this timer; left running, it would also toggle
    // the controls.
    m_singleTapTimer.stop();
    if (!m_doubleTapPoint || !(width > 0) || !m_engine)
        return;
    const double step = seekStepSec();
    // The exact middle counts as forward: at width 800, x 399 seeks back and x 400 seeks ahead.
    const bool forward = m_doubleTapPoint->first >= width / 2;
    runFrameCall(m_engine->seekBy(forward ? step : -step));
    m_flash = sharedSeekFlashText(step, forward);
    m_flashLeft = !forward;
    // Restarts on each double tap, so quick repeats keep the flash visible until the last one has
    // had its full time.
    m_flashTimer.start();
    emit changed();
}

void SharedPlayerFrameState::playOrPause() {
    if (m_engine)
        runFrameCall(m_engine->playOrPause());
    poke();
}

void SharedPlayerFrameState::skipIntro() {
    if (m_engine)
        runFrameCall(m_engine->skipIntro());
    poke();
}

void SharedPlayerFrameState::toggleSubtitles() {
    // Flips what the engine last reported, not a flag kept here.
    if (m_engine)
        runFrameCall(m_engine->setSubtitlesEnabled(!status().subtitlesEnabled));
    poke();
}

void SharedPlayerFrameState::openFullscreen() {
    if (ProviderContainer* c = container())
        c->notifier(sharedPlayerControllerProvider).enterFullscreen();
}

void SharedPlayerFrameState::resumeFromStart() {
    // Ends the notice at once instead of leaving it up for the rest of its time after the choice
    // was made.
    m_noticeTimer.stop();
    m_resumeSec.reset();
    if (m_engine)
        runFrameCall(m_engine->seekTo(0));
    emit changed();
    poke();
}

void SharedPlayerFrameState::close() {
    if (m_view && m_view->onClose)
        m_view->onClose();
}

void SharedPlayerFrameState::pressAction(const QString& key) {
    if (!m_view)
        return;
    // The action may replace the view: run a copy.
    const SharedPlaybackView view = *m_view;
    // A key whose callback is missing does nothing, as does an unlisted key.
    if (key == QStringLiteral("retry") && view.onRetry) {
        view.onRetry();
    } else if (key == QStringLiteral("buyVip") && view.onBuyVip) {
        view.onBuyVip();
    } else if (key == QStringLiteral("switchSource") && view.onSwitchSource) {
        view.onSwitchSource();
    } else if (key == QStringLiteral("reopen") && m_engine && status().request) {
        // Loads the same address again from the current position, so the viewer keeps their place.
        runFrameCall(m_engine->replaceUrl(status().request->url, status().positionSec));
    }
}

void SharedPlayerFrameState::variantMenuOpened() {
    // Keeps the controls from hiding under the open menu; closing it goes through poke(), which
    // starts the timer again.
    m_hideTimer.stop();
}

void SharedPlayerFrameState::variantMenuClosed(const QString& pickedId) {
    poke();
    // An empty id means the menu closed without a choice.
    if (pickedId.isEmpty() || !m_view || !m_view->onSelectVariant)
        return;
    // Copied because the callback may replace m_view, which would destroy the list this loop walks
    // and the function being run.
    const SharedPlaybackView view = *m_view;
    for (const PlayerVariantOption& option : view.variants) {
        if (option.id == pickedId) {
            // Also the option already selected: the owner decides what that means.
            view.onSelectVariant(option);
            return;
        }
    }
}

void SharedPlayerFrameState::seekTap(double x, double width) {
    const double duration = status().durationSec;
    // Without a known duration a fraction has no target. With 1200 seconds, a tap at fraction 0.25
    // seeks to second 300.
    if (duration > 0 && m_engine)
        runFrameCall(m_engine->seekTo(seekFractionAt(x, width) * duration));
    poke();
}

void SharedPlayerFrameState::seekTo(double seconds) {
    const double duration = durationSec();
    // Clamping would let NaN through, hence the finite check. With a duration of 1200, 1300
    // becomes 1200 and -5 becomes 0.
    if (duration > 0 && m_engine && std::isfinite(seconds))
        runFrameCall(m_engine->seekTo(std::clamp(seconds, 0.0, duration)));
    poke();
}

// From here until the drag ends or is cancelled, m_dragFraction is set, which also stops the hide
// timer's handler from hiding the controls.
void SharedPlayerFrameState::seekDragStart(double x, double width) {
    m_hideTimer.stop();
    m_seekBarWidth = width;
    m_dragFraction = seekFractionAt(x, width);
    emit changed();
    emit timeChanged();
}

// Moves only the preview. The engine gets a single seek, at the end of the drag, rather than one
// for each movement.
void SharedPlayerFrameState::seekDragUpdate(double x, double width) {
    m_seekBarWidth = width;
    m_dragFraction = seekFractionAt(x, width);
    emit timeChanged();
}

void SharedPlayerFrameState::seekDragEnd() {
    // Taken and cleared in one step, before the seek and the signals, so whoever reads the state
    // on those signals finds the drag over.
    const std::optional<double> fraction = std::exchange(m_dragFraction, std::nullopt);
    const double duration = status().durationSec;
    if (fraction && duration > 0 && m_engine)
        runFrameCall(m_engine->seekTo(*fraction * duration));
    emit changed();
    emit timeChanged();
    scheduleHide();
}

// Drops the preview without seeking; playback has gone on untouched during the drag.
void SharedPlayerFrameState::seekDragCancel() {
    m_dragFraction.reset();
    emit changed();
    emit timeChanged();
}

void SharedPlayerFrameState::seekHover(double x, double width) {
    m_seekBarWidth = width;
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. At width 300, x 320 becomes 300.
    m_hoverX = std::clamp(x, 0.0, std::max(0.0, width));
    emit timeChanged();
}

void SharedPlayerFrameState::seekLeave() {
    if (!m_hoverX)
        return;
    m_hoverX.reset();
    emit timeChanged();
}

}  // namespace kx
