/*
 * Turns the notifications controller's state into the values a QML page binds to, and the page's
 * gestures into controller and router calls. After open has subscribed, each new state is copied
 * into the held struct, the list model is refilled and one changed signal makes the bindings read
 * their getters again. Longer work is spawned as coroutines that report back through QPointer
 * guards, since the page may be gone by then. Until a container is known, the calls that need the
 * controller return without effect.
 */
#include "features/notifications/notifications_screen.h"

#include "core/notify/system_notification_permission.h"
#include "features/notifications/notification_centre.h"
#include "features/notifications/notification_prefs_dialog.h"
#include "features/notifications/notifications_controller.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/tv_focus/tv_next_frame.h"
#include "ui/snack_bar_messenger.h"

#include <QPointer>
#include <QQuickItem>

#include <algorithm>
#include <optional>

namespace kx {

using centre::NotificationsState;
using centre::NotificationsStatus;

namespace {

const QString markAllFailedText = QStringLiteral("Không đánh dấu được. Thử lại sau.");
const QString markAllDoneText = QStringLiteral("Đã đánh dấu tất cả thông báo là đã đọc");

}  // namespace

struct NotificationsScreenState::Held {
    // Not owned. It doubles as the mark that the page is open: null means nothing is followed yet.
    ProviderContainer* container = nullptr;
    // A QPointer, so a router destroyed before the page reads as null and navigation is skipped.
    QPointer<Router> router;
    ProviderSubscription stateSub;
    NotificationsState state;
    NotificationListModel model;
    bool refreshing = false;
    // True once the focus for the current empty spell has been handed out; a state with another
    // body view resets it.
    bool emptyFocusTaken = false;
    QString markAllTold;
};

NotificationsScreenState::NotificationsScreenState(QObject* parent)
    : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

// Defaulted here, where Held is a complete type, because unique_ptr needs the full type to delete
// it.
NotificationsScreenState::~NotificationsScreenState() = default;

void NotificationsScreenState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void NotificationsScreenState::open(ProviderContainer& container, Router* router) {
    // Opening again is ignored, so the page keeps one subscription and its first container and
    // router.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_held->stateSub = container.listen(
        centre::notificationsControllerProvider,
        [this](const NotificationsState& state) {
            // Stored before bodyView is asked, since bodyView reads this copy and would otherwise
            // judge the previous state. The signal comes last, so its receivers find state, model
            // and focus flag in agreement.
            m_held->state = state;
            m_held->model.setItems(state.items);
            if (bodyView() != QStringLiteral("empty"))
                m_held->emptyFocusTaken = false;
            emit changed();
        },
        true);
}

void NotificationsScreenState::scrolled(qreal offset, qreal maxExtent, qreal distance) {
    // The controller's own guards make repeated asks cheap; this only compares.
    const NotificationsState& state = m_held->state;
    if (state.status != NotificationsStatus::ready || state.loadingMore || !state.hasMore)
        return;
    // With a maximum of 2000 and a distance of 300, offset 1750 leaves 250 and asks for a page,
    // while 1700 leaves exactly 300 and does not. The clamp counts an offset past the end as 0
    // left.
    if (std::max<qreal>(0, maxExtent - offset) < distance && m_held->container)
        spawnDetached(m_held->container->notifier(centre::notificationsControllerProvider).loadMore());
}

void NotificationsScreenState::openItem(int row) {
    const QList<AppNotification>& items = m_held->model.items();
    if (!m_held->container || row < 0 || row >= items.size())
        return;
    // A copy, because marking it read can bring a new state that refills the model while the item
    // is still needed for its route.
    const AppNotification item = items[row];
    spawnDetached(m_held->container->notifier(centre::notificationsControllerProvider).markRead(item.id));
    if (const std::optional<QString> route = centre::notificationRoute(item); route && m_held->router)
        m_held->router->push(*route);
}

void NotificationsScreenState::markAllRead() {
    if (!m_held->container || !markAllEnabled())
        return;
    // Both guards are taken before the call, as the answer may come after either object is gone.
    // They are separate because the success text lives in this object, while the snack bar needs
    // only the view.
    QPointer<QQuickItem> shown = view();
    QPointer<NotificationsScreenState> self(this);
    // Emptied and announced first, so a second success goes from empty to text again and is seen
    // as a change.
    if (!m_held->markAllTold.isEmpty()) {
        m_held->markAllTold.clear();
        emit changed();
    }
    spawn(
        m_held->container->notifier(centre::notificationsControllerProvider).markAllRead(),
        [shown, self](bool done) {
            if (done && self) {
                self->m_held->markAllTold = markAllDoneText;
                emit self->changed();
            }
            if (done || !shown)
                return;
            if (SnackBarMessenger* snacks = SnackBarMessenger::of(shown))
                snacks->show(markAllFailedText, markAllFailedMs);
        },
        [](const std::exception_ptr&) {});
}

void NotificationsScreenState::refresh() {
    if (!m_held->container)
        return;
    m_held->refreshing = true;
    emit changed();
    QPointer<NotificationsScreenState> self(this);
    // Shared by the success and the failure path, so refreshing cannot stay true after a failed
    // reload.
    const auto done = [self] {
        if (!self)
            return;
        self->m_held->refreshing = false;
        emit self->changed();
    };
    spawn(
        m_held->container->notifier(centre::notificationsControllerProvider).refresh(), done,
        [done](const std::exception_ptr&) { done(); });
}

void NotificationsScreenState::back() {
    if (m_held->router)
        m_held->router->popOrGo(QStringLiteral("/"));
}

void NotificationsScreenState::requestPermission() {
    if (!m_held->container || !view())
        return;
    ProviderContainer* container = m_held->container;
    QPointer<QQuickItem> shown = view();
    tvAfterNextFrame(shown, this, [container, shown] {
        // Checked again on the later frame, as the view may have been destroyed or hidden since
        // the request.
        if (shown && shown->isVisible())
            spawnDetached(requestSystemNotificationPermissionOnce(*container));
    });
}

void NotificationsScreenState::openPrefs(bool tv) {
    if (view())
        spawnDetached(tv ? showTvNotificationPrefs(view()) : showNotificationPrefs(view()));
}

// A true answer uses up the claim: further calls in the same empty spell get false until a state
// with another body view, such as loading or list, resets the flag.
bool NotificationsScreenState::claimEmptyFocus() {
    if (bodyView() != QStringLiteral("empty") || m_held->emptyFocusTaken)
        return false;
    m_held->emptyFocusTaken = true;
    return true;
}

void NotificationsScreenState::focusAfterFrame(QQuickItem* target) {
    if (view())
        tvFocusAfterNextFrame(view(), target);
}

// The status decides first, so an empty list shows as "empty" only when ready; while loading or
// after an error the items do not matter.
QString NotificationsScreenState::bodyView() const {
    switch (m_held->state.status) {
    case NotificationsStatus::loading:
        return QStringLiteral("loading");
    case NotificationsStatus::error:
        return QStringLiteral("error");
    case NotificationsStatus::ready:
        break;
    }
    return m_held->state.items.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

// Ready without items gives "ready-true", with items "ready-false". Further pages added to a
// filled list leave the key as it is, so they do not place the focus again.
QString NotificationsScreenState::bodyKey() const {
    const NotificationsStatus status = m_held->state.status;
    const QString name = status == NotificationsStatus::loading ? QStringLiteral("loading")
                         : status == NotificationsStatus::error ? QStringLiteral("error")
                                                                 : QStringLiteral("ready");
    return name + (m_held->state.items.isEmpty() ? QStringLiteral("-true") : QStringLiteral("-false"));
}

// The model lives inside Held, so the pointer stays the same for this object's whole life, as a
// CONSTANT property requires.
NotificationListModel* NotificationsScreenState::items() const {
    return &m_held->model;
}

int NotificationsScreenState::unread() const {
    return int(m_held->state.unread);
}

// Also the guard inside markAllRead, so a call made while the button is disabled sends nothing.
bool NotificationsScreenState::markAllEnabled() const {
    const NotificationsState& state = m_held->state;
    return state.status == NotificationsStatus::ready && state.unread > 0 && !state.markingAll;
}

QString NotificationsScreenState::markAllTold() const {
    return m_held->markAllTold;
}

bool NotificationsScreenState::loadingMore() const {
    return m_held->state.loadingMore;
}

bool NotificationsScreenState::refreshing() const {
    return m_held->refreshing;
}

// Without an error this is false, and errorTitle then gives the general title.
bool NotificationsScreenState::errorOffline() const {
    const std::optional<ApiException>& error = m_held->state.error;
    return error && (error->code() == QStringLiteral("NETWORK") || error->code() == QStringLiteral("TIMEOUT"));
}

QString NotificationsScreenState::errorTitle() const {
    return errorOffline() ? QStringLiteral("Không có kết nối mạng") : QStringLiteral("Không tải được thông báo");
}

QString NotificationsScreenState::errorMessage() const {
    return m_held->state.error ? m_held->state.error->message() : QString();
}

}  // namespace kx
