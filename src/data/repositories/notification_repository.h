// The signed-in user's notifications: pages of them, marking read, the poll for new
// ones, and the notification preferences.
#pragma once

#include "core/network/api_client.h"
#include "data/models/notification.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>

namespace kx {

class NotificationRepository {
public:
    static constexpr int pageSize = 20;
    // The most ids one mark-read request carries.
    static constexpr qsizetype maxMarkIds = 100;

    explicit NotificationRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Every call needs a signed-in user.
    QCoro::Task<NotificationPage> list(qint64 page = 1);
    // Marks the given notifications read (the first 100), or all of them when `ids` is
    // none; an empty list sends nothing.
    QCoro::Task<> markRead(std::optional<QStringList> ids = std::nullopt);
    QCoro::Task<NotificationPrefs> getPrefs();
    // Changes the given preferences; with none given it only reads them.
    QCoro::Task<NotificationPrefs> patchPrefs(NotificationPrefs::Changes changes);
    // New notifications since the server time of the previous poll (all when empty).
    QCoro::Task<NotificationPoll> poll(std::optional<QString> since);

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx
