// What the VIP purchase screens show of the plans, the membership and a payment order:
// plan rows with per-month prices and savings, the plan picked first, the current-VIP
// lines, the payment page's route, order-creation messages, the QR countdown and the
// transfer purpose read out of the QR payload. Pure functions; money is whole đồng.
#pragma once

#include "data/models/payment.h"
#include "data/models/vip.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <exception>
#include <optional>

namespace kx {

// One plan as a row of the plan list.
struct VipPlanView {
    qint64 months = 0;
    QString title;         // "6 tháng"
    QString priceText;     // "499.000 đ"
    QString perMonthText;  // "≈83.200 đ/tháng", "90.000 đ/tháng"
    QString sublabel;      // "Gia hạn tay" for one month, else the saving text
    QString hint;          // the saving and the exact per-month price, joined by " · "
    QString newExpiryText;  // "Hạn mới 05/03/2025"; empty without a new expiry
    qint64 linhthach = 0;

    friend bool operator==(const VipPlanView&, const VipPlanView&) = default;
};

// The current-VIP box: `highlight` draws it in gold.
struct VipStatusText {
    QString headline;
    QString detail;
    bool highlight = false;

    friend bool operator==(const VipStatusText&, const VipStatusText&) = default;
};

// What the payment page reads from the QR payload: the transfer purpose ("Nội dung").
struct VietQrInfo {
    std::optional<QString> purpose;

    friend bool operator==(const VietQrInfo&, const VietQrInfo&) = default;
};

struct PerMonthPrice {
    bool exact = true;
    qint64 price = 0;  // a multiple of 100 when not exact

    friend bool operator==(const PerMonthPrice&, const PerMonthPrice&) = default;
};

// Exact when the amount divides into whole months of a multiple of 100 đồng; otherwise
// rounded to the nearest 100 (halves away from zero). No months: the whole amount.
PerMonthPrice perMonthPrice(qint64 amount, qint64 months);

// The plans sorted by months; savings are counted against the one-month plan.
QList<VipPlanView> buildPlanViews(const QList<VipPlan>& plans);

// The first plan the service marks selected, else 1 month when on sale, else the first
// plan; none without plans.
std::optional<qint64> initialPlanMonths(const QList<VipPlan>& plans);

VipStatusText vipStatusText(const VipSnapshot& snapshot);

// "/thanh-toan?order=<code>", with "&from=movie" when the purchase began on a title page.
QString paymentPath(const QString& orderCode, bool fromMovie);
// Whether the route's query says the purchase began on a title page ("from=movie").
bool vipOpenedFromMovie(const QMap<QString, QString>& query);

// The message for a failed order creation, from whatever it threw.
QString paymentCreateErrorMessage(const std::exception_ptr& error);

// "04:59", or "1:02:05" from an hour on; "00:00" below zero. Fractions are cut off.
QString formatCountdown(std::chrono::milliseconds remaining);

// The transfer purpose of a VietQR payload; none when the text is no such payload.
std::optional<VietQrInfo> parseVietQr(const std::optional<QString>& payload);

}  // namespace kx
