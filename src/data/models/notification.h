// The user's notifications, a page of them, the answer of a poll for new ones, and the
// notification preferences.
#pragma once

#include "data/models/account_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

enum class NotificationType {
    movieUpdated,
    commentReply,
    scheduleReminder,
    passwordChanged,
    vipExpiring7,
    vipExpiring3,
    vipExpiring1,
    vipExpired,
    vipAdjusted,
    orderApproved,
    unknown,
};

// The service's code of a type; the empty text for `unknown`.
QString notificationTypeCode(NotificationType type);
// The text shown when a notification comes without a message.
QString notificationTypeLabel(NotificationType type);
// The type whose code equals the value exactly; `unknown` for anything else.
NotificationType parseNotificationType(const QJsonValue& value);

struct AppNotification {
    QString id;
    NotificationType type = NotificationType::unknown;
    QString message;  // the type's label when the service sent none
    bool read = false;
    std::optional<QDateTime> createdAt;
    std::optional<MovieRef> movie;
    std::optional<QString> commentId;
    std::optional<QString> parentId;  // of the comment replied to

    static AppNotification fromJson(const QJsonObject& o);
    // The object elements of a list, without those whose id is empty; anything that is
    // not a list gives none.
    static QList<AppNotification> listFrom(const QJsonValue& value);
    bool operator==(const AppNotification&) const = default;
};

struct NotificationPage {
    qint64 limit = 20;
    qint64 unread = 0;  // in all, not only on this page
    QList<AppNotification> items;

    static NotificationPage fromJson(const QJsonObject& o);
    bool operator==(const NotificationPage&) const = default;
};

struct NotificationPoll {
    qint64 unread = 0;
    QString serverTime;  // exactly as sent: the next poll sends it back
    QList<AppNotification> items;

    static NotificationPoll fromJson(const QJsonObject& o);
    bool operator==(const NotificationPoll&) const = default;
};

// Which notifications the user wants; each is on unless the service says false.
struct NotificationPrefs {
    bool newEpisode = true;
    bool reply = true;
    bool vip = true;
    bool schedule = true;

    struct Changes {
        std::optional<bool> newEpisode;
        std::optional<bool> reply;
        std::optional<bool> schedule;
        std::optional<bool> vip;
    };
    NotificationPrefs copyWith(const Changes& changes) const;

    // A value that is not an object gives all four on.
    static NotificationPrefs fromJson(const QJsonValue& value);
    bool operator==(const NotificationPrefs&) const = default;
};

}  // namespace kx
