// The notification check a background task scheduler would run while the app is closed:
// one poll under marks of its own. This desktop has no such scheduler: registering and
// cancelling complete at once and nothing ever runs the task.
#pragma once

#include "data/models/notification.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class AppDatabase;
class NotificationRepository;

inline const QString backgroundPollSinceKey = QStringLiteral("user.notif.bg.since.v1");
inline const QString backgroundPollUnreadKey = QStringLiteral("user.notif.bg.unread.v1");

struct BackgroundPollScheduler {
    std::function<QCoro::Task<>()> registerBackgroundPoll;
    std::function<QCoro::Task<>()> cancelBackgroundPoll;
};
// Both operations do nothing here.
extern const Provider<BackgroundPollScheduler> backgroundPollSchedulerProvider;

// Polls once with the background mark and stores the answer's mark and unread count.
// True on success and on a refused sign-in (401, 403: nothing to retry); false to ask
// for a retry. A mark the service no longer accepts is dropped and polled once without.
QCoro::Task<bool> runBackgroundPoll(std::shared_ptr<AppDatabase> db,
                                    std::function<void(const QList<AppNotification>&)> onNotifications,
                                    std::shared_ptr<NotificationRepository> repository);

// The stored unread count; none when missing or not a whole number.
QCoro::Task<std::optional<qint64>> readBackgroundUnread(std::shared_ptr<AppDatabase> db);

// What the background task would show for an unread count: nothing on this desktop.
bool showUnreadIfIncreased(std::optional<qint64> unread, bool foreground);

}  // namespace kx
