/*
 * Reads VIP plans, payment orders, their status and the payment history from JSON. Two sets of
 * status words are kept apart: the upper-case words of an order being paid fall back to pending,
 * the lower-case words of the history to none. Each record reader fills a default-constructed
 * value, and the plan and order lists are built by running the reader on one object after another.
 * Dates follow the shared date rule, except that a new order's expiry may also be a number.
 */
#include "data/models/payment.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"
#include "data/models/json_numbers.h"

#include <cmath>
#include <limits>

namespace kx {

namespace {

using namespace account_json;
using json::at;

// Seconds since 1970 as a JSON number, or a date text.
std::optional<QDateTime> instantOf(const QJsonValue& value) {
    // A number is settled inside this branch: one that gives no instant returns none and is not
    // tried as a date text.
    if (const auto number = json::numberOf(value)) {
        // Beyond what milliseconds since 1970 can hold there is no instant.
        constexpr qint64 maxSeconds = std::numeric_limits<qint64>::max() / 1000;
        // Checked before the multiplication by 1000, which could otherwise pass the 64-bit range.
        // Integers are compared as integers, since a double cannot hold each whole number of this
        // size. A real of 1700000000.25 passes and becomes 1700000000250 milliseconds.
        const bool inRange = number->isInteger ? (number->integer <= maxSeconds && number->integer >= -maxSeconds)
                                               : std::abs(number->real) <= double(maxSeconds);
        if (!inRange)
            return std::nullopt;
        // Whole seconds exactly; a fraction to the millisecond.
        const QDateTime time = number->isInteger
                                   ? QDateTime::fromSecsSinceEpoch(number->integer, Qt::UTC)
                                   : QDateTime::fromMSecsSinceEpoch(json::truncateToInt64(number->real * 1000), Qt::UTC);
        // An invalid time becomes none, so a set optional holds a usable time.
        return time.isValid() ? std::optional(time) : std::nullopt;
    }
    return jDate(value);
}

}  // namespace

VipPlan VipPlan::fromJson(const QJsonObject& json) {
    VipPlan plan;
    plan.months = jInt(at(json, "months"));
    plan.amount = jInt(at(json, "amount"));
    plan.newExpiresAt = jDate(at(json, "newExpiresAt"));
    plan.linhthach = jInt(at(json, "linhthach"));
    plan.selected = jFlag(at(json, "selected"));
    plan.linhthachPrice = jInt(at(json, "linhthachPrice"));
    return plan;
}

VipSnapshot VipSnapshot::fromJson(const QJsonObject& json) {
    VipSnapshot snapshot;
    // The membership is read from the same object that holds "plans", not from a nested one.
    snapshot.status = VipStatus::fromJson(json);
    for (const QJsonObject& plan : jList(at(json, "plans")))
        snapshot.plans.append(VipPlan::fromJson(plan));
    return snapshot;
}

PaymentCreateResult PaymentCreateResult::fromJson(const QJsonObject& json) {
    PaymentCreateResult result;
    result.paid = jFlag(at(json, "paid"));
    result.orderCode = jStr(at(json, "orderCode"));
    result.checkoutUrl = jStrOrNull(at(json, "checkoutUrl"));
    result.qrCode = jStrOrNull(at(json, "qrCode"));
    result.amount = jInt(at(json, "amount"));
    result.months = jInt(at(json, "months"));
    result.expiresAt = instantOf(at(json, "expiresAt"));
    return result;
}

PaymentStatus paymentStatusFromJson(const QJsonValue& value) {
    const QString text = value.toString();  // empty unless a text
    if (text == QLatin1String("PAID"))
        return PaymentStatus::paid;
    if (text == QLatin1String("CANCELLED"))
        return PaymentStatus::cancelled;
    if (text == QLatin1String("EXPIRED"))
        return PaymentStatus::expired;
    // An unrecognized word does not end the order: "REFUNDED", or "paid" in lower case, reads as
    // pending.
    return PaymentStatus::pending;
}

PaymentStatusResult PaymentStatusResult::fromJson(const QJsonObject& json) {
    PaymentStatusResult result;
    result.status = paymentStatusFromJson(at(json, "status"));
    // Read from its own key and not derived from the status, so the two can differ in one answer.
    result.paid = jFlag(at(json, "paid"));
    result.amount = jInt(at(json, "amount"));
    result.months = jInt(at(json, "months"));
    result.vip = jMapOrNull(at(json, "vip"));
    return result;
}

std::optional<PaymentOrderStatus> paymentOrderStatusFromJson(const QJsonValue& value) {
    // Built once and walked on each call. A new status needs a row here, or its word reads as
    // none.
    static const struct {
        const char* name;
        PaymentOrderStatus status;
    } names[] = {
        {"paid", PaymentOrderStatus::paid},       {"processing", PaymentOrderStatus::processing},
        {"pending", PaymentOrderStatus::pending}, {"expired", PaymentOrderStatus::expired},
        {"cancelled", PaymentOrderStatus::cancelled},
    };
    // Stops null, numbers and objects before the search, so only texts are compared, letter case
    // included.
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    for (const auto& entry : names) {
        if (text == QLatin1String(entry.name))
            return entry.status;
    }
    return std::nullopt;
}

PaymentOrder PaymentOrder::fromJson(const QJsonObject& json) {
    PaymentOrder order;
    order.orderId = jStr(at(json, "orderId"));
    order.months = jInt(at(json, "months"));
    order.amount = jInt(at(json, "amount"));
    order.source = jStr(at(json, "source"));
    order.createdAt = jDate(at(json, "createdAt"));
    // An unknown word stays none here, so a past order is not mistaken for one still pending.
    order.status = paymentOrderStatusFromJson(at(json, "status"));
    // Unlike months and amount, this stays optional, so a sent 0 differs from no number.
    order.linhthach = jNumInt(at(json, "linhthach"));
    order.vipUntilAfter = jDate(at(json, "vipUntilAfter"));
    return order;
}

PaymentHistory PaymentHistory::fromJson(const QJsonObject& json) {
    // The orders keep the order of the answer; nothing is sorted here.
    PaymentHistory history;
    for (const QJsonObject& order : jList(at(json, "orders")))
        history.orders.append(PaymentOrder::fromJson(order));
    // The summary is independent of the orders: without it both of its fields stay unset and the
    // orders read above remain.
    if (const auto summary = jMapOrNull(at(json, "summary"))) {
        history.linhthachTotal = jNumInt(at(*summary, "linhthachTotal"));
        history.vipExpiresAt = jDate(at(*summary, "vipExpiresAt"));
    }
    return history;
}

}  // namespace kx
