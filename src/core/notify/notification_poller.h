// Asks the service every minute what is new for the signed-in user, and publishes the
// unread count and each batch of new notifications. At most one request runs at a time:
// polls asked for meanwhile merge into one extra poll. It waits out the service's rate
// limit, and starts afresh when the service no longer accepts the stored "since" mark.
#pragma once

#include "data/models/notification.h"
#include "platform/async/broadcast.h"
#include "platform/async/tv_scheduler.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace kx {

class ApiClient;
class AppDatabase;

class NotificationPoller : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval = std::chrono::seconds(60);

    NotificationPoller(std::shared_ptr<ApiClient> api, std::shared_ptr<AppDatabase> database,
                       std::shared_ptr<TvScheduler> scheduler = nullptr);
    ~NotificationPoller() override;

    // Polls at once and then every minute, unless disposed or already running.
    void start();
    // No further cycle; a poll in flight still finishes and publishes.
    void stop();
    // One cycle now; while idle, one poll and no timer. Never fails.
    QCoro::Task<> pollNow();
    // Stops for good and closes both streams.
    void dispose();

    // The unread count, each time it differs from the last one published.
    Broadcast<int>& unread() { return m_unread; }
    // The count published last, none before the first answer: a reader that starts
    // listening later begins from it, since an unchanged count is not published again.
    std::optional<int> lastUnread() const {
        return m_lastUnread ? std::optional<int>(int(*m_lastUnread)) : std::nullopt;
    }
    // Each answer's new notifications, when there are any.
    Broadcast<QList<AppNotification>>& incoming() { return m_incoming; }

    bool running() const { return m_running; }
    bool polling() const { return m_polling; }
    bool disposed() const { return m_disposed; }

private:
    // One poll; gives the delay before the next cycle.
    QCoro::Task<std::chrono::milliseconds> pollOnce(bool sinceRetried);
    void scheduleCycle(std::chrono::milliseconds delay);

    std::shared_ptr<ApiClient> m_api;
    std::shared_ptr<AppDatabase> m_database;
    std::shared_ptr<TvScheduler> m_scheduler;
    std::unique_ptr<TvTask> m_cycleTimer;
    bool m_running = false;
    bool m_polling = false;
    bool m_pending = false;
    bool m_disposed = false;
    std::optional<qint64> m_lastUnread;
    std::optional<QDateTime> m_blockedUntil;
    Broadcast<int> m_unread;
    Broadcast<QList<AppNotification>> m_incoming;
};

}  // namespace kx
