/*
 * Turns payment orders into the order and Vietnamese texts the history cards show. An order
 * without a status is a case of its own throughout: it counts as successful and its chip falls
 * back to the source.
 */
#include "features/vip/history/payment_history_rules.h"

#include "data/format.h"

#include <algorithm>

namespace kx::payment_history {

QList<PaymentOrder> sortPaymentOrders(const QList<PaymentOrder>& orders) {
    QList<PaymentOrder> sorted = orders;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PaymentOrder& a, const PaymentOrder& b) {
        // Two undated orders compare as equal, which keeps the ordering strict and lets the stable
        // sort leave them in place. Undated, 1 May, 3 May becomes 3 May, 1 May, undated.
        if (!a.createdAt || !b.createdAt)
            return a.createdAt.has_value() && !b.createdAt.has_value();
        return *a.createdAt > *b.createdAt;
    });
    return sorted;
}

QString formatPaymentDate(const std::optional<QDateTime>& time) {
    // An invalid date would format as empty text, so it gets the dash too.
    if (!time || !time->isValid())
        return QStringLiteral("—");
    return time->toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

QString paymentPlanLabel(qint64 months) {
    return QStringLiteral("VIP ") + QString::number(months) + QStringLiteral(" tháng");
}

std::optional<QString> paymentUntilLabel(const PaymentOrder& order) {
    if (!order.status)
        return std::nullopt;
    // A paid order without an end date also shows the dash, through formatPaymentDate. Having no
    // label at all is kept for an unknown status.
    if (*order.status == PaymentOrderStatus::paid || *order.status == PaymentOrderStatus::processing)
        return formatPaymentDate(order.vipUntilAfter);
    return QStringLiteral("—");
}

QString paymentStonesLabel(const std::optional<qint64>& stones) {
    if (!stones || *stones < 1)
        return {};
    return u'+' + QString::number(*stones) + QStringLiteral(" linh thạch");
}

QString paymentSourceLabel(const QString& source) {
    return source == QLatin1String("app") ? QStringLiteral("Từ app") : QStringLiteral("Từ web");
}

QString paymentStatusLabel(const PaymentOrder& order) {
    if (!order.status)
        return paymentSourceLabel(order.source);
    switch (*order.status) {
    case PaymentOrderStatus::paid: return QStringLiteral("Thành công");
    case PaymentOrderStatus::processing: return QStringLiteral("Đang cộng VIP");
    case PaymentOrderStatus::pending: return QStringLiteral("Chờ thanh toán");
    case PaymentOrderStatus::expired: return QStringLiteral("Hết hạn, chưa trả tiền");
    case PaymentOrderStatus::cancelled: return QStringLiteral("Đã hủy, chưa trả tiền");
    }
    // Reached only by a status value outside the cases above; it reads like an unknown status.
    return paymentSourceLabel(order.source);
}

bool paymentSucceeded(const PaymentOrder& order) {
    // The missing status is tested first, which makes the dereferences after it valid. Processing
    // counts because the payment is in and only the VIP time is still being added.
    return !order.status || *order.status == PaymentOrderStatus::paid ||
           *order.status == PaymentOrderStatus::processing;
}

QString paymentDateCaption(const PaymentOrder& order) {
    return paymentSucceeded(order) ? QStringLiteral("Ngày thanh toán") : QStringLiteral("Ngày tạo đơn");
}

}  // namespace kx::payment_history
