/*
 * Decides where the shared player sits (hidden, inline, mini or full screen) and moves the
 * keyboard focus along with it. begin() reads the published view, the session and the controller's
 * state and then listens to them; placement() derives the place from the stored state and the
 * router's location, so a change in either can move the player. Entering full screen records which
 * element had the focus, and leaving it gives the focus back over a few timed tries. A player that
 * ends badly while mini is closed after the current frame, with its message in a snack bar.
 * Closing goes through the view's own close action when there is one, else it clears the
 * controller.
 */
#include "features/player/shared_player_host.h"

#include "core/layout/form_factor.h"
#include "services/session/session_controller.h"
#include "services/player/shared_playback_view.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "services/player/shared_video_keeper.h"
#include "features/player/watch_screen.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/focus_search.h"
#include "ui/frame_scheduler.h"
#include "ui/input_mode.h"
#include "ui/nav/routes.h"
#include "ui/screen_context.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace kx {

namespace {

// The gap between the mini window and the area's edges. It counts twice in clampMiniOffset, for
// both sides, and once in miniX and miniY.
constexpr double miniMargin = 16;
constexpr int snackMs = 4000;

bool endsBadly(const std::optional<SharedPlaybackView>& view) {
    return view && (view->phase == SharedPhase::vip || view->phase == SharedPhase::failed ||
                    view->phase == SharedPhase::stopped);
}

}  // namespace

// The offset runs from the bottom right corner, leftwards and upwards. In a 1280 by 720 area with
// no inset, a 360 by 202.5 window may move up to 888 left and 485.5 up. The limits are held at 0
// because std::clamp needs its upper bound not below its lower one, which a small area would
// break.
QPointF clampMiniOffset(QPointF offset, QSizeF area, QSizeF size, double bottomInset) {
    const double maxX = std::max(0.0, area.width() - size.width() - 2 * miniMargin);
    const double maxY = std::max(0.0, area.height() - size.height() - 2 * miniMargin - bottomInset);
    return {std::clamp(offset.x(), 0.0, maxX), std::clamp(offset.y(), 0.0, maxY)};
}

// Both sizes are 16:9.
QSizeF sharedMiniSize(DeviceKind kind) {
    return kind == DeviceKind::desktop ? QSizeF(360, 202.5) : QSizeF(200, 112.5);
}

// Playback goes on only for the same user who still has VIP or superadmin rights. Signing in,
// signing out and switching user all end it, while other changes to the session leave it running.
bool sharedPlayerSurvivesSession(const std::optional<SignedIn>& previous, const std::optional<SignedIn>& next) {
    if (!next || !previous)
        return false;
    if (next->knownUserId() != previous->knownUserId())
        return false;
    return next->vip.isVip || next->vip.isSuperadmin;
}

// Tries three targets in order: the element of the episode now playing, if it changed in full
// screen; the opener itself; and, when the opener is gone, the usable element nearest to its old
// place, within reach. Null means nothing fits yet, and the caller may try again.
QQuickItem* focusAfterFullscreen(const QQuickItem* root, const FullscreenOpener& opener, const QString& playing,
                                 qreal reach) {
    const auto usable = [](const QQuickItem* element) {
        return element && element->window() && canTakeFocus(element) && !liesOnCoveredPage(element);
    };
    const QList<QQuickItem*> elements = root ? focusableElementsIn(root) : QList<QQuickItem*>();
    if (!playing.isEmpty() && playing != opener.episodeId) {
        for (QQuickItem* element : elements) {
            if (element->property("playsEpisode").toString() == playing && usable(element))
                return element;
        }
    }
    if (usable(opener.element))
        return opener.element;
    // The place stands in for an opener that no longer exists. One that exists but can't take the
    // focus now gives null, so a neighbour doesn't take its turn.
    if (opener.element || opener.place.isEmpty())
        return nullptr;
    QQuickItem* nearest = nullptr;
    // Distances are compared squared, which spares the root, so reach is squared too. An element
    // exactly at reach still counts.
    qreal best = reach * reach;
    for (QQuickItem* element : elements) {
        if (!usable(element))
            continue;
        const QPointF d = element->mapRectToScene(QRectF(0, 0, element->width(), element->height())).center() -
                          opener.place.center();
        const qreal distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= best) {
            best = distance;
            nearest = element;
        }
    }
    return nearest;
}

// Null while the opener can still hold the focus, since the keyboard then has a place to stay.
// Otherwise the first visible, uncovered inline frame decides alone: its first focusable control,
// or null while it loads.
QQuickItem* focusOnStartedPlayer(const QQuickItem* root, const QQuickItem* opener) {
    if (!root || (opener && opener->window() && canTakeFocus(opener) && !liesOnCoveredPage(opener)))
        return nullptr;
    for (QQuickItem* item : root->findChildren<QQuickItem*>(QStringLiteral("shared-inline-frame"))) {
        if (!item->isVisible() || liesOnCoveredPage(item))
            continue;
        // Playing, or telling why not (the VIP offer, a failure) with its actions; not
        // while it still loads.
        const QObject* frame = item->property("frameState").value<QObject*>();
        if (!frame || (frame->property("kind").toString() != QLatin1String("inline") &&
                       frame->property("messageBusy").toBool()))
            return nullptr;
        const QList<QQuickItem*> controls = focusableElementsIn(item);
        return controls.isEmpty() ? nullptr : controls.first();
    }
    return nullptr;
}

SharedPlayerHostState::SharedPlayerHostState(QObject* parent) : ScreenViewState(parent) {}

SharedPlayerHostState::~SharedPlayerHostState() {
    *m_alive = false;
    disconnect(m_viewsConnection);
    disconnect(m_focusWatch);
}

// Called again whenever the layer changes window, so the old window's signal is cut first; a null
// window leaves none watched. The focus is noted at once, as an item focused earlier sends no
// signal.
void SharedPlayerHostState::watchFocus(QQuickWindow* window) {
    disconnect(m_focusWatch);
    if (window)
        m_focusWatch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &SharedPlayerHostState::noteFocus);
    noteFocus();
}

// Climbs the parents from the item. The mini window is compared separately, so it counts as the
// player even if it doesn't lie under the view. A null item is outside.
bool SharedPlayerHostState::inPlayer(const QQuickItem* item) const {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (at == view() || (m_mini && at == m_mini))
            return true;
    }
    return false;
}

// Remembers the last element focused outside the player. Focus inside the player, or on no real
// element, leaves the old one in place, so it is still known after a click on the player's own
// full screen button.
void SharedPlayerHostState::noteFocus() {
    QQuickItem* layer = view();
    QQuickWindow* window = layer ? layer->window() : nullptr;
    QQuickItem* focused = window ? window->activeFocusItem() : nullptr;
    if (focused && !inPlayer(focused) && focusIsOnElement(window))
        m_lastOutside = focused;
}

void SharedPlayerHostState::fullscreenChanged(bool fullscreen) {
    if (fullscreen) {
        QQuickItem* opener = m_lastOutside;
        // The rectangle is stored beside the element because the page may be rebuilt meanwhile:
        // the element is then lost, but its place can still be searched.
        m_opener = {opener, opener ? opener->mapRectToScene(QRectF(0, 0, opener->width(), opener->height())) : QRectF(),
                    episodeId()};
        return;
    }
    // Once the page has its inline player again (made anew as full screen ends).
    m_returnTries = 0;
    QTimer::singleShot(0, this, &SharedPlayerHostState::giveFocusBack);
}

void SharedPlayerHostState::giveFocusBack() {
    // The opener's place is looked for a few frames while the page lays out, well before
    // the focus guard would mend the loss.
    constexpr int tries = 5;
    constexpr int tryMs = 16;
    constexpr qreal samePlace = 4;
    QQuickItem* layer = view();
    QQuickWindow* window = layer ? layer->window() : nullptr;
    if (!window || !m_state || m_state->fullscreen)
        return;
    // The keyboard already rests outside the player (a click went on).
    if (QQuickItem* focused = window->activeFocusItem();
        focused && focusIsOnElement(window) && !inPlayer(focused))
        return;
    // Five tries, 16 ms apart. The first four accept an element within 4 units of the old place;
    // the last passes a reach so large that its square overflows to infinity, so the nearest
    // usable element wins at any distance.
    const bool last = ++m_returnTries >= tries;
    // Finishes pending layout first, as the search compares positions on the page.
    window->contentItem()->ensurePolished();
    if (QQuickItem* target = focusAfterFullscreen(window->contentItem(), m_opener, episodeId(),
                                                  last ? std::numeric_limits<qreal>::max() / 4 : samePlace)) {
        target->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    if (!last)
        QTimer::singleShot(tryMs, this, &SharedPlayerHostState::giveFocusBack);
}

// Tries up to 60 times, 50 ms apart, so for about three seconds. It gives up at once when the
// player is gone or full screen, or when the path has changed; a change in the query alone doesn't
// count.
void SharedPlayerHostState::focusStartedPlayer() {
    // The page lays out its player over a few frames, and the episode takes a moment to
    // load; meanwhile the focus guard may put the keyboard on the element nearest to
    // where it was.
    constexpr int tries = 60;
    constexpr int tryMs = 50;
    const auto pathOf = [](const QString& location) { return location.section(QLatin1Char('?'), 0, 0); };
    QQuickItem* layer = view();
    QQuickWindow* window = layer ? layer->window() : nullptr;
    if (!window || !m_state || m_state->fullscreen || pathOf(m_location) != pathOf(m_startLocation))
        return;
    // Already in the player (a click went there).
    for (QQuickItem* at = window->activeFocusItem(); at && focusIsOnElement(window); at = at->parentItem()) {
        if (at->objectName() == QLatin1String("shared-inline-frame"))
            return;
    }
    // In another placement the try is merely spent, as the page may not have taken the player in
    // yet.
    if (placement() == SharedPlacement::inline_) {
        window->contentItem()->ensurePolished();
        if (QQuickItem* target = focusOnStartedPlayer(window->contentItem(), m_starter)) {
            target->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (++m_startTries < tries)
        QTimer::singleShot(tryMs, this, &SharedPlayerHostState::focusStartedPlayer);
}

void SharedPlayerHostState::setLocation(const QString& location) {
    if (m_location == location)
        return;
    m_location = location;
    // Leaving the title's page can turn a player that already failed into a mini one. The view
    // doesn't change then, so its signal wouldn't start the check.
    if (placement() == SharedPlacement::mini && m_views && endsBadly(m_views->value()))
        scheduleCheck();
    emit changed();
}

void SharedPlayerHostState::setAreaWidth(double width) {
    if (m_area.width() == width)
        return;
    m_area.setWidth(width);
    emit changed();
}

void SharedPlayerHostState::setAreaHeight(double height) {
    if (m_area.height() == height)
        return;
    m_area.setHeight(height);
    emit changed();
}

void SharedPlayerHostState::setBottomInset(double inset) {
    if (m_bottomInset == inset)
        return;
    m_bottomInset = inset;
    emit changed();
}

// A container set from outside wins; otherwise the screen's is used, and null is returned while
// there is no view.
ProviderContainer* SharedPlayerHostState::container() const {
    if (m_container)
        return m_container;
    return view() ? screen().container() : nullptr;
}

// Without a container it returns before marking itself begun, so a later call can still start it.
// Once begun, further calls do nothing.
void SharedPlayerHostState::begin() {
    ProviderContainer* c = container();
    if (m_begun || !c)
        return;
    m_begun = true;
    if (QQuickItem* layer = view()) {
        connect(layer, &QQuickItem::windowChanged, this, &SharedPlayerHostState::watchFocus);
        watchFocus(layer->window());
    }
    m_supported = c->read(sharedPlayerSupportedProvider);
    // An unsupported device never reads the controller: the host is the shell alone.
    if (!m_supported)
        return;
    m_views = c->read(sharedPlaybackViewProvider);
    m_viewsConnection = connect(m_views.get(), &SharedPlaybackViewNotifier::changed, this, [this] {
        scheduleCheck();
        emit changed();
    });
    // Read before listening, so that onSession has an earlier session to compare the first change
    // with.
    m_session = c->read(signedInProvider);
    m_sessionSub = c->listen(signedInProvider, [this](const std::optional<SignedIn>& next) { onSession(next); });
    m_state = c->read(sharedPlayerControllerProvider);
    m_stateSub = c->listen(sharedPlayerControllerProvider,
                           [this](const std::optional<SharedPlayerState>& next) { onState(next); });
    emit changed();
    // A state that was there from the start doesn't pass through onState, so its arrival is
    // announced here.
    if (m_state)
        emit hasStateChanged();
}

void SharedPlayerHostState::onState(const std::optional<SharedPlayerState>& next) {
    // Both old values must be taken before m_state is replaced, as they are compared with the new
    // state below.
    const bool had = m_state.has_value();
    const bool wasFullscreen = fullscreen();
    m_state = next;
    // A player closed straight from full screen has no state left, so no focus is handed back for
    // it.
    if (fullscreen() != wasFullscreen && m_state)
        fullscreenChanged(fullscreen());
    if (!had && m_state && !m_state->fullscreen && InputMode::instance()->keyboard()) {
        // A play started on the page from the keys: the keyboard follows it into the
        // player. A pointer's play leaves the focus be: in the player it would hold the
        // controls up.
        noteFocus();
        m_starter = m_lastOutside;
        m_startLocation = m_location;
        m_startTries = 0;
        QTimer::singleShot(0, this, &SharedPlayerHostState::focusStartedPlayer);
    }
    // Passes each new state on to the adopted watch screen, if there is one.
    if (m_state && m_screen)
        m_screen->update(m_state->alias, m_state->episodeId, m_state->fullscreen, m_state->generation);
    // With no playback left, the keeper is told to drop the video it holds.
    if (!m_state) {
        if (ProviderContainer* c = container())
            c->read(sharedVideoKeeperProvider)->drop();
    }
    // A state change can itself make the player mini, for example on leaving full screen away from
    // its page, after the bad end was already published.
    if (placement() == SharedPlacement::mini && m_views && endsBadly(m_views->value()))
        scheduleCheck();
    emit changed();
    if (had != m_state.has_value())
        emit hasStateChanged();
}

void SharedPlayerHostState::onSession(const std::optional<SignedIn>& next) {
    // Stores the new session and takes the old one in a single step, so close() below already runs
    // with the current session in place.
    const std::optional<SignedIn> previous = std::exchange(m_session, next);
    if (previous == next)
        return;
    if (m_state && !sharedPlayerSurvivesSession(previous, next))
        close();
}

void SharedPlayerHostState::adopt(QObject* screen) {
    m_screen = qobject_cast<WatchScreenState*>(screen);
}

void SharedPlayerHostState::setVideoParking(QQuickItem* parking) {
    if (ProviderContainer* c = container())
        c->read(sharedVideoKeeperProvider)->setParking(parking);
}

SharedPlacement SharedPlayerHostState::placement() const {
    // The path without its query, still encoded as the router keeps it.
    const QString path = m_location.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    // On an unsupported device the placement is worked out as if nothing were playing.
    return sharedPlacementFor(m_supported ? m_state : std::nullopt, path);
}

QString SharedPlayerHostState::placementName() const {
    switch (placement()) {
    case SharedPlacement::hidden:
        return QStringLiteral("hidden");
    case SharedPlacement::inline_:
        return QStringLiteral("inline");
    case SharedPlacement::mini:
        return QStringLiteral("mini");
    case SharedPlacement::fullscreen:
        return QStringLiteral("fullscreen");
    }
    return QStringLiteral("hidden");
}

QSizeF SharedPlayerHostState::miniSize() const {
    ProviderContainer* c = container();
    return sharedMiniSize(c ? c->read(deviceKindProvider) : DeviceKind::desktop);
}

// The stored offset is left as it is when the area shrinks and is limited on each read, so the
// mini window returns to its place once there is room again.
QPointF SharedPlayerHostState::clampedOffset() const {
    return clampMiniOffset(m_offset, m_area, miniSize(), m_bottomInset);
}

// Turns the offset from the right edge into a left x. In a 1280 wide area, a 360 wide window with
// offset 0 starts at 1280 - 16 - 0 - 360 = 904.
double SharedPlayerHostState::miniX() const {
    return m_area.width() - miniMargin - clampedOffset().x() - miniSize().width();
}

double SharedPlayerHostState::miniY() const {
    return m_area.height() - m_bottomInset - miniMargin - clampedOffset().y() - miniSize().height();
}

// ---------------------------------------------------------------- drag

void SharedPlayerHostState::dragStart() {
    // Starts from the place actually shown. Otherwise a stored offset beyond the limits would
    // swallow the first part of the drag.
    m_offset = clampedOffset();
    m_pastBottom = 0;
}

void SharedPlayerHostState::dragUpdate(double dx, double dy) {
    // The deltas are subtracted because the offset grows leftwards and upwards, against the
    // screen's axes.
    const QPointF wanted(m_offset.x() - dx, m_offset.y() - dy);
    // Adds up the movement below the resting place. Since m_offset is clamped back to 0 each time,
    // two steps of 30 down from there give 30 and then 60. Moving up again doesn't lower the sum.
    if (wanted.y() < 0)
        m_pastBottom += -wanted.y();
    m_offset = clampMiniOffset(wanted, m_area, miniSize(), m_bottomInset);
    emit changed();
}

void SharedPlayerHostState::dragEnd() {
    // A drag pushed far enough past the bottom closes the player; a shorter one leaves it where
    // the clamp put it.
    if (m_pastBottom >= closeDragDistance)
        close();
    m_pastBottom = 0;
}

void SharedPlayerHostState::close() {
    ProviderContainer* c = container();
    if (!c)
        return;
    if (m_views && m_views->value() && m_views->value()->onClose) {
        // The view may be replaced meanwhile: run a copy.
        const std::function<void()> onClose = m_views->value()->onClose;
        onClose();
        return;
    }
    c->notifier(sharedPlayerControllerProvider).clear();
}

void SharedPlayerHostState::openMovie() {
    if (!m_state || !view())
        return;
    if (Router* router = screen().router())
        router->go(Routes::movie(m_state->alias));
}

// ---------------------------------------------------------------- end check

void SharedPlayerHostState::scheduleCheck() {
    ProviderContainer* c = container();
    if (m_checkPending || !c)
        return;
    // Several changes within one frame share a single check. The flag has to be cleared on success
    // and on failure, or no later check would be scheduled.
    m_checkPending = true;
    std::shared_ptr<FrameScheduler> frames = c->read(frameSchedulerProvider);
    QPointer<SharedPlayerHostState> self(this);
    // The scheduler comes in as a parameter, not a capture: the coroutine keeps its parameters in
    // its own frame, while the captures would die with this temporary lambda at its first
    // suspension.
    auto waiting = [](std::shared_ptr<FrameScheduler> frames) -> QCoro::Task<> {
        auto ending = frames->endOfFrame();
        co_await std::move(ending);
    }(frames);
    spawn(
        std::move(waiting),
        [self] {
            if (self)
                self->runCheck();
        },
        [self](std::exception_ptr) {
            if (self)
                self->m_checkPending = false;
        });
}

void SharedPlayerHostState::runCheck() {
    m_checkPending = false;
    // Asked afresh, as by the end of the frame the player may have moved back inline, been closed
    // or started again.
    if (placement() != SharedPlacement::mini || !m_views || !endsBadly(m_views->value()))
        return;
    // A copy, since the close action below may replace the published view while it is still in
    // use.
    const SharedPlaybackView view = *m_views->value();
    const QString message = view.message.value_or(QString());
    if (!message.isEmpty()) {
        if (SnackBarMessenger* snacks = SnackBarMessenger::of(this->view())) {
            snacks->hideCurrent();
            snacks->show(message, snackMs);
        }
    }
    if (view.onClose)
        view.onClose();
}

}  // namespace kx
