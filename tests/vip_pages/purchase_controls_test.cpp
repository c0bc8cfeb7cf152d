// The decisions behind the buy and payment pages: which plan is selected, what the order
// body and the side panel say in each phase, the paid summary, the stones price, the
// panel's arrangement, the once-a-second countdown, and the VIP web address.
#include "fake_tv_scheduler.h"
#include "features/vip/apple/vip_web_only.h"
#include "features/vip/purchase/buy_vip_state.h"
#include "features/vip/purchase/payment_countdown.h"
#include "features/vip/purchase/purchase_controls.h"
#include "features/vip/purchase/vip_linhthach_button_state.h"
#include "core/network/api_exception.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;
using namespace std::chrono_literals;

// Sets four fields and leaves the others at VipPlan's defaults. A linhthachPrice of 0 stands for
// "no price of its own", which makes vipLinhthachPrice work one out from the amount.
VipPlan plan(qint64 months, qint64 amount, bool selected = false, qint64 linhthachPrice = 0) {
    VipPlan p;
    p.months = months;
    p.amount = amount;
    p.selected = selected;
    p.linhthachPrice = linhthachPrice;
    return p;
}

// The index from selectedPlanIndex is applied to the views, which are in months order, and not to
// the plans as given. Returns -1 when nothing is selected, a value no plan's months can match.
qint64 selectedMonths(const QList<VipPlan>& plans, std::optional<qint64> picked) {
    const QList<VipPlanView> views = buildPlanViews(plans);
    const std::optional<qsizetype> index = selectedPlanIndex(plans, views, picked);
    return index ? views[*index].months : -1;
}

TEST(BuyVipSelection, ThePickWinsWhileOfferedElseTheServicesPlan) {
    // The order 12, 1, 6 is deliberate. The service's choice sits at index 2 here but at index 1
    // among the sorted views, so an index taken from the wrong list would read 12 months instead
    // of 6.
    const QList<VipPlan> plans{plan(12, 539000), plan(1, 59000), plan(6, 299000, true)};
    EXPECT_EQ(buildPlanViews(plans).first().months, 1);  // tiles in months order
    EXPECT_EQ(selectedMonths(plans, std::nullopt), 6);
    EXPECT_EQ(selectedMonths(plans, 12), 12);
    EXPECT_EQ(selectedMonths(plans, 1), 1);
    // A reload without the picked plan falls back to the service's choice.
    EXPECT_EQ(selectedMonths({plan(1, 59000), plan(6, 299000, true)}, 12), 6);
    // With no plans there is nothing to select, even though a pick of 6 is passed.
    EXPECT_EQ(selectedMonths({}, 6), -1);
}

TEST(BuyVipArrangementRule, SideBySideFrom808WithThePanelBetween340And400) {
    struct Case {
        qreal width;
        BuyVipArrangement expected;
    };
    // 807 and 808 sit on either side of the switch to two columns. Stacked, the panel takes the
    // full width up to 400, so a width of 300 gives 300. Side by side, 100 more pixels of width
    // (808 to 908) widen the panel by 50, from 340 to 390, and by 1100 it has stopped at 400.
    for (const Case& c : {Case{807, {false, 400}}, Case{300, {false, 300}}, Case{808, {true, 340}}, Case{908, {true, 390}},
                          Case{1100, {true, 400}}}) {
        EXPECT_EQ(buyVipArrangement(c.width), c.expected) << c.width;
    }
}

TEST(BuyVipPerksLine, MonthlyStonesFromTheOneMonthPlanElseSpreadOverTheSelected) {
    VipPlanView one{.months = 1, .linhthach = 20};
    VipPlanView six{.months = 6, .linhthach = 150};
    VipPlanView none{.months = 0, .linhthach = 150};
    // The one-month plan's own 20 wins over the selected plan's average, which would be 150 / 6 =
    // 25.
    EXPECT_EQ(monthlyLinhthach({one, six}, six), 20);
    EXPECT_EQ(monthlyLinhthach({six}, six), 25);
    // Zero months must give 0 and never reach the division.
    EXPECT_EQ(monthlyLinhthach({none}, none), 0);
}

TEST(VipLinhthachPrice, OwnPriceElseOneStonePer250Dong) {
    // 499000 / 250 = 1996. The next check has the same amount with its own price of 1500, which
    // replaces the computed one.
    EXPECT_EQ(vipLinhthachPrice(plan(6, 499000)), 1996);
    EXPECT_EQ(vipLinhthachPrice(plan(6, 499000, false, 1500)), 1500);
    // 249 is one short of a whole stone, and the price rounds down to 0.
    EXPECT_EQ(vipLinhthachPrice(plan(1, 249)), 0);
}

TEST(VipLinhthachError, NotEnoughStonesHasItsOwnTextOtherServiceErrorsTheirMessage) {
    // The error code picks the text here; the service's message "x" must not show.
    EXPECT_EQ(linhthachBuyErrorMessage(std::make_exception_ptr(ApiException("INSUFFICIENT_LINHTHACH", "x", 400))),
              "Không đủ linh thạch. Nạp thêm bằng cách đóng góp Quỹ xây dựng tông môn.");
    EXPECT_EQ(linhthachBuyErrorMessage(std::make_exception_ptr(ApiException("INVALID_MONTHS", "Gói VIP không hợp lệ.", 400))),
              "Gói VIP không hợp lệ.");
    // An exception that is not an ApiException gets the general text, so internal wording such as
    // "boom" stays off the page.
    EXPECT_EQ(linhthachBuyErrorMessage(std::make_exception_ptr(std::runtime_error("boom"))), "Không mua được. Thử lại sau.");
}

TEST(VipWebAddress, OnlyPlainHttpsAddressesOpen) {
    // Surrounding spaces are trimmed before the address is judged.
    EXPECT_EQ(vipWebUri("  https://vip.example.vn/goi  "), QUrl("https://vip.example.vn/goi"));
    // Naming the default https port is accepted, and the port stays in the result, since QUrl's
    // comparison tells it apart from an address without one.
    EXPECT_EQ(vipWebUri("https://vip.example.vn:443/"), QUrl("https://vip.example.vn:443/"));
    // In turn: empty, blank, not https, a user name in the address, a port other than 443, no
    // scheme, and no host.
    for (const char* refused : {"", "   ", "http://vip.example.vn/", "https://user@vip.example.vn/",
                                "https://vip.example.vn:8443/", "vip.example.vn", "https:///goi"})
        EXPECT_EQ(vipWebUri(refused), std::nullopt) << refused;
}

// Passing std::nullopt drops the QR code or the checkout address. No expiry is set, because the
// view functions under test receive the time left as a separate argument.
PaymentCreateResult createdOrder(std::optional<QString> qr = QStringLiteral("payload"),
                                 std::optional<QString> checkout = QStringLiteral("https://pay.example/x")) {
    PaymentCreateResult order;
    order.orderCode = "KV1";
    order.qrCode = std::move(qr);
    order.checkoutUrl = std::move(checkout);
    order.amount = 59000;
    order.months = 1;
    return order;
}

// The code, amount and months are also set on the state itself, so a state built with std::nullopt
// for the order still has them to show.
PaymentViewState orderState(PaymentPhase phase, std::optional<PaymentCreateResult> order = createdOrder()) {
    PaymentViewState state;
    state.orderCode = "KV1";
    state.phase = phase;
    state.order = std::move(order);
    state.amount = 59000;
    state.months = 1;
    return state;
}

// The tone is written out unless it is "light", so a text like "Mã đơn=KV1" also asserts the light
// tone. Key, copy and weight are left out and need their own checks.
QStringList rowTexts(const QList<VipInfoRowView>& rows) {
    QStringList texts;
    for (const VipInfoRowView& row : rows)
        texts << row.label + "=" + row.value + (row.tone == "light" ? QString() : " (" + row.tone + ")");
    return texts;
}

TEST(PaymentBody, WaitingWithTheQrShowsItsCountdownAndWaitingLine) {
    const PaymentBodyView view = paymentBodyView(orderState(PaymentPhase::waiting), 65s);
    EXPECT_TRUE(view.showQr);
    EXPECT_EQ(view.planTitle, "VIP 1 tháng");
    EXPECT_EQ(view.amountText, "59.000 đ");
    EXPECT_EQ(rowTexts(view.rows), QStringList({"Mã đơn=KV1", "Mã hết hạn sau=01:05 (gold)"}));
    EXPECT_EQ(view.waitingLine, "Đang chờ thanh toán. VIP tự bật sau vài giây.");
    EXPECT_TRUE(view.canOpenCheckout);
    // The same order without a checkout address offers nothing to open.
    EXPECT_FALSE(paymentBodyView(orderState(PaymentPhase::waiting, createdOrder("payload", std::nullopt)), 65s).canOpenCheckout);
}

TEST(PaymentBody, PlaceholderAndRowsByPhaseAndTimeLeft) {
    struct Case {
        const char* name;
        PaymentViewState state;
        std::optional<std::chrono::milliseconds> remaining;
        QString placeholder;
        QStringList rows;
        QString waitingLine;
    };
    // Cancelled and expired orders share the closed phase; the status decides which text and which
    // status row appear.
    PaymentViewState cancelled = orderState(PaymentPhase::closed);
    cancelled.status = PaymentStatus::cancelled;
    // Differs from the "order of an earlier run" case by pollTrouble alone, which changes the
    // waiting line but not the placeholder or the rows.
    PaymentViewState troubled = orderState(PaymentPhase::waiting, std::nullopt);
    troubled.pollTrouble = true;
    // Shared by two cases: the code running out at -1ms while the phase is still waiting, where
    // the countdown row goes and no status row appears, and the closed order, which gains one.
    const QString expired = "Mã QR đã hết hạn.\nTạo lại mã để thanh toán tiếp.";
    const std::vector<Case> cases{
        {"expired while waiting", orderState(PaymentPhase::waiting), -1ms, expired, {"Mã đơn=KV1"},
         "Mã đã hết hạn. Đang kiểm lại đơn lần cuối."},
        {"closed", orderState(PaymentPhase::closed), std::nullopt, expired, {"Mã đơn=KV1", "Trạng thái=Đã hết hạn (coral)"}, ""},
        {"cancelled", cancelled, std::nullopt, "Đơn đã bị hủy.\nTạo lại mã để thanh toán tiếp.",
         {"Mã đơn=KV1", "Trạng thái=Đã hủy (coral)"}, ""},
        {"order of an earlier run", orderState(PaymentPhase::waiting, std::nullopt), std::nullopt,
         "Mã QR của đơn này không còn trên máy.\nBấm \"Tạo lại mã\" để hiện lại.", {"Mã đơn=KV1"},
         "Đang chờ thanh toán. VIP tự bật sau vài giây."},
        {"poll trouble", troubled, std::nullopt, "Mã QR của đơn này không còn trên máy.\nBấm \"Tạo lại mã\" để hiện lại.",
         {"Mã đơn=KV1"}, "Mạng chập chờn, app vẫn đang kiểm. Đã trả tiền thì VIP vẫn được cộng."},
    };
    for (const Case& c : cases) {
        const PaymentBodyView view = paymentBodyView(c.state, c.remaining);
        EXPECT_FALSE(view.showQr) << c.name;
        EXPECT_EQ(view.placeholderText, c.placeholder) << c.name;
        EXPECT_EQ(rowTexts(view.rows), c.rows) << c.name;
        EXPECT_EQ(view.waitingLine, c.waitingLine) << c.name;
    }
    // Zero months and amount mean not known yet, so the title drops its number and the amount
    // stays empty instead of reading as a price of zero.
    PaymentViewState unknown = orderState(PaymentPhase::loading, std::nullopt);
    unknown.months = 0;
    unknown.amount = 0;
    EXPECT_EQ(paymentBodyView(unknown, std::nullopt).planTitle, "Gói VIP");
    EXPECT_EQ(paymentBodyView(unknown, std::nullopt).amountText, "");
}

TEST(PaymentBody, ThePurposeOfAVietQrPayloadIsARowWhileTheQrShows) {
    // A VietQR payload whose additional data (62) carries the purpose (08) "KV1".
    const QString payload = "00020162070803KV16304ABCD";
    // Each field is a two-digit id, a two-digit length and a value: 62, 07, then "0803KV1", inside
    // which 08, 03 gives "KV1". Changing the purpose means changing both lengths.
    const std::optional<VietQrInfo> info = parseVietQr(payload);
    // Stops the test here, since the purpose is dereferenced further down.
    ASSERT_TRUE(info && info->purpose) << "the sample payload carries no purpose";
    const PaymentBodyView view = paymentBodyView(orderState(PaymentPhase::waiting, createdOrder(payload)), 30s);
    // The order code and countdown rows plus the purpose; the assertion also guards the indexing
    // below.
    ASSERT_EQ(view.rows.size(), 3);
    EXPECT_EQ(view.rows[1].label, "Nội dung");
    EXPECT_EQ(view.rows[1].key, "payment-purpose");
    EXPECT_EQ(view.rows[1].copy, "purpose");
    const InlinePaymentView inlined = inlinePaymentView(orderState(PaymentPhase::waiting, createdOrder(payload)), 30s, "x");
    EXPECT_EQ(*info->purpose, "KV1");
    EXPECT_EQ(inlined.purposeLine, "Nội dung: KV1 · Mã đơn KV1");
}

TEST(InlinePayment, StatusLineByPhase) {
    EXPECT_EQ(inlinePaymentView(orderState(PaymentPhase::waiting), 65s, "x").statusLine,
              "Đang chờ thanh toán · mã hết hạn sau 01:05");
    EXPECT_EQ(inlinePaymentView(orderState(PaymentPhase::waiting), std::nullopt, "x").statusLine, "Đang chờ thanh toán");
    // Zero time left already counts as expired, although the phase is still waiting.
    const InlinePaymentView expired = inlinePaymentView(orderState(PaymentPhase::waiting), 0ms, "x");
    EXPECT_FALSE(expired.showQr);
    EXPECT_EQ(expired.placeholderText, "Mã QR đã hết hạn.\nTạo lại mã để thanh toán tiếp.");
    PaymentViewState failed = orderState(PaymentPhase::error);
    // Without an error object the line falls back to a fixed text; once one is set, its message is
    // shown.
    EXPECT_EQ(inlinePaymentView(failed, std::nullopt, "x").statusLine, "Không đọc được đơn thanh toán.");
    failed.error = ApiException("INTERNAL", "Lỗi máy chủ", 500);
    EXPECT_EQ(inlinePaymentView(failed, std::nullopt, "x").statusLine, "Lỗi máy chủ");
    PaymentViewState noAmount = orderState(PaymentPhase::waiting);
    noAmount.amount = 0;
    // The third argument is the price to show when the state has no amount. The other calls pass
    // "x" and do not check priceText.
    EXPECT_EQ(inlinePaymentView(noAmount, 5s, "299.000 đ").priceText, "299.000 đ");
}

TEST(PaidSummary, RowsOnlyWhenKnownAndTheThanksByMonths) {
    PaymentViewState paid = orderState(PaymentPhase::paid);
    paid.vip = VipStatus{.isVip = true, .expiresAt = QDateTime(QDate(2025, 9, 5), QTime(12, 0))};
    paid.linhthach = 1500;
    EXPECT_EQ(rowTexts(paidInfoRows(paid)), QStringList({"VIP đến=05/09/2025 (gold)", "Đã trả=59.000 đ",
                                                         "Linh thạch nhận=+1.500 (gold)", "Mã đơn=KV1"}));
    // rowTexts does not include the weight, so it is checked separately.
    EXPECT_EQ(paidInfoRows(paid).last().weight, 400);
    PaymentViewState bare = orderState(PaymentPhase::paid);
    bare.amount = 0;
    // VIP without an expiry date gives no "VIP đến" row; the zero amount and the unset stones drop
    // theirs too.
    bare.vip = VipStatus{.isVip = true};
    EXPECT_EQ(rowTexts(paidInfoRows(bare)), QStringList({"Mã đơn=KV1"}));
    EXPECT_EQ(paidThanksText(6), "Cảm ơn bạn. Gói VIP 6 tháng đã bật, dùng được ngay trên mọi thiết bị.");
    EXPECT_EQ(paidThanksText(0), "Cảm ơn bạn. Gói VIP đã bật, dùng được ngay trên mọi thiết bị.");
}

TEST(PaymentCountdownTimer, TicksEverySecondUntilTheTimeRunsOutAndRestartsForANewExpiry) {
    auto scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    // The countdown reads its time from the same scheduler that fires its ticks, so advancing the
    // scheduler moves both together.
    PaymentCountdown countdown(scheduler, [scheduler] { return scheduler->now(); });
    int ticks = 0;
    QObject::connect(&countdown, &PaymentCountdown::ticked, [&] { ++ticks; });
    EXPECT_EQ(countdown.remaining(), std::nullopt);
    countdown.setExpiry(scheduler->now().addSecs(3));
    EXPECT_EQ(countdown.remaining(), 3000ms);
    // Setting an expiry does not tick by itself; the first tick comes a full second later.
    scheduler->advance(999ms);
    EXPECT_EQ(ticks, 0);
    scheduler->advance(1ms);
    EXPECT_EQ(ticks, 1);
    scheduler->advance(10s);
    EXPECT_EQ(ticks, 4);  // at 2 s, 3 s (zero left) and 4 s (below zero): then it stops
    EXPECT_FALSE(countdown.running());
    EXPECT_LT(countdown.remaining()->count(), 0);

    // A countdown that has stopped starts again with a new expiry: two more seconds take the count
    // from 4 to 6.
    countdown.setExpiry(scheduler->now().addSecs(60));
    scheduler->advance(2s);
    EXPECT_EQ(ticks, 6);
    countdown.setExpiry(std::nullopt);
    scheduler->advance(5s);
    EXPECT_EQ(ticks, 6);
    // Clearing the expiry must also cancel the scheduled tick, not just silence the signal.
    EXPECT_EQ(scheduler->pending(), 0);
}

}  // namespace
