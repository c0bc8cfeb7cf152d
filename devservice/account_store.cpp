#include "devservice/account_store.h"

#include <cmath>

namespace devservice {

namespace {

constexpr qint64 secondsPerDay = 24 * 3600;

// Writes tag, two-digit length, value: tag 00 with value 01 becomes 000201. Two digits only hold
// lengths up to 99, so values must stay within that.
QString tlv(const QString& tag, const QString& value) {
    return tag + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

// CRC-16/CCITT-FALSE, as EMV payloads end with.
quint16 crc16(const QByteArray& data) {
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        // The cast through quint8 stops a negative char from spreading its sign bits over the
        // upper byte.
        crc ^= static_cast<quint16>(static_cast<quint8>(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

}  // namespace

// Looks at the form only: the prefix must match exactly and something other than spaces must
// follow it.
bool hasBearer(const DevRequest& request) {
    const QByteArray value = request.header("authorization");
    return value.startsWith("Bearer ") && !value.mid(7).trimmed().isEmpty();
}

DevReply unauthorized() {
    return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
}

// Accepts 3 and 3.0, and returns nothing for 1.5, a string or a missing value.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 9e15 lies just under 2^53, up to which a double holds every whole number exactly.
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) > 9e15)
        return std::nullopt;
    return value.toInteger(static_cast<qint64>(number));
}

// Built from the inside out, because each field's length covers the finished fields nested in it.
QString transferPayload(const QString& bankBin, const QString& account, qint64 amount, const QString& note) {
    const QString beneficiary = tlv(QStringLiteral("00"), bankBin) + tlv(QStringLiteral("01"), account);
    const QString merchant = tlv(QStringLiteral("00"), QStringLiteral("A000000727")) +
                             tlv(QStringLiteral("01"), beneficiary) + tlv(QStringLiteral("02"), QStringLiteral("QRIBFTTA"));
    // Ends with 6304, the tag and length of the checksum, since the checksum is computed over
    // those four characters too.
    QString payload = tlv(QStringLiteral("00"), QStringLiteral("01")) + tlv(QStringLiteral("01"), QStringLiteral("12")) +
                      tlv(QStringLiteral("38"), merchant) + tlv(QStringLiteral("53"), QStringLiteral("704")) +
                      tlv(QStringLiteral("54"), QString::number(amount)) + tlv(QStringLiteral("58"), QStringLiteral("VN")) +
                      tlv(QStringLiteral("62"), tlv(QStringLiteral("08"), note)) + QStringLiteral("6304");
    // Padded to four hex digits, so AB becomes 00AB. The upper-casing applies to the checksum
    // alone and leaves the note as given.
    return payload + QStringLiteral("%1").arg(crc16(payload.toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
}

QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

void AccountStore::load() {
    if (m_loaded)
        return;
    // Set before the work, because setVipDaysLeft() below calls load() again and would otherwise
    // recurse without end.
    m_loaded = true;
    const QJsonObject data = account();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_user = data.value(QLatin1String("user")).toObject();
    const QJsonObject vip = data.value(QLatin1String("vip")).toObject();
    if (vip.contains(QLatin1String("daysLeft")))
        setVipDaysLeft(vip.value(QLatin1String("daysLeft")).toInteger(), now);
    if (vip.value(QLatin1String("lastPlanMonths")).isDouble())
        m_lastPlanMonths = vip.value(QLatin1String("lastPlanMonths")).toInt();
    m_superadmin = vip.value(QLatin1String("isSuperadmin")).toBool();

    for (const QJsonValue& value : data.value(QLatin1String("orders")).toArray()) {
        const QJsonObject sample = value.toObject();
        PaymentOrderRecord order;
        order.code = sample.value(QLatin1String("orderId")).toString();
        order.months = sample.value(QLatin1String("months")).toInt();
        order.amount = sample.value(QLatin1String("amount")).toInteger();
        order.source = sample.value(QLatin1String("source")).toString();
        // A sample without "daysAgo" is an order the service keeps no date for.
        if (sample.contains(QLatin1String("daysAgo"))) {
            order.createdAt = now.addSecs(-sample.value(QLatin1String("daysAgo")).toInteger() * secondsPerDay);
            // Orders stay open for 15 minutes, so a pending sample dated a day back turns expired
            // at its first advance().
            order.expiresAt = order.createdAt.addSecs(15 * 60);
        }
        order.status = sample.value(QLatin1String("status")).toString();
        order.linhthach = sample.value(QLatin1String("linhthach")).toInteger();
        // Tells a sample that lists 0 stones from one that has no such field.
        order.listsStones = sample.contains(QLatin1String("linhthach"));
        // For paid samples the term is counted from the order's own date and leaves the user's
        // current expiry alone.
        if (order.status == QLatin1String("paid") && order.createdAt.isValid())
            order.vipUntilAfter = order.createdAt.addMonths(order.months);
        m_orders.append(order);
    }

    for (const QJsonValue& value : shopData().value(QLatin1String("inventory")).toArray()) {
        const QJsonObject owned = value.toObject();
        // A missing, zero or negative count becomes 1.
        m_inventory.append({owned.value(QLatin1String("id")).toString(), owned.value(QLatin1String("equipped")).toBool(),
                            qMax(1, owned.value(QLatin1String("count")).toInt(1))});
    }
}

QJsonObject& AccountStore::user() {
    load();
    return m_user;
}

// Returns the sample user when the id matches, otherwise a record kept per id. The seed runs only
// when that id is first seen; without one the record holds just the id. An empty id does not match
// the sample user and gets a record of its own.
QJsonObject& AccountStore::userOf(const QString& accountId, const std::function<QJsonObject()>& seed) {
    if (!accountId.isEmpty() && user().value(QLatin1String("id")).toString() == accountId)
        return user();
    auto found = m_otherUsers.find(accountId);
    if (found == m_otherUsers.end())
        found = m_otherUsers.insert(accountId, seed ? seed() : QJsonObject{{QStringLiteral("id"), accountId}});
    return *found;
}

// Falls back to the sample user when no hook is set or the hook finds no record.
QJsonObject& AccountStore::callerUser(const DevRequest& request) {
    if (callerRecord) {
        if (QJsonObject* record = callerRecord(request))
            return *record;
    }
    return user();
}

QList<PaymentOrderRecord>& AccountStore::orders() {
    load();
    return m_orders;
}

QList<DonationRecord>& AccountStore::donations() {
    load();
    return m_donations;
}

QList<InventoryRecord>& AccountStore::inventory() {
    load();
    return m_inventory;
}

QMap<QString, qint64>& AccountStore::donatedByGoal() {
    load();
    return m_donatedByGoal;
}

QList<std::pair<QString, qint64>>& AccountStore::newDonors() {
    load();
    return m_newDonors;
}

// A superadmin counts as VIP even without a term; daysLeft is then 0, and no reminder is due
// unless an old term has run out.
QJsonObject AccountStore::vipJson(const QDateTime& now) {
    load();
    const bool isVip = m_superadmin || (m_vipExpiresAt && *m_vipExpiresAt > now);
    qint64 daysLeft = 0;
    QJsonValue stage = QJsonValue::Null;
    if (m_vipExpiresAt && *m_vipExpiresAt > now) {
        // Rounds up, so a started day counts whole: 25 hours is 90,000 s and gives 2, and a single
        // second gives 1.
        daysLeft = (now.secsTo(*m_vipExpiresAt) + secondsPerDay - 1) / secondsPerDay;
        if (daysLeft <= 1)
            stage = QStringLiteral("d1");
        else if (daysLeft <= 3)
            stage = QStringLiteral("d3");
        else if (daysLeft <= 7)
            stage = QStringLiteral("d7");
    } else if (m_vipExpiresAt) {
        stage = QStringLiteral("expired");
    }
    QJsonObject reminder{{QStringLiteral("stage"), stage},
                         {QStringLiteral("key"), QJsonValue::Null},
                         {QStringLiteral("showBanner"), !stage.isNull()}};
    // Stage and expiry date together form the key, so it changes when the next stage begins or the
    // term is moved to another day.
    if (!stage.isNull())
        reminder[QStringLiteral("key")] =
            QStringLiteral("vip-%1-%2").arg(stage.toString(), m_vipExpiresAt->toString(QStringLiteral("yyyyMMdd")));
    return {{QStringLiteral("isVip"), isVip},
            {QStringLiteral("isSuperadmin"), m_superadmin},
            {QStringLiteral("expiresAt"), m_vipExpiresAt ? QJsonValue(isoUtc(*m_vipExpiresAt)) : QJsonValue::Null},
            {QStringLiteral("daysLeft"), daysLeft},
            {QStringLiteral("reminder"), reminder},
            {QStringLiteral("lastPlanMonths"), m_lastPlanMonths ? QJsonValue(*m_lastPlanMonths) : QJsonValue::Null}};
}

QJsonArray AccountStore::plansJson(const QDateTime& now) {
    load();
    // The same starting point as in extendVip(), so the date offered here matches what a payment
    // made now would give.
    const QDateTime from = m_vipExpiresAt && *m_vipExpiresAt > now ? *m_vipExpiresAt : now;
    // Six months is proposed until a last plan is known.
    const int proposed = m_lastPlanMonths.value_or(6);
    QJsonArray plans;
    for (const QJsonValue& value : account().value(QLatin1String("plans")).toArray()) {
        QJsonObject plan = value.toObject();
        const int months = plan.value(QLatin1String("months")).toInt();
        plan.insert(QStringLiteral("newExpiresAt"), isoUtc(from.addMonths(months)));
        plan.insert(QStringLiteral("selected"), months == proposed);
        plans.append(plan);
    }
    return plans;
}

// An empty object means no plan has that length; callers need to check for it.
QJsonObject AccountStore::plan(qint64 months) const {
    for (const QJsonValue& value : account().value(QLatin1String("plans")).toArray()) {
        if (value.toObject().value(QLatin1String("months")).toInteger() == months)
            return value.toObject();
    }
    return {};
}

// Adds to a running term, so renewing early loses no days; a lapsed or absent term starts from
// now. The months are also kept as the plan that plansJson() marks as selected.
void AccountStore::extendVip(int months, const QDateTime& now) {
    load();
    const QDateTime from = m_vipExpiresAt && *m_vipExpiresAt > now ? *m_vipExpiresAt : now;
    m_vipExpiresAt = from.addMonths(months);
    m_lastPlanMonths = months;
}

// No value removes the term. Asking for 3 sets 71 hours, which vipJson() rounds up to 3; asking
// for 0 sets an hour ago, which reads as expired.
void AccountStore::setVipDaysLeft(std::optional<qint64> daysLeft, const QDateTime& now) {
    load();
    // An hour short of whole days, so the count the service sends is the one asked for.
    m_vipExpiresAt = daysLeft ? std::optional(now.addSecs(*daysLeft * secondsPerDay - 3600)) : std::nullopt;
}

// Only pending orders with a date can expire, and only once the time is past expiresAt, not at
// that instant.
void AccountStore::advance(PaymentOrderRecord& order, const QDateTime& now) {
    if (order.status == QLatin1String("pending") && order.expiresAt.isValid() && now > order.expiresAt)
        order.status = QStringLiteral("expired");
}

// Does not look at the old status: each call with paid extends the term and adds the stones again,
// so callers must settle an order as paid only once.
void AccountStore::settle(PaymentOrderRecord& order, const QString& status, const QDateTime& now) {
    order.status = status;
    if (status != QLatin1String("paid"))
        return;
    extendVip(order.months, now);
    // Has to follow extendVip(), since it copies the new expiry into the order.
    order.vipUntilAfter = m_vipExpiresAt;
    addBalance("linhthach", order.linhthach);
    // Told last, when the term, the order and the balance are already updated.
    if (onOrderPaid)
        onOrderPaid(order);
}

// Returns a pointer into the order list, or null for an unknown code. Appending an order may move
// the list's storage, so the pointer should not be kept across that.
PaymentOrderRecord* AccountStore::findOrder(const QString& code) {
    for (PaymentOrderRecord& order : orders()) {
        if (order.code == code)
            return &order;
    }
    return nullptr;
}

}  // namespace devservice
