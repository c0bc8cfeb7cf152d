// The payment history's texts and order, shared by the phone, desktop and TV cards. In a
// namespace of their own: the account pages have a source label with another rule.
#pragma once

#include "data/models/payment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kx::payment_history {

// A sorted copy: newest first, undated orders after all dated ones in their order.
QList<PaymentOrder> sortPaymentOrders(const QList<PaymentOrder>& orders);
// "—" for none, else the local date as "dd/MM/yyyy".
QString formatPaymentDate(const std::optional<QDateTime>& time);
// "VIP 6 tháng".
QString paymentPlanLabel(qint64 months);
// None for an unknown status; the VIP end for paid and processing orders, else "—".
std::optional<QString> paymentUntilLabel(const PaymentOrder& order);
// "+22 linh thạch"; empty for none or below 1.
QString paymentStonesLabel(const std::optional<qint64>& stones);
// "Từ app" for "app", else "Từ web".
QString paymentSourceLabel(const QString& source);
// The chip's text: the status, or the source for an unknown status.
QString paymentStatusLabel(const PaymentOrder& order);
// Unknown, paid and processing orders succeeded.
bool paymentSucceeded(const PaymentOrder& order);
// "Ngày thanh toán" for a successful order, else "Ngày tạo đơn".
QString paymentDateCaption(const PaymentOrder& order);

}  // namespace kx::payment_history
