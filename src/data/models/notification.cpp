/*
 * Reads notifications, their pages, poll answers and preferences from JSON, and maps notification
 * types to and from the service's codes. One constant table supplies the codes and labels, and the
 * parse walks the same table, so both directions stay in step. Pages and polls pass their "items"
 * through a shared list reader, which builds one notification per object and drops those without
 * an id.
 */
#include "data/models/notification.h"

#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

#include <QJsonArray>

#include <array>
#include <utility>

namespace kx {

using namespace account_json;
using json::at;

namespace {

// Only an absent result is replaced, so an explicit false stays false.
bool flagOrTrue(const QJsonValue& value) {
    return jFlagOrNull(value).value_or(true);
}

// One row of the type table. The texts are UTF-8 literals, which live as long as the program. A
// new type needs an enum value, a row and a higher array size.
struct TypeEntry {
    NotificationType type;
    const char* code;
    const char* label;
};

// In the order the parse walks them; `unknown` is never matched.
constexpr std::array<TypeEntry, 11> typeTable{{
    {NotificationType::movieUpdated, "movie_updated", "Phim bạn theo dõi có tập mới."},
    {NotificationType::commentReply, "comment_reply", "Có người trả lời bình luận của bạn."},
    {NotificationType::scheduleReminder, "schedule_reminder", "Phim bạn theo dõi có lịch chiếu hôm nay."},
    {NotificationType::passwordChanged, "password_changed", "Mật khẩu tài khoản của bạn vừa được đổi."},
    {NotificationType::vipExpiring7, "vip_expiring_7", "VIP của bạn còn 7 ngày nữa hết hạn."},
    {NotificationType::vipExpiring3, "vip_expiring_3", "VIP của bạn còn 3 ngày nữa hết hạn."},
    {NotificationType::vipExpiring1, "vip_expiring_1", "VIP của bạn còn 1 ngày nữa hết hạn."},
    {NotificationType::vipExpired, "vip_expired", "VIP của bạn đã hết hạn."},
    {NotificationType::vipAdjusted, "vip_adjusted", "Thời hạn VIP của bạn vừa được điều chỉnh."},
    {NotificationType::orderApproved, "order_approved", "Đơn hàng của bạn đã được duyệt."},
    {NotificationType::unknown, "", "Bạn có thông báo mới."},
}};

// The fallback relies on `unknown` being the last row: a type without a row gets the empty code
// and the general label.
const TypeEntry& entryOf(NotificationType type) {
    for (const TypeEntry& entry : typeTable) {
        if (entry.type == type)
            return entry;
    }
    return typeTable.back();
}

}  // namespace

QString notificationTypeCode(NotificationType type) {
    return QString::fromUtf8(entryOf(type).code);
}

QString notificationTypeLabel(NotificationType type) {
    return QString::fromUtf8(entryOf(type).label);
}

NotificationType parseNotificationType(const QJsonValue& value) {
    if (!value.isString())
        return NotificationType::unknown;
    const QString code = value.toString();
    // The comparison is case-sensitive: "vip_expired" is found, "VIP_EXPIRED" ends as `unknown`.
    for (const TypeEntry& entry : typeTable) {
        if (entry.type != NotificationType::unknown && code == QLatin1String(entry.code))
            return entry.type;
    }
    return NotificationType::unknown;
}

AppNotification AppNotification::fromJson(const QJsonObject& o) {
    AppNotification n;
    n.id = jStr(at(o, "id"));
    n.type = parseNotificationType(at(o, "type"));
    n.message = jStr(at(o, "message"));
    // Must come after the type is read; earlier, `n.type` would still be `unknown` and give the
    // general label. An empty message of type "order_approved" becomes "Đơn hàng của bạn đã được
    // duyệt."
    if (n.message.isEmpty())
        n.message = notificationTypeLabel(n.type);
    n.read = jFlag(at(o, "read"));
    n.createdAt = jDate(at(o, "createdAt"));
    n.movie = MovieRef::tryFromJson(at(o, "movie"));
    if (const auto comment = jMapOrNull(at(o, "comment"))) {
        n.commentId = jStrOrNull(at(*comment, "id"));
        n.parentId = jStrOrNull(at(*comment, "parentId"));
    }
    return n;
}

QList<AppNotification> AppNotification::listFrom(const QJsonValue& value) {
    QList<AppNotification> list;
    for (const QJsonObject& map : jList(value)) {
        // The id can be tested only after the read; the move then avoids copying a record that is
        // not used again.
        AppNotification n = fromJson(map);
        if (!n.id.isEmpty())
            list.append(std::move(n));
    }
    return list;
}

NotificationPage NotificationPage::fromJson(const QJsonObject& o) {
    // The values are matched to the fields by position, and limit and unread have the same type,
    // so a swap would still compile. The 20 repeats the field's default, which this form of
    // initialization bypasses.
    return {jInt(at(o, "limit"), 20), jInt(at(o, "unread")), AppNotification::listFrom(at(o, "items"))};
}

NotificationPoll NotificationPoll::fromJson(const QJsonObject& o) {
    return {jInt(at(o, "unread")), jStr(at(o, "serverTime")), AppNotification::listFrom(at(o, "items"))};
}

// An unset change keeps the current value, and a set false counts as a change. The order is that
// of the preference fields, with vip before schedule, whereas `Changes` declares schedule first.
NotificationPrefs NotificationPrefs::copyWith(const Changes& changes) const {
    return {changes.newEpisode.value_or(newEpisode), changes.reply.value_or(reply), changes.vip.value_or(vip),
            changes.schedule.value_or(schedule)};
}

// Each flag is judged alone: {"vip": false} turns off vip and leaves the other three on.
NotificationPrefs NotificationPrefs::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return {flagOrTrue(at(o, "newEpisode")), flagOrTrue(at(o, "reply")), flagOrTrue(at(o, "vip")),
            flagOrTrue(at(o, "schedule"))};
}

}  // namespace kx
