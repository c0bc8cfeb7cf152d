/*
 * Takes each batch of polled notifications through a chain of filters and hands what is left to
 * the system notifier. The poller's stream feeds onIncoming, which runs showDue: unread items with
 * an id are claimed in the database, then the mode, the user's switch and the start time decide
 * what is due. The claimed ids sit under one database key, so they outlast both the notifier and
 * the app's run. Clicks come back through openFromSystemNotification.
 */
#include "core/notify/live_system_notifier.h"

#include "core/notify/system_notification_permission.h"
#include "core/realtime/realtime_providers.h"
#include "data/db/app_database.h"
#include "platform/async/broadcast.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace kx {

namespace {

const QString notificationCentrePath = QStringLiteral("/thong-bao");
constexpr qint64 liveNotifyMaxAgeSeconds = 600;
constexpr qsizetype liveNotifySummaryAbove = 3;

// Missing text, invalid JSON and anything but an array give an empty list, and elements that are
// not strings are skipped, so a damaged value makes claims start over instead of failing.
QStringList shownIdsFrom(const std::optional<QString>& text) {
    if (!text)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    QStringList ids;
    if (!doc.isArray())
        return ids;
    for (const QJsonValue& value : doc.array()) {
        if (value.isString())
            ids.append(value.toString());
    }
    return ids;
}

}  // namespace

ShownIdsMerge mergeShownNotificationIds(const QStringList& stored, const QStringList& candidates) {
    ShownIdsMerge out;
    // The set grows with the accepted ids, which also drops repeats within the candidates: stored
    // [a, b] with candidates [b, c, c] gives newIds [c] and stored [a, b, c].
    QSet<QString> seen(stored.cbegin(), stored.cend());
    for (const QString& id : candidates) {
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        out.newIds.append(id);
    }
    out.stored = stored + out.newIds;
    // Trims from the front, where the oldest ids are: 199 stored and 3 new make 202, and mid(2)
    // drops the first two. A dropped id would count as new if offered again.
    if (out.stored.size() > shownSystemNotificationIdsLimit)
        out.stored = out.stored.mid(out.stored.size() - shownSystemNotificationIdsLimit);
    return out;
}

QCoro::Task<QStringList> claimUnshownNotificationIds(std::shared_ptr<AppDatabase> db, QStringList candidates) {
    QStringList claimed;
    // The database runs one update of a key at a time, so claims never interleave.
    AppDatabase::Change change = [&claimed, candidates](const std::optional<QString>& current) -> std::optional<QString> {
        const ShownIdsMerge merge = mergeShownNotificationIds(shownIdsFrom(current), candidates);
        // Writes into the coroutine's own variable, which is still there because the update is
        // awaited below.
        claimed = merge.newIds;
        if (merge.newIds.isEmpty())
            return current;
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(merge.stored)).toJson(QJsonDocument::Compact));
    };
    QCoro::Task<std::optional<QString>> updating = db->update(shownSystemNotificationIdsKey, std::move(change));
    co_await std::move(updating);
    co_return claimed;
}

LiveSystemNotifyMode liveSystemNotifyModeFor(DeviceKind kind) {
    return systemNotificationsSupportedOn(kind) ? LiveSystemNotifyMode::always : LiveSystemNotifyMode::off;
}

const Provider<LiveSystemNotifyMode> liveSystemNotifyModeProvider(
    "liveSystemNotifyModeProvider", [](Ref& ref) { return liveSystemNotifyModeFor(ref.watch(deviceKindProvider)); });

void openFromSystemNotification(Router* router, const QString& payload) {
    if (!router || payload != systemNotificationPayload)
        return;
    const QString location = router->location();
    // The question mark lets the centre with a query count as open too, while a longer path that
    // merely begins the same does not.
    if (location == notificationCentrePath || location.startsWith(notificationCentrePath + QLatin1Char('?')))
        return;
    router->push(notificationCentrePath);
}

LiveSystemNotifier::LiveSystemNotifier(std::shared_ptr<AppDatabase> db, std::shared_ptr<SystemNotifierPlatform> notifier,
                                       LiveSystemNotifyMode mode, LifecycleReader lifecycle, QDateTime startedAt)
    : m_db(std::move(db)),
      m_notifier(std::move(notifier)),
      m_mode(mode),
      m_lifecycle(std::move(lifecycle)),
      m_startedAt(std::move(startedAt)) {
    if (!m_lifecycle)
        m_lifecycle = [] { return appLifecycleStateOf(QGuiApplication::applicationState()); };
}

// A failure after the claim gives 0 even if some items were already shown; the claimed ids stay
// recorded, so the rest of that batch is not tried again.
QCoro::Task<int> LiveSystemNotifier::onIncoming(QList<AppNotification> items) {
    try {
        QCoro::Task<int> showing = showDue(std::move(items));
        co_return co_await std::move(showing);
    } catch (...) {
        co_return 0;
    }
}

QCoro::Task<int> LiveSystemNotifier::showDue(QList<AppNotification> items) {
    // Copies: the notifier may go while this waits.
    const std::shared_ptr<AppDatabase> db = m_db;
    const std::shared_ptr<SystemNotifierPlatform> notifier = m_notifier;
    const LiveSystemNotifyMode mode = m_mode;
    const LifecycleReader lifecycle = m_lifecycle;
    // Counted from the notifier's start, not from now: with a start at 12:00:00 the limit is
    // 11:50:00 for as long as the notifier runs, and an item must be later than that to be due.
    const QDateTime oldest = m_startedAt.addSecs(-liveNotifyMaxAgeSeconds);
    if (mode == LiveSystemNotifyMode::off)
        co_return 0;
    QList<AppNotification> candidates;
    QStringList ids;
    for (const AppNotification& item : items) {
        if (!item.read && !item.id.isEmpty()) {
            candidates.append(item);
            ids.append(item.id);
        }
    }
    if (candidates.isEmpty())
        co_return 0;
    // Claimed before the checks below: what arrives while unwanted never pops up later.
    QCoro::Task<QStringList> claiming = claimUnshownNotificationIds(db, ids);
    const QStringList claimed = co_await std::move(claiming);
    if (claimed.isEmpty())
        co_return 0;
    // The state is read after the claim's wait, so a change of state meanwhile is noticed.
    if (mode == LiveSystemNotifyMode::backgroundOnly) {
        const AppLifecycleState state = lifecycle();
        if (state != AppLifecycleState::paused && state != AppLifecycleState::hidden)
            co_return 0;
    }
    QCoro::Task<bool> enabling = systemNotificationsEnabled(db);
    const bool enabled = co_await std::move(enabling);
    if (!enabled)
        co_return 0;
    QSet<QString> pending(claimed.cbegin(), claimed.cend());
    QList<AppNotification> due;
    for (const AppNotification& item : candidates) {
        // remove succeeds once per id, so a repeat within the batch is dropped and the batch's
        // order is kept.
        if (!pending.remove(item.id))
            continue;
        // An item with no creation time cannot be judged by age and counts as due.
        if (!item.createdAt || *item.createdAt > oldest)
            due.append(item);
    }
    if (due.isEmpty())
        co_return 0;
    // Three due items appear singly; four become one summary that says 4 and counts as one shown.
    if (due.size() > liveNotifySummaryAbove) {
        QCoro::Task<> summary = notifier->showUnread(static_cast<int>(due.size()));
        co_await std::move(summary);
        co_return 1;
    }
    for (const AppNotification& item : due) {
        QCoro::Task<> single = notifier->showItem(item.message, item.id);
        co_await std::move(single);
    }
    co_return static_cast<int>(due.size());
}

const Provider<bool> liveSystemNotifyProvider("liveSystemNotifyProvider", [](Ref& ref) {
    const LiveSystemNotifyMode mode = ref.watch(liveSystemNotifyModeProvider);
    const std::shared_ptr<NotificationPoller> poller = ref.watch(notificationPollerProvider);
    if (mode == LiveSystemNotifyMode::off || !poller)
        return false;
    auto live = std::make_shared<LiveSystemNotifier>(ref.watch(appDatabaseProvider),
                                                     ref.watch(systemNotifierPlatformProvider), mode);
    // Straight from the poller: a rebuilt stream would hand the last batch over again.
    auto subscription = std::make_shared<Broadcast<QList<AppNotification>>::Subscription>(
        poller->incoming().listen([live](const QList<AppNotification>& items) {
            // Not waited for, so a second batch may arrive while the first is in progress; the
            // claims keep an id from being shown by both.
            spawn(live->onIncoming(items), [](int) {}, [](std::exception_ptr) {});
        }));
    // Capturing the subscription keeps it, and with it the listener that owns the notifier, beyond
    // this function until disposal.
    ref.onDispose([subscription] { subscription->reset(); });
    return true;
});

}  // namespace kx
