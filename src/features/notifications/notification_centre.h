// The notification centre's rules shared by every layout: the display order, merging
// newly polled notifications, where each one leads, its title and its tile kind and icon.
// The settings page has preference kinds of its own (kx::settings); these are separate.
#pragma once

#include "data/models/notification.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx::centre {

// The tile kind of a notification.
enum class NotificationKind { episode, reply, schedule, vip, account };

// Account and purchase notices first, then the rest; each group newest first, undated
// last, ties in input order.
QList<AppNotification> sortNotifications(const QList<AppNotification>& items);

struct MergedNotifications {
    QList<AppNotification> items;  // sorted; equal to the current list when nothing is new
    bool changed = false;
};
// The polled items whose id is not listed yet, each id once, put in front and sorted.
MergedNotifications mergeIncoming(const QList<AppNotification>& current, const QList<AppNotification>& polled);

AppNotification markedRead(const AppNotification& item);

// The page a notification opens, or none.
std::optional<QString> notificationRoute(const AppNotification& item);
// The series' name before the type's own label, else the message alone.
QString notificationTitle(const AppNotification& item);

NotificationKind notificationKindOf(NotificationType type);
// The tile's icon: an outline SVG document.
const QString& notificationIconSvg(NotificationKind kind);

}  // namespace kx::centre
