/*
 * Holds the rules of the notification list as functions without shared state: order, merging,
 * target page, title and icon. Polled items go through mergeIncoming, which drops known ids and
 * sorts the rest in with the current list. For display, a type maps to a kind and the kind to an
 * icon, while the route is worked out from the type and the ids the item carries.
 */
#include "features/notifications/notification_centre.h"

#include "platform/router/uri_encoding.h"
#include "ui/icons/kx_icons.h"

#include <QSet>

#include <algorithm>

namespace kx::centre {

namespace {

// Decides which notices sortNotifications puts on top. A type not listed here, including one added
// later, sorts with the ordinary ones.
bool isAccountNotice(NotificationType type) {
    switch (type) {
    case NotificationType::passwordChanged:
    case NotificationType::vipExpiring7:
    case NotificationType::vipExpiring3:
    case NotificationType::vipExpiring1:
    case NotificationType::vipExpired:
    case NotificationType::vipAdjusted:
    case NotificationType::orderApproved:
        return true;
    default:
        return false;
    }
}

// An item without a movie gives an empty alias, which notificationRoute treats as having no title
// page.
QString aliasOf(const AppNotification& item) {
    return item.movie ? item.movie->alias : QString();
}

QString titlePage(const QString& alias) {
    return QStringLiteral("/phim/") + encodeUriComponent(alias);
}

}  // namespace

// Account notices come first, then dated items before undated ones, then newest first. An expiry
// notice from Monday thus stands above a reply from Tuesday. Equal items compare false both ways,
// as the sort requires, and the stable sort keeps their order.
QList<AppNotification> sortNotifications(const QList<AppNotification>& items) {
    QList<AppNotification> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](const AppNotification& a, const AppNotification& b) {
        const bool accountA = isAccountNotice(a.type);
        const bool accountB = isAccountNotice(b.type);
        if (accountA != accountB)
            return accountA;
        if (a.createdAt.has_value() != b.createdAt.has_value())
            return a.createdAt.has_value();
        return a.createdAt && *a.createdAt > *b.createdAt;
    });
    return sorted;
}

// An id already in the list keeps its current entry, so a polled copy can't undo a local read
// mark. With a and b current and b, c, c polled, only one c is fresh. The flag tells the caller
// whether anything was added.
MergedNotifications mergeIncoming(const QList<AppNotification>& current, const QList<AppNotification>& polled) {
    QSet<QString> seen;
    seen.reserve(current.size() + polled.size());
    for (const AppNotification& item : current)
        seen.insert(item.id);
    QList<AppNotification> fresh;
    for (const AppNotification& item : polled) {
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        fresh.append(item);
    }
    // With nothing new the list goes back exactly as it came, without being sorted.
    if (fresh.isEmpty())
        return {current, false};
    // Fresh items are put in front so that, on equal dates, the stable sort leaves them above the
    // older entries.
    return {sortNotifications(fresh + current), true};
}

AppNotification markedRead(const AppNotification& item) {
    AppNotification read = item;
    read.read = true;
    return read;
}

// Returns nothing when the item has no page to open. Reply, update and unknown types need an
// alias; the others have a fixed page to use.
std::optional<QString> notificationRoute(const AppNotification& item) {
    const QString alias = aliasOf(item);
    switch (item.type) {
    case NotificationType::commentReply: {
        if (alias.isEmpty())
            return std::nullopt;
        // Each id is added only when present. Alias abc with parent 7 and comment 9 gives
        // /phim/abc/binh-luan?luong=7&bl=9, and with neither id the question mark is left out too.
        QStringList query;
        if (item.parentId && !item.parentId->isEmpty())
            query.append(QStringLiteral("luong=") + encodeQueryComponent(*item.parentId));
        if (item.commentId && !item.commentId->isEmpty())
            query.append(QStringLiteral("bl=") + encodeQueryComponent(*item.commentId));
        const QString page = titlePage(alias) + QStringLiteral("/binh-luan");
        return query.isEmpty() ? page : page + QLatin1Char('?') + query.join(QLatin1Char('&'));
    }
    case NotificationType::scheduleReminder:
        return alias.isEmpty() ? QStringLiteral("/lich-chieu") : titlePage(alias);
    case NotificationType::passwordChanged:
        return QStringLiteral("/bao-mat");
    case NotificationType::vipExpiring7:
    case NotificationType::vipExpiring3:
    case NotificationType::vipExpiring1:
    case NotificationType::vipExpired:
    case NotificationType::vipAdjusted:
        return QStringLiteral("/mua-vip");
    case NotificationType::orderApproved:
        return QStringLiteral("/tu-bao-cac");
    case NotificationType::movieUpdated:
    case NotificationType::unknown:
        break;
    }
    if (alias.isEmpty())
        return std::nullopt;
    return titlePage(alias);
}

// The movie's title is added only when the message is exactly the type's standard label, which
// doesn't say which movie is meant. A message with its own wording is shown unchanged.
QString notificationTitle(const AppNotification& item) {
    if (item.movie && !item.movie->title.isEmpty() && item.type != NotificationType::unknown &&
        item.message == notificationTypeLabel(item.type))
        return item.movie->title + QStringLiteral(": ") + item.message;
    return item.message;
}

// This grouping is for icons and differs from the sorting one: the vip types have their own kind
// here but count as account notices in isAccountNotice.
NotificationKind notificationKindOf(NotificationType type) {
    switch (type) {
    case NotificationType::commentReply:
        return NotificationKind::reply;
    case NotificationType::scheduleReminder:
        return NotificationKind::schedule;
    case NotificationType::passwordChanged:
    case NotificationType::orderApproved:
        return NotificationKind::account;
    case NotificationType::vipExpiring7:
    case NotificationType::vipExpiring3:
    case NotificationType::vipExpiring1:
    case NotificationType::vipExpired:
    case NotificationType::vipAdjusted:
        return NotificationKind::vip;
    case NotificationType::movieUpdated:
    case NotificationType::unknown:
        break;
    }
    // Unknown types are shown like a movie update, matching how notificationRoute treats them.
    return NotificationKind::episode;
}

const QString& notificationIconSvg(NotificationKind kind) {
    // The three drawings are built once on the first call and live as long as the program, so
    // returning references to them is valid.
    static const QString bubble = strokeSvg(u"<path d=\"M4 5h16v11H9l-5 4z\"/>", true, true);
    static const QString crown = strokeSvg(u"<path d=\"M3 8l4 4 5-7 5 7 4-4-2 11H5z\"/>", true, true);
    static const QString play = strokeSvg(u"<path d=\"M7 4l13 8-13 8z\"/>", true, true);
    switch (kind) {
    case NotificationKind::reply:
        return bubble;
    case NotificationKind::schedule:
        return KxIcons::calendar();
    case NotificationKind::account:
        return KxIcons::bell();
    case NotificationKind::vip:
        return crown;
    case NotificationKind::episode:
        break;
    }
    return play;
}

}  // namespace kx::centre
