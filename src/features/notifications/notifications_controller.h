// The notification centre's state and controller, shared by every layout: the first load,
// refresh, further pages, new arrivals from the poller, marking one or all read. Also the
// centre's own copy of the account's notification preferences.
#pragma once

#include "core/network/api_exception.h"
#include "data/models/notification.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class NotificationRepository;

namespace centre {

enum class NotificationsStatus { loading, ready, error };

struct NotificationsState {
    NotificationsStatus status = NotificationsStatus::loading;
    QList<AppNotification> items;  // in display order
    qint64 unread = 0;
    qint64 page = 1;
    bool hasMore = false;
    bool loadingMore = false;
    bool markingAll = false;
    std::optional<ApiException> error;  // why the first load failed

    bool operator==(const NotificationsState& other) const;
};

class NotificationsController : public Notifier<NotificationsState> {
public:
    // Listens to the poller's streams and starts the first load on the next turn.
    NotificationsState build(Ref& ref) override;

    // Page 1 again: pull-to-refresh and retry. With items shown a failure keeps them.
    QCoro::Task<> refresh();
    // The next page; only while ready, not already loading, with more to load.
    QCoro::Task<> loadMore();
    // Read on screen at once, then on the service; a failure is ignored.
    QCoro::Task<> markRead(QString id);
    // True on success, or at once while one runs; false on failure.
    QCoro::Task<bool> markAllRead();

private:
    void onIncoming(const QList<AppNotification>& polled);
    // After the service took a mark: the poller asks for the unread count again.
    void recount();
    void publish(NotificationsState next);

    std::shared_ptr<NotificationRepository> m_repository;
    // False once this build is gone: work that awaited publishes nothing after that.
    std::shared_ptr<bool> m_alive;
};

// Dropped when no screen watches it: the next visit starts afresh with page 1.
extern const NotifierProvider<NotificationsController> notificationsControllerProvider;

// The account's preferences for the centre's panels, which re-read them by invalidating.
extern const FutureProvider<NotificationPrefs> notificationPrefsProvider;

}  // namespace centre

}  // namespace kx
