/*
 * Holds the notification centre's list and unread count and keeps them in step with the service
 * and the poller. build() wires up both poller streams and schedules refresh(), which loads page
 * 1; loadMore() appends later pages and onIncoming() merges polled items. Every change is made on
 * a copy of state() and goes out through publish(). Work that awaits takes its own copy of the
 * alive flag first, checks it on return and then reads state() afresh, because the list may have
 * changed meanwhile.
 */
#include "features/notifications/notifications_controller.h"

#include "core/notify/notification_poller.h"
#include "core/realtime/realtime_providers.h"
#include "core/realtime/unread_notifications.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/notification_repository.h"
#include "features/notifications/notification_centre.h"
#include "platform/async/spawn.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace kx::centre {

namespace {

// Needs a non-null pointer, as rethrow_exception does. Errors of other types become a general
// message the screen can show.
ApiException asApiException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        return e;
    } catch (...) {
        return ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Có lỗi xảy ra. Thử lại sau."));
    }
}

// Compares code, message and status code. After the first test both are set or both empty, so
// checking a alone is enough.
bool sameError(const std::optional<ApiException>& a, const std::optional<ApiException>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->code() == b->code() && a->message() == b->message() && a->statusCode() == b->statusCode());
}

}  // namespace

// Covers every field of the state; a new one must be added here, or two states that differ only in
// it would pass as equal.
bool NotificationsState::operator==(const NotificationsState& other) const {
    return status == other.status && items == other.items && unread == other.unread && page == other.page &&
           hasMore == other.hasMore && loadingMore == other.loadingMore && markingAll == other.markingAll &&
           sameError(error, other.error);
}

NotificationsState NotificationsController::build(Ref& ref) {
    // Each build gets a flag of its own. Work begun under an earlier build holds that build's
    // flag, so it stays stopped even after m_alive points to a new one.
    auto alive = std::make_shared<bool>(true);
    m_alive = alive;
    ref.onDispose([alive] { *alive = false; });
    m_repository = ref.watch(notificationRepositoryProvider);
    // A rebuilt stream resends its last value while loading: only fresh values count.
    ref.listen(incomingNotificationsProvider, [this, alive](const AsyncValue<QList<AppNotification>>& value) {
        if (*alive && !value.isLoading() && value.hasValue())
            onIncoming(value.value());
    });
    // Before the list is ready the count is left alone, since refresh() sets it together with the
    // items.
    ref.listen(unreadNotificationsProvider, [this, alive](const AsyncValue<int>& value) {
        if (!*alive || value.isLoading() || !value.hasValue() || state().status != NotificationsStatus::ready)
            return;
        NotificationsState next = state();
        next.unread = value.value();
        publish(std::move(next));
    });
    // Put off to the next turn because refresh() reads state(), which exists only after this build
    // has returned it. The flag is tested before the controller is touched.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (*alive)
            spawnDetached(refresh());
    });
    return NotificationsState{};
}

void NotificationsController::publish(NotificationsState next) {
    if (*m_alive)
        setState(std::move(next));
}

QCoro::Task<> NotificationsController::refresh() {
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<NotificationRepository> repository = m_repository;
    // Only an empty list goes back to the loading state; with items shown they stay in place while
    // page 1 is fetched.
    if (state().items.isEmpty()) {
        NotificationsState loading = state();
        loading.status = NotificationsStatus::loading;
        loading.error.reset();
        publish(std::move(loading));
    }
    try {
        QCoro::Task<NotificationPage> fetching = repository->list(1);
        const NotificationPage page = co_await std::move(fetching);
        if (!*alive)
            co_return;
        // Starts from the defaults, so an earlier error is cleared and the list shrinks back to
        // page 1.
        NotificationsState next;
        next.status = NotificationsStatus::ready;
        next.items = sortNotifications(page.items);
        next.unread = page.unread;
        next.page = 1;
        // A full page suggests that more follow: with a limit of 20, 20 items give true and 13
        // give false.
        next.hasMore = page.items.size() >= page.limit;
        publish(std::move(next));
    } catch (...) {
        if (!*alive || !state().items.isEmpty())
            co_return;  // what is shown stays, silently
        NotificationsState failed = state();
        failed.status = NotificationsStatus::error;
        failed.error = asApiException(std::current_exception());
        publish(std::move(failed));
    }
}

QCoro::Task<> NotificationsController::loadMore() {
    const NotificationsState current = state();
    if (current.status != NotificationsStatus::ready || current.loadingMore || !current.hasMore)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<NotificationRepository> repository = m_repository;
    NotificationsState loading = current;
    loading.loadingMore = true;
    // Published before the request, so that another call meanwhile stops at the loadingMore test
    // above.
    publish(std::move(loading));
    const qint64 pageNumber = current.page + 1;
    try {
        QCoro::Task<NotificationPage> fetching = repository->list(pageNumber);
        const NotificationPage page = co_await std::move(fetching);
        if (!*alive)
            co_return;
        NotificationsState next = state();
        // New arrivals can push items already shown on to the next page, so ids in the list are
        // skipped.
        QSet<QString> listed;
        for (const AppNotification& item : next.items)
            listed.insert(item.id);
        QList<AppNotification> items = next.items;
        for (const AppNotification& item : page.items) {
            if (!listed.contains(item.id))
                items.append(item);
        }
        next.items = sortNotifications(items);
        next.page = pageNumber;
        next.unread = page.unread;
        // An empty page ends the list even if the limit is 0, where the first test alone would
        // hold.
        next.hasMore = page.items.size() >= page.limit && !page.items.isEmpty();
        next.loadingMore = false;
        publish(std::move(next));
    } catch (...) {
        if (!*alive)
            co_return;
        // The page number has not moved, so the next call asks for the same page again.
        NotificationsState next = state();
        next.loadingMore = false;
        publish(std::move(next));
    }
}

void NotificationsController::onIncoming(const QList<AppNotification>& polled) {
    // Outside the ready state polled items are dropped; a successful load of page 1 replaces the
    // list anyway.
    if (state().status != NotificationsStatus::ready)
        return;
    MergedNotifications merged = mergeIncoming(state().items, polled);
    if (!merged.changed)
        return;
    NotificationsState next = state();
    // Only the items change here; the unread count arrives through its own stream.
    next.items = std::move(merged.items);
    publish(std::move(next));
}

QCoro::Task<> NotificationsController::markRead(QString id) {
    NotificationsState next = state();
    const auto found = std::find_if(next.items.begin(), next.items.end(),
                                    [&id](const AppNotification& item) { return item.id == id; });
    // An unknown or already read id ends here, so a second tap neither lowers the count again nor
    // sends a request.
    if (found == next.items.end() || found->read)
        co_return;
    *found = markedRead(*found);
    // Goes from 3 to 2, and stays at 0 if the count was already 0.
    next.unread = std::max<qint64>(0, next.unread - 1);
    publish(std::move(next));
    const std::shared_ptr<NotificationRepository> repository = m_repository;
    const std::shared_ptr<bool> alive = m_alive;
    try {
        QCoro::Task<> marking = repository->markRead(QStringList{id});
        co_await std::move(marking);
    } catch (...) {
        // stays read on screen; the next load shows what the service counts
        co_return;
    }
    if (*alive)
        recount();
}

void NotificationsController::recount() {
    // The bell follows the poller: asked now, it shows the service's new count at once
    // instead of at the next minute's poll.
    if (const std::shared_ptr<NotificationPoller> poller = ref().read(notificationPollerProvider))
        spawnDetached(poller->pollNow());
}

QCoro::Task<bool> NotificationsController::markAllRead() {
    if (state().markingAll)
        co_return true;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<NotificationRepository> repository = m_repository;
    NotificationsState marking = state();
    marking.markingAll = true;
    publish(std::move(marking));
    try {
        // No id list means all notifications. Unlike markRead, the rows change only after the
        // service has accepted.
        QCoro::Task<> sending = repository->markRead(std::nullopt);
        co_await std::move(sending);
    } catch (...) {
        if (*alive) {
            NotificationsState failed = state();
            failed.markingAll = false;
            publish(std::move(failed));
        }
        co_return false;
    }
    if (*alive) {
        // Read again after the await: the copy made before it would undo items added in the
        // meantime.
        NotificationsState next = state();
        for (AppNotification& item : next.items)
            item = markedRead(item);
        next.unread = 0;
        next.markingAll = false;
        publish(std::move(next));
        recount();
    }
    co_return true;
}

const NotifierProvider<NotificationsController> notificationsControllerProvider(
    "centre.notificationsControllerProvider", ProviderLifetime::autoDispose);

// The preferences panel listens to this, and its retry() invalidates it to run getPrefs() again.
const FutureProvider<NotificationPrefs> notificationPrefsProvider(
    "centre.notificationPrefsProvider",
    [](Ref& ref) -> QCoro::Task<NotificationPrefs> {
        const std::shared_ptr<NotificationRepository> repository = ref.watch(notificationRepositoryProvider);
        QCoro::Task<NotificationPrefs> reading = repository->getPrefs();
        co_return co_await std::move(reading);
    },
    ProviderLifetime::autoDispose);

}  // namespace kx::centre
