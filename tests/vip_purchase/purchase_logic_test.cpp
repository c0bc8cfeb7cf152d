// The purchase screens' numbers and texts: per-month prices and savings, the plan picked
// first, the current-VIP lines, the payment route, order-creation messages, the QR
// countdown and the transfer purpose of a VietQR payload.
#include "core/network/api_exception.h"
#include "devservice/account_store.h"
#include "features/vip/purchase/purchase_logic.h"
#include "fixed_time_zone.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace kx;
using namespace std::chrono_literals;

// Expiry and stones stay at the VipPlan defaults, so a test that wants them sets them on the
// returned plan.
VipPlan plan(qint64 months, qint64 amount, bool selected = false) {
    VipPlan p;
    p.months = months;
    p.amount = amount;
    p.selected = selected;
    return p;
}

// Prices are rounded to whole hundreds of đồng, and the exact flag is true only when nothing was
// lost on the way. 540000 / 6 = 90000 is exact. 499000 / 6 = 83166,67 is shown as 83200 and
// flagged inexact.
TEST(PurchaseLogic, PerMonthPrices) {
    struct Case {
        // Zero months must not reach the division: the amount itself comes back, flagged exact, as
        // the 59000 row shows.
        qint64 amount, months;
        bool exact;
        qint64 price;
    } cases[] = {
        {540000, 6, true, 90000},
        {499000, 6, false, 83200},   // 831,67 hundreds → 832
        {100050, 1, false, 100100},  // divides, but not into whole hundreds; 1000,5 → 1001
        {59000, 0, true, 59000},
        {125, 1, false, 100},        // 1,25 hundreds → 1
        {150, 1, false, 200},        // a half rounds up
    };
    for (const Case& c : cases) {
        // Price and flag are compared as one value, because a right price with a wrong flag would
        // still change the texts built from it.
        EXPECT_EQ(perMonthPrice(c.amount, c.months), (PerMonthPrice{c.exact, c.price})) << c.amount << "/" << c.months;
    }
}

// A saving is the one-month price times the plan's months, less the plan's amount: 6 × 99000 =
// 594000, less 499000, gives 95000.
TEST(PurchaseLogic, PlanViewsSortedWithSavingsAgainstOneMonth) {
    VipPlan half = plan(6, 499000);
    // Noon UTC is 19:00 in Hà Nội, still 5 September.
    half.newExpiresAt = QDateTime(QDate(2025, 9, 5), QTime(12, 0), Qt::UTC);
    half.linhthach = 150;
    // The plans go in as 12, 1, 6 months, so the ascending order checked below can't come from the
    // input order.
    const QList<VipPlanView> views = buildPlanViews({plan(12, 1200000), plan(1, 99000), half});
    ASSERT_EQ(views.size(), 3);
    EXPECT_EQ(views[0].months, 1);
    EXPECT_EQ(views[1].months, 6);
    EXPECT_EQ(views[2].months, 12);

    EXPECT_EQ(views[0].title, "1 tháng");
    // One month is the yardstick for the savings and has none of its own, so its second line
    // carries a fixed text instead.
    EXPECT_EQ(views[0].sublabel, "Gia hạn tay");
    EXPECT_EQ(views[0].perMonthText, "99.000 đ/tháng");
    EXPECT_EQ(views[0].hint, "99.000 đ/tháng");

    EXPECT_EQ(views[1].title, "6 tháng");
    EXPECT_EQ(views[1].priceText, "499.000 đ");
    // The ≈ goes with the inexact flag: 83200 is a rounded figure, and six times it is 499200, not
    // the amount charged.
    EXPECT_EQ(views[1].perMonthText, "≈83.200 đ/tháng");
    EXPECT_EQ(views[1].sublabel, "Tiết kiệm 95.000 đ");
    EXPECT_EQ(views[1].hint, "Tiết kiệm 95.000 đ");  // an inexact price stays out of the hint
    EXPECT_EQ(views[1].linhthach, 150);
    {
        kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
        // The date is written in local time, so the zone is fixed for this scope. The plan is
        // passed alone here, which also shows that the expiry text doesn't depend on a one-month
        // plan being present.
        EXPECT_EQ(buildPlanViews({half})[0].newExpiryText, "Hạn mới 05/09/2025");
    }

    // Dearer than twelve single months: no saving, never a negative one.
    EXPECT_EQ(views[2].sublabel, "");
    // Twelve single months cost 1188000, which is 12000 less than this plan, so only the price is
    // left for the hint. 1200000 / 12 is exactly 100000, hence no ≈.
    EXPECT_EQ(views[2].hint, "100.000 đ/tháng");
    EXPECT_EQ(views[2].newExpiryText, "");

    // An exact price joins the saving in the hint.
    const QList<VipPlanView> exact = buildPlanViews({plan(1, 100000), plan(6, 540000)});
    // 540000 / 6 = 90000 is exact, and 6 × 100000 − 540000 = 60000 is saved, so the hint can carry
    // both, the saving first.
    EXPECT_EQ(exact[1].perMonthText, "90.000 đ/tháng");
    EXPECT_EQ(exact[1].hint, "Tiết kiệm 60.000 đ · 90.000 đ/tháng");

    // Without a one-month plan nothing shows a saving.
    for (const VipPlanView& view : buildPlanViews({plan(6, 299000), plan(12, 100000)}))
        EXPECT_FALSE(view.sublabel.contains("Tiết kiệm")) << view.months;
}

// A plan marked as selected wins even over a one-month plan. Without a mark, the list of 12 and 1
// gives 1 and the list of 6 and 12 gives 6.
TEST(PurchaseLogic, InitialPlan) {
    // With no plans there is nothing to pick, so callers must be ready for an empty result.
    EXPECT_EQ(initialPlanMonths({}), std::nullopt);
    EXPECT_EQ(initialPlanMonths({plan(6, 1, true), plan(1, 1)}), 6);
    EXPECT_EQ(initialPlanMonths({plan(12, 1), plan(1, 1)}), 1);
    EXPECT_EQ(initialPlanMonths({plan(6, 1), plan(12, 1)}), 6);
}

// The flags, the expiry and the days left decide the text together. The last member of
// VipStatusText is true in the running VIP and administrator cases and false for a lapsed or
// absent VIP.
TEST(PurchaseLogic, VipLines) {
    kxtest::FixedTimeZone zone("Asia/Ho_Chi_Minh");
    // 20:00 UTC is 03:00 the next day at UTC+7, so a text made from the UTC date would say 09/03
    // and fail.
    const QDateTime expiry(QDate(2025, 3, 9), QTime(20, 0), Qt::UTC);  // 10/03 in Hà Nội
    auto statusOf = [&](bool isVip, bool admin, bool withExpiry, qint64 daysLeft) {
        VipSnapshot snapshot;
        // The switches map straight onto the snapshot. Without withExpiry the expiry stays unset,
        // which is a different case from one in the past.
        snapshot.status.isVip = isVip;
        snapshot.status.isSuperadmin = admin;
        if (withExpiry)
            snapshot.status.expiresAt = expiry;
        snapshot.status.daysLeft = daysLeft;
        return vipStatusText(snapshot);
    };
    EXPECT_EQ(statusOf(true, false, true, 12),
              (VipStatusText{"VIP còn 12 ngày", "Hạn hiện tại 10/03/2025. Gói mới cộng nối vào hạn này.", true}));
    // Zero days left while isVip holds means the last day, not a lapsed VIP.
    EXPECT_EQ(statusOf(true, false, true, 0).headline, "VIP hết hạn hôm nay");
    // The administrator text needs no expiry, so it has to be chosen before a missing expiry is
    // taken to mean no VIP.
    EXPECT_EQ(statusOf(true, true, false, 0),
              (VipStatusText{"Tài khoản quản trị", "Xem được mọi phim, không cần mua VIP.", true}));
    // isVip without an expiry reads as having no VIP, and the three days left are ignored.
    EXPECT_EQ(statusOf(true, false, false, 3),
              (VipStatusText{"Bạn chưa có VIP", "Chọn gói bên dưới để xem phim bản 4K gốc.", false}));
    // An expiry on record separates a VIP that ran out from one that never was, and supplies the
    // date to show.
    EXPECT_EQ(statusOf(false, false, true, 0),
              (VipStatusText{"VIP đã hết hạn", "Hết hạn ngày 10/03/2025. Gia hạn để xem tiếp phim 4K.", false}));
}

// The order code is encoded as a query value. Left raw, "A&B=1" would split into an order "A" and
// a second parameter "B".
TEST(PurchaseLogic, PaymentRouteAndItsOrigin) {
    EXPECT_EQ(paymentPath("AB 12", true), "/thanh-toan?order=AB+12&from=movie");
    EXPECT_EQ(paymentPath("A&B=1", false), "/thanh-toan?order=A%26B%3D1");
    // The origin written by paymentPath is read back here. Only the value "movie" counts; another
    // value or no parameter at all means false.
    EXPECT_TRUE(vipOpenedFromMovie({{"from", "movie"}}));
    EXPECT_FALSE(vipOpenedFromMovie({{"from", "home"}}));
    EXPECT_FALSE(vipOpenedFromMovie({}));
}

TEST(PurchaseLogic, OrderCreationMessages) {
    // The parameter is auto because make_exception_ptr stores the static type of its argument.
    // Taking std::exception here would slice the error and lose the type that the message depends
    // on.
    auto messageOf = [](auto error) { return paymentCreateErrorMessage(std::make_exception_ptr(error)); };
    auto rateLimited = [](QJsonObject details) {
        return ApiException("RATE_LIMITED", "Chậm lại", 429, std::move(details));
    };
    // An error that isn't an ApiException gets the general text, and its own what() stays out of
    // sight.
    EXPECT_EQ(messageOf(std::invalid_argument("months")), "Không tạo được mã thanh toán. Thử lại sau.");
    EXPECT_EQ(messageOf(ApiException::network()), "Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
    EXPECT_EQ(messageOf(ApiException::timeout()), "Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
    // Waiting time is rounded up to whole minutes: 61 seconds become 2, 60 stay 1. Rounding down
    // would invite a retry that comes too early.
    EXPECT_EQ(messageOf(rateLimited({{"retryAfterSec", 61}})),
              "Bạn tạo quá nhiều mã thanh toán (thử lại sau 2 phút).");
    EXPECT_EQ(messageOf(rateLimited({{"retryAfterSec", 60}})),
              "Bạn tạo quá nhiều mã thanh toán (thử lại sau 1 phút).");
    // A wait of zero, like a missing one, drops the bracketed part rather than promising "0 phút".
    EXPECT_EQ(messageOf(rateLimited({{"retryAfterSec", 0}})), "Bạn tạo quá nhiều mã thanh toán.");
    EXPECT_EQ(messageOf(rateLimited({})), "Bạn tạo quá nhiều mã thanh toán.");
    EXPECT_EQ(messageOf(ApiException("PAYMENT_PROVIDER_ERROR", "x", 502)),
              "Cổng thanh toán PayOS đang lỗi. Thử lại sau ít phút.");
    EXPECT_EQ(messageOf(ApiException("NOT_CONFIGURED", "x", 503)), "Thanh toán trong app chưa mở.");
    // For this code the service's own message is passed through, unlike the two above, whose "x"
    // never shows.
    EXPECT_EQ(messageOf(ApiException("INVALID_MONTHS", "Gói VIP không hợp lệ.", 400)), "Gói VIP không hợp lệ.");
    // A null exception_ptr must be caught before any rethrow, since std::rethrow_exception on null
    // is undefined.
    EXPECT_EQ(paymentCreateErrorMessage(nullptr), "Không tạo được mã thanh toán. Thử lại sau.");
}

// Parts of a second are cut off, so 65999 ms still reads 01:05. The hour appears only once there
// is one: 3725 s = 3600 + 2 × 60 + 5 gives 1:02:05. Time already past stays at 00:00.
TEST(PurchaseLogic, Countdown) {
    struct Case {
        std::chrono::milliseconds remaining;
        const char* text;
    } cases[] = {{0s, "00:00"},      {65s, "01:05"},        {65999ms, "01:05"}, {3725s, "1:02:05"},
                 {36000s, "10:00:00"}, {-1s, "00:00"}, {299s, "04:59"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatCountdown(c.remaining), c.text) << c.remaining.count();
}

// The payload is a chain of fields: two digits of id, two of length, then the value. In 00 02 01 |
// 62 08 0804ABCD, field 62 holds eight characters, themselves a field 08 of length 4 with the
// value ABCD, which is the purpose.
TEST(PurchaseLogic, TransferPurposeOfAPayload) {
    struct Case {
        std::optional<QString> payload;
        // Two kinds of "none" are kept apart: nullopt means the text is no such payload, while an
        // empty VietQrInfo means it is one but names no purpose.
        std::optional<VietQrInfo> info;
    } cases[] = {
        {"00020162080804ABCD", VietQrInfo{"ABCD"}},
        {"000201620808041234", VietQrInfo{"1234"}},
        {"00020162080804    ", VietQrInfo{}},   // a blank purpose is none
        {"000201", std::nullopt},               // shorter than 8
        {"01020062080804ABCD", std::nullopt},   // not beginning with the format indicator
        {std::nullopt, std::nullopt},
        {"0002016208", VietQrInfo{}},            // 62 runs past the end: what came before still counts
        {"000201620808XXABCD", VietQrInfo{}},   // a length that is no number ends the sub-reading
        {"0002015303704", VietQrInfo{}},        // no additional data
        {"00ZZ0162080804ABCD", std::nullopt},   // nothing readable at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseVietQr(c.payload), c.info) << (c.payload ? c.payload->toStdString() : "none");

    // A whole payload as the stand-in service makes it: the order code is the purpose.
    const QString served = devservice::transferPayload("970436", "0011004455667", 59000, "KV2503010005");
    // Here the purpose sits among the account and the amount, so the reader has to step over other
    // fields by their lengths to reach it.
    EXPECT_EQ(parseVietQr(served), VietQrInfo{"KV2503010005"});
}

}  // namespace
