// The payment history's order and texts: undated orders last, dates in local time, the
// status chip, the expiry row, the stones and the source.
#include "features/vip/history/payment_history_rules.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx::payment_history;
using kx::PaymentOrder;
using kx::PaymentOrderStatus;

// Makes an order with six months and, unless told otherwise, the paid status. An empty status
// stands for one the app does not know.
PaymentOrder order(const char* id, std::optional<QDateTime> createdAt, std::optional<PaymentOrderStatus> status = PaymentOrderStatus::paid) {
    PaymentOrder o;
    o.orderId = QString::fromLatin1(id);
    o.createdAt = std::move(createdAt);
    o.status = status;
    o.months = 6;
    return o;
}

// Dated orders come out as 6, 3 and 1 March. The two undated ones follow in the order they were
// given, u1 before u2, so the sort must not shuffle them.
TEST(PaymentHistoryRules, NewestFirstAndUndatedLast) {
    const QDateTime day(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QList<PaymentOrder> input{order("u1", std::nullopt), order("old", day), order("u2", std::nullopt),
                                    order("new", day.addDays(5)), order("mid", day.addDays(2))};
    QStringList ids;
    for (const PaymentOrder& o : sortPaymentOrders(input))
        ids << o.orderId;
    EXPECT_EQ(ids, QStringList({"new", "mid", "old", "u1", "u2"}));
    // The sort has to work on a copy, since callers may go on using their own list.
    EXPECT_EQ(input.first().orderId, "u1") << "the input is left alone";
}

TEST(PaymentHistoryRules, Texts) {
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    // 18:05 UTC is 01:05 the next morning at UTC+7, so a date formatted without conversion would
    // show 02/04/2026.
    const QDateTime lateUtc(QDate(2026, 4, 2), QTime(18, 5), Qt::UTC);
    EXPECT_EQ(formatPaymentDate(lateUtc), "03/04/2026") << "local date";
    EXPECT_EQ(formatPaymentDate(std::nullopt), "—");
    EXPECT_EQ(paymentPlanLabel(12), "VIP 12 tháng");
    EXPECT_EQ(paymentStonesLabel(22), "+22 linh thạch");
    // Zero stones and a missing count both give blank text, so no "+0" is shown.
    EXPECT_EQ(paymentStonesLabel(0), "");
    EXPECT_EQ(paymentStonesLabel(std::nullopt), "");
    EXPECT_EQ(paymentSourceLabel("app"), "Từ app");
    EXPECT_EQ(paymentSourceLabel("web"), "Từ web");
    EXPECT_EQ(paymentSourceLabel(""), "Từ web");

    const std::optional<PaymentOrderStatus> unknown;
    // In until, an empty optional means no expiry row, while a dash means a row without a date.
    const struct {
        std::optional<PaymentOrderStatus> status;
        const char* label;
        bool success;
        const char* caption;
        std::optional<QString> until;  // with vipUntilAfter set
    } cases[] = {
        {PaymentOrderStatus::paid, "Thành công", true, "Ngày thanh toán", QStringLiteral("03/04/2026")},
        {PaymentOrderStatus::processing, "Đang cộng VIP", true, "Ngày thanh toán", QStringLiteral("03/04/2026")},
        {PaymentOrderStatus::pending, "Chờ thanh toán", false, "Ngày tạo đơn", QStringLiteral("—")},
        {PaymentOrderStatus::expired, "Hết hạn, chưa trả tiền", false, "Ngày tạo đơn", QStringLiteral("—")},
        {PaymentOrderStatus::cancelled, "Đã hủy, chưa trả tiền", false, "Ngày tạo đơn", QStringLiteral("—")},
        {unknown, "Từ app", true, "Ngày thanh toán", std::nullopt},
    };
    for (const auto& c : cases) {
        PaymentOrder o = order("x", lateUtc, c.status);
        o.source = QStringLiteral("app");
        // Every case gets an end date, so the dash for unpaid orders comes from their status and
        // not from a missing value.
        o.vipUntilAfter = lateUtc;
        // The source is "app" in all cases, yet only the unknown status falls back to it for its
        // label.
        EXPECT_EQ(paymentStatusLabel(o), c.label);
        EXPECT_EQ(paymentSucceeded(o), c.success) << c.label;
        EXPECT_EQ(paymentDateCaption(o), c.caption) << c.label;
        EXPECT_EQ(paymentUntilLabel(o), c.until) << c.label;
    }
    // A paid order without an end date keeps its expiry row and shows a dash there.
    PaymentOrder paidWithoutEnd = order("p", lateUtc);
    EXPECT_EQ(paymentUntilLabel(paidWithoutEnd), "—");
}

}  // namespace
