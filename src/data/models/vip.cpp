/*
 * Converts the VIP status and its nested reminder to and from JSON, and hashes both for use as
 * keys. Reading is lenient: a field that does not fit is left at its default while the others are
 * still read. Absent optional values are written as null, which the readers turn back into absent
 * ones.
 */
#include "data/models/vip.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

#include <QHashFunctions>

namespace kx {

namespace {

using account_json::jFlag;
using account_json::jNumInt;

}  // namespace

// There is no default case, so a compiler can warn when a new stage is not handled. The last
// return serves the expired stage.
QString vipReminderStageName(VipReminderStage stage) {
    switch (stage) {
    case VipReminderStage::d7:
        return QStringLiteral("d7");
    case VipReminderStage::d3:
        return QStringLiteral("d3");
    case VipReminderStage::d1:
        return QStringLiteral("d1");
    case VipReminderStage::expired:
        break;
    }
    return QStringLiteral("expired");
}

// Compares with vipReminderStageName, so the texts are spelled in one place only. A new stage has
// to be added to this list too, or its name will not be recognised.
std::optional<VipReminderStage> vipReminderStageFromName(const QString& name) {
    for (const VipReminderStage stage :
         {VipReminderStage::d7, VipReminderStage::d3, VipReminderStage::d1, VipReminderStage::expired}) {
        if (name == vipReminderStageName(stage))
            return stage;
    }
    return std::nullopt;
}

VipReminder VipReminder::fromJson(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    VipReminder reminder;
    const QJsonValue stage = json.value(QLatin1String("stage"));
    // An unknown stage text leaves the stage unset, yet the key and the banner flag are still
    // read.
    if (stage.isString())
        reminder.stage = vipReminderStageFromName(stage.toString());
    reminder.key = account_json::jStrOrNull(json.value(QLatin1String("key")));
    reminder.showBanner = jFlag(json.value(QLatin1String("showBanner")));
    return reminder;
}

QJsonObject VipReminder::toJson() const {
    return QJsonObject{
        {QStringLiteral("stage"), stage ? QJsonValue(vipReminderStageName(*stage)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("key"), json::orNull(key)},
        {QStringLiteral("showBanner"), showBanner},
    };
}

size_t qHash(const VipReminder& reminder, size_t seed) {
    // The stage d7 has the value 0, so -1 marks a missing stage. Whether a key exists is hashed
    // apart from its text, which tells a missing key from an empty one.
    return qHashMulti(seed, reminder.stage ? static_cast<int>(*reminder.stage) : -1, reminder.key.value_or(QString()),
                      reminder.key.has_value(), reminder.showBanner);
}

VipStatus VipStatus::fromJson(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    VipStatus status;
    status.isVip = jFlag(json.value(QLatin1String("isVip")));
    status.isSuperadmin = jFlag(json.value(QLatin1String("isSuperadmin")));
    if (const auto expiry = account_json::jDate(json.value(QLatin1String("expiresAt"))))
        status.expiresAt = expiry->toUTC();
    status.daysLeft = jNumInt(json.value(QLatin1String("daysLeft"))).value_or(0);
    status.reminder = VipReminder::fromJson(json.value(QLatin1String("reminder")));
    // Other plan lengths, such as 3, are dropped. The check also keeps the number within int
    // before the cast.
    if (const auto months = jNumInt(json.value(QLatin1String("lastPlanMonths")));
        months && (*months == 1 || *months == 6 || *months == 12))
        status.lastPlanMonths = static_cast<int>(*months);
    return status;
}

// The expiry is written in UTC with milliseconds, so reading it back loses nothing at that
// precision.
QJsonObject VipStatus::toJson() const {
    return QJsonObject{
        {QStringLiteral("isVip"), isVip},
        {QStringLiteral("isSuperadmin"), isSuperadmin},
        {QStringLiteral("expiresAt"),
         expiresAt ? QJsonValue(expiresAt->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("daysLeft"), daysLeft},
        {QStringLiteral("reminder"), reminder.toJson()},
        {QStringLiteral("lastPlanMonths"), json::orNull(lastPlanMonths)},
    };
}

size_t qHash(const VipStatus& status, size_t seed) {
    // The instant is hashed rather than its written form, in line with how QDateTime compares. As
    // -1 is also a real instant, just before the epoch, the presence of an expiry is hashed
    // separately.
    const qint64 expiry = status.expiresAt ? status.expiresAt->toMSecsSinceEpoch() : -1;
    return qHashMulti(seed, status.isVip, status.isSuperadmin, status.expiresAt.has_value(), expiry,
                      status.daysLeft, qHash(status.reminder), status.lastPlanMonths.value_or(0));
}

}  // namespace kx
