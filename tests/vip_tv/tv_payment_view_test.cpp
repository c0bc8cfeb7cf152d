// The TV payment page of one order against the stand-in service, on the TV layout and the
// fake payment clock: the countdown running out before the order closes, "Tạo lại mã"
// getting the same order back, the paid view's button from a title and opened directly,
// and a missing order leading to the plans.
#include "../vip_pages/vip_pages_fixture.h"
#include "features/vip/purchase/purchase_logic.h"

namespace {

using namespace std::chrono_literals;

// Opens the payment page at an order's address on a 1280 by 720 TV layout and follows it through
// its phases. The tests move the payment clock with tick(), press keys on the real view, and then
// compare three things: the page's state object, the items on screen and the router's location.
// open() has to run first, since it starts the app and waits for the state object that the helpers
// read.
class TvPaymentViewTest : public kxtest::VipPagesTest {
protected:
    void open(const QString& location, bool fromTitle = false) {
        // Copied so that the override holds its own value and does not reach back into the
        // fixture.
        const std::optional<kx::PendingPayment> pending = preset;
        start(kx::DeviceKind::tv, QSize(1280, 720),
              {kx::pendingPaymentProvider.overrideWith([pending] { return std::make_unique<kxtest::PresetPending>(pending); })});
        // Gives the page something to return to: the start page, or the title pushed on top of it.
        router().go("/");
        if (fromTitle)
            router().push("/phim/sample");
        router().push(location);
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
        tick(0ms);
        // Requests made while opening are forgotten, so later counts cover only what the test
        // triggers.
        service->clearLog();
    }
    // Null while the view is not shown. The waiting helpers allow for that; direct uses come after
    // a wait that has found the page.
    kx::PaymentPageState* state() const {
        QQuickItem* view = shown("tv-payment-view");
        return view ? qobject_cast<kx::PaymentPageState*>(view->property("paymentState").value<QObject*>()) : nullptr;
    }
    bool phaseIs(const QString& phase) {
        return kxtest::runUntil([&] { return state() && state()->phase() == phase; }, 10000);
    }
    bool focused(const QString& name) {
        return kxtest::runUntil([&] {
            QQuickItem* item = shown(name);
            return item && item->hasActiveFocus();
        });
    }
};

TEST_F(TvPaymentViewTest, CountdownRunOutShowsTheExpiredWordingBeforeTheOrderCloses) {
    const kx::PaymentCreateResult created = order(true, 20s);
    open(kx::paymentPath(created.orderCode, false));
    // Loading may already be over by the time the test looks, so either stage is accepted.
    EXPECT_TRUE(shown("tv-pay-stage-true-false") || phaseIs("waiting"));
    ASSERT_TRUE(phaseIs("waiting"));
    // In the stage's item name the first flag is true while the order loads and the second while
    // there is a QR code to show.
    ASSERT_TRUE(waitShown("tv-pay-stage-false-true"));
    EXPECT_EQ(state()->tvStatusText(), "Đang chờ thanh toán · mã hết hạn sau 00:20");
    EXPECT_TRUE(focused("tv-pay-back"));
    EXPECT_TRUE(textShown("Nội dung: " + state()->purpose()));
    fixture->grab("tv_payment_waiting.png");

    // 21 steps against a life of 20 s leave the code one second past its expiry.
    for (int second = 1; second <= 21; ++second)
        tick(1s);
    EXPECT_EQ(state()->phase(), "waiting") << "the controller has not closed it yet";
    ASSERT_TRUE(waitShown("tv-pay-stage-false-false"));
    // The wording and the missing QR code come from the expiry alone, as the phase has not
    // changed.
    EXPECT_EQ(state()->tvStatusText(), "Mã QR đã hết hạn. Tạo lại mã để thanh toán tiếp.");
    EXPECT_TRUE(textShown("Chưa có mã QR còn hạn"));
    EXPECT_TRUE(focused("tv-pay-recreate")) << "the rebuilt stage focuses the recreate button";
    fixture->grab("tv_payment_expired.png");
}

TEST_F(TvPaymentViewTest, RecreateGettingTheSameOrderBackReloadsInPlace) {
    // Here the order exists at the service but the device has no QR code for it, so the page
    // starts in the stage without one.
    const kx::PaymentCreateResult created = order(false);
    open(kx::paymentPath(created.orderCode, false));
    ASSERT_TRUE(phaseIs("waiting"));
    ASSERT_TRUE(waitShown("tv-pay-stage-false-false"));
    EXPECT_EQ(state()->tvStatusText(),
              "Mã QR của đơn này không còn trên máy. Chọn \"Tạo lại mã\" để hiện lại.");
    ASSERT_TRUE(focused("tv-pay-recreate"));
    const QString location = router().location();
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return calls("/payments/create") == 1; }));
    // The number of months comes from the order on the page; nobody picked a plan.
    EXPECT_EQ(lastTo("/payments/create").jsonBody(), QJsonObject({{"months", 1}}));
    tick(0ms);
    ASSERT_TRUE(waitShown("tv-pay-stage-false-true"));
    EXPECT_EQ(router().location(), location) << "the same order: no navigation";
    EXPECT_FALSE(state()->recreating());
}

TEST_F(TvPaymentViewTest, PaidViewButtonFromATitleAndOpenedDirectly) {
    for (const bool fromTitle : {true, false}) {
        // Each pass starts the app anew, letting go of the view before the scope.
        fixture.reset();
        scope.reset();
        const kx::PaymentCreateResult created = order();
        open(kx::paymentPath(created.orderCode, fromTitle), fromTitle);
        ASSERT_TRUE(phaseIs("waiting"));
        ASSERT_EQ(payAtBank(created.orderCode), 200);
        // One poll interval, enough for the page to learn of the payment.
        tick(3s);
        ASSERT_TRUE(phaseIs("paid"));
        ASSERT_TRUE(waitShown("tv-pay-paid"));
        EXPECT_TRUE(textShown("Đã lên VIP"));
        ASSERT_TRUE(focused("tv-pay-done"));
        EXPECT_EQ(shown("tv-pay-done")->property("label").toString(), fromTitle ? "Xem tiếp phim đang chọn" : "Xong");
        if (!fromTitle)
            fixture->grab("tv_payment_paid.png");
        kxtest::pressKey(&fixture->view(), Qt::Key_Return);
        // The button leads where its label says: back to the title the purchase came from, or to
        // the start page when there was none.
        const QString back = fromTitle ? "/phim/sample" : "/";
        EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == back; })) << back.toStdString();
    }
}

TEST_F(TvPaymentViewTest, MissingOrderLeadsToThePlans) {
    devservice::DevReply slow = devservice::DevReply::error(404, "NOT_FOUND", "Không có đơn");
    // Holds the answer back long enough for the loading stage to be seen and captured.
    slow.delayMs = 800;
    service->script("GET", "/api/v1/payments/status", slow, 1);
    open("/thanh-toan?order=KV404");
    ASSERT_TRUE(waitShown("tv-pay-stage-true-false"));
    EXPECT_EQ(state()->tvStatusText(), "Đang tải đơn thanh toán…");
    fixture->grab("tv_payment_loading.png");
    ASSERT_TRUE(phaseIs("error"));
    ASSERT_TRUE(waitShown("tv-pay-error"));
    EXPECT_TRUE(waitText("Không tìm thấy đơn thanh toán"));
    EXPECT_TRUE(textShown("Đơn này không có hoặc thuộc tài khoản khác."));
    ASSERT_TRUE(focused("tv-pay-retry"));
    // Asking again for a missing order would be pointless, so the retry button changes its label
    // and opens the plans.
    EXPECT_EQ(shown("tv-pay-retry")->property("label").toString(), "Chọn gói VIP");
    fixture->grab("tv_payment_not_found.png");
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/mua-vip"; }));
}

}  // namespace
