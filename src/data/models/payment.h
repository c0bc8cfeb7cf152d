// VIP plans, VIP payment orders and their status, and the payment history. Money is
// whole đồng; stones ("linh thạch") are whole numbers.
#pragma once

#include "data/models/vip.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// One VIP plan on sale.
struct VipPlan {
    qint64 months = 0;
    qint64 amount = 0;  // đồng
    std::optional<QDateTime> newExpiresAt;
    qint64 linhthach = 0;       // stones given with a money purchase
    bool selected = false;      // the plan proposed first
    qint64 linhthachPrice = 0;  // the price in stones; 0 when the service sends none

    static VipPlan fromJson(const QJsonObject& json);
    friend bool operator==(const VipPlan&, const VipPlan&) = default;
};

// The answer of the VIP status request: the membership and the plans on sale.
struct VipSnapshot {
    VipStatus status;
    QList<VipPlan> plans;

    static VipSnapshot fromJson(const QJsonObject& json);
    friend bool operator==(const VipSnapshot&, const VipSnapshot&) = default;
};

// A new VIP payment order.
struct PaymentCreateResult {
    bool paid = false;
    QString orderCode;
    std::optional<QString> checkoutUrl;  // the gateway's checkout page
    std::optional<QString> qrCode;       // the VietQR payload to draw
    qint64 amount = 0;                   // đồng
    qint64 months = 0;
    // A JSON number counts seconds since 1970 (UTC); a text follows the date rule.
    std::optional<QDateTime> expiresAt;

    static PaymentCreateResult fromJson(const QJsonObject& json);
    friend bool operator==(const PaymentCreateResult&, const PaymentCreateResult&) = default;
};

enum class PaymentStatus { pending, paid, cancelled, expired };

// "PAID", "CANCELLED" and "EXPIRED" exactly; everything else is still pending.
PaymentStatus paymentStatusFromJson(const QJsonValue& value);

// The status of one VIP payment order while it is being paid.
struct PaymentStatusResult {
    PaymentStatus status = PaymentStatus::pending;
    bool paid = false;
    qint64 amount = 0;  // đồng
    qint64 months = 0;
    // The raw VIP object, read with VipStatus::fromJson once the order is paid.
    std::optional<QJsonObject> vip;

    static PaymentStatusResult fromJson(const QJsonObject& json);
    friend bool operator==(const PaymentStatusResult&, const PaymentStatusResult&) = default;
};

enum class PaymentOrderStatus { paid, processing, pending, expired, cancelled };

// The lower-case service words; none for anything else.
std::optional<PaymentOrderStatus> paymentOrderStatusFromJson(const QJsonValue& value);

// One order of the payment history.
struct PaymentOrder {
    QString orderId;
    qint64 months = 0;
    qint64 amount = 0;  // đồng
    QString source;     // "app" or "web"
    std::optional<QDateTime> createdAt;
    std::optional<PaymentOrderStatus> status;
    std::optional<qint64> linhthach;  // only when sent as a JSON number
    std::optional<QDateTime> vipUntilAfter;

    static PaymentOrder fromJson(const QJsonObject& json);
    friend bool operator==(const PaymentOrder&, const PaymentOrder&) = default;
};

// The payment history with its summary. Also built from its fields (a sorted copy).
struct PaymentHistory {
    QList<PaymentOrder> orders;
    std::optional<qint64> linhthachTotal;
    std::optional<QDateTime> vipExpiresAt;

    static PaymentHistory fromJson(const QJsonObject& json);
    friend bool operator==(const PaymentHistory&, const PaymentHistory&) = default;
};

}  // namespace kx
