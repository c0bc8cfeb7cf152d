// Turns the signed-in user's newly polled notifications into the operating system's:
// each unread one once, also across restarts; a burst of more than three as one summary;
// none while the user's switch is off; none older than ten minutes at the start.
#pragma once

#include "core/layout/form_factor.h"
#include "core/realtime/app_lifecycle.h"
#include "data/models/notification.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kx {

class AppDatabase;
class Router;
class SystemNotifierPlatform;

// The ids already shown (or claimed), oldest first.
inline const QString shownSystemNotificationIdsKey = QStringLiteral("user.notify.system.shown.v1");
inline constexpr int shownSystemNotificationIdsLimit = 200;

struct ShownIdsMerge {
    QStringList newIds;  // non-empty candidates neither stored nor earlier, in order
    QStringList stored;  // the stored ids then the new ones, the last 200 of them
};
ShownIdsMerge mergeShownNotificationIds(const QStringList& stored, const QStringList& candidates);

// The candidates never shown before, recorded as shown in the same step: overlapping
// claims of one database run one after another. A corrupt list counts as empty.
QCoro::Task<QStringList> claimUnshownNotificationIds(std::shared_ptr<AppDatabase> db, QStringList candidates);

enum class LiveSystemNotifyMode { off, backgroundOnly, always };

// `always` where system notifications are supported, `off` on TV.
LiveSystemNotifyMode liveSystemNotifyModeFor(DeviceKind kind);
extern const Provider<LiveSystemNotifyMode> liveSystemNotifyModeProvider;

// For "open:notifications": pushes the notification centre unless it is on top already.
void openFromSystemNotification(Router* router, const QString& payload);

class LiveSystemNotifier {
public:
    using LifecycleReader = std::function<AppLifecycleState()>;

    LiveSystemNotifier(std::shared_ptr<AppDatabase> db, std::shared_ptr<SystemNotifierPlatform> notifier,
                       LiveSystemNotifyMode mode, LifecycleReader lifecycle = {},
                       QDateTime startedAt = QDateTime::currentDateTime());

    // Shows what is due of one poll's batch; the number of system notifications shown.
    // Never fails: a failure shows nothing more and gives 0.
    QCoro::Task<int> onIncoming(QList<AppNotification> items);

    QDateTime startedAt() const { return m_startedAt; }

private:
    QCoro::Task<int> showDue(QList<AppNotification> items);

    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<SystemNotifierPlatform> m_notifier;
    LiveSystemNotifyMode m_mode;
    LifecycleReader m_lifecycle;
    QDateTime m_startedAt;
};

// No value: while a user is signed in (and the mode is not off), a live notifier follows
// the poller's new notifications. Rebuilt, with a new start, for each poller.
extern const Provider<bool> liveSystemNotifyProvider;

}  // namespace kx
