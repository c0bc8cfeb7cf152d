// The TV buy-VIP page against the stand-in service, on the TV layout and the fake payment
// clock, driven by keys: one order per plan rested on (key auto-repeat included), the
// status line per phase, a refused order and its retry, payment, an order without a QR
// text, failing plans, and purchase switched off.
#include "../vip_pages/vip_pages_fixture.h"
#include "services/session/session_controller.h"
#include "features/vip/tv/tv_buy_vip_state.h"
#include "services/vip/tv_vip_texts.h"

#include <QProcess>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

// Runs the TV purchase page by key presses while tick() moves the payment clock in steps the test
// chooses. open() brings up the page with a plan focused; a rest of 700 ms there creates an order,
// and polling then takes it from waiting to paid or closed. The tests read the page through its
// state object and the service through its request log, so they can check both what the viewer
// sees and how many orders were made.
class TvBuyVipViewTest : public kxtest::VipPagesTest {
protected:
    // Pass false when the plans are not expected, because loading, a failure or closed payments is
    // what the test looks at.
    void open(bool waitForPlans = true) {
        start(kx::DeviceKind::tv, QSize(1280, 720));
        router().go("/");
        router().push("/mua-vip");
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
        if (waitForPlans)
            ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "data" && focusedPlan() != 0; }));
        // Drops the requests made so far, so later counts begin with the opened page.
        service->clearLog();
    }
    // Null until the view exists, which is why open() waits for it before a test uses status() or
    // other readers.
    kx::TvBuyVipState* state() const {
        QQuickItem* view = fixture->find("tv-buy-vip-view");
        return view ? qobject_cast<kx::TvBuyVipState*>(view->property("buyState").value<QObject*>()) : nullptr;
    }
    // The months of the plan row holding the focus; 0 when none has it.
    int focusedPlan() const {
        for (int months : {1, 3, 6, 12}) {
            QQuickItem* row = shown(QStringLiteral("tv-plan-%1").arg(months));
            if (row && row->hasActiveFocus())
                return months;
        }
        return 0;
    }
    QString status() const { return state()->statusText(); }
    // Keeps the order of the requests and their repeats: a refused order and its retry for six
    // months give {6, 6}.
    QList<int> createdMonths() const {
        QList<int> months;
        for (const devservice::DevRequest& request : sentTo("/payments/create"))
            months << request.jsonBody().value("months").toInt();
        return months;
    }
    // The 20 ms of real time let the view act on the key before a test moves the payment clock.
    void key(int key, bool autoRepeat = false) {
        kxtest::pressKey(&fixture->view(), key, Qt::NoModifier, autoRepeat);
        kxtest::runFor(20);
    }
    // Reads the QR code out of a saved picture with an outside tool. A tool that does not finish
    // within 20 seconds gives an empty text, which then fails the comparison.
    static QString decode(const QString& png) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        if (!zbar.waitForFinished(20000))
            return {};
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
};

TEST_F(TvBuyVipViewTest, RestingOnAPlanMakesOneOrderAndTheStatusFollowsItToPayment) {
    open();
    // The heading depends on the sample user's VIP at the start, so it is read and not assumed.
    const bool vipAtStart = container().read(kx::signedInProvider)->vip.isVip;
    EXPECT_EQ(state()->heading(), vipAtStart ? "VIP của bạn" : "Lên VIP để xem phim");
    const int initial = focusedPlan();
    EXPECT_EQ(initial, 6) << "the service's proposed plan has the first focus";
    EXPECT_EQ(status(), "Đang tạo mã thanh toán…");
    tick(600ms);
    EXPECT_EQ(calls("/payments/create"), 0) << "nothing is ordered before the focus rests 700 ms";

    // Three plans within 700 ms: one order, for the last.
    key(Qt::Key_Up);
    EXPECT_EQ(focusedPlan(), 1);
    EXPECT_EQ(state()->shownTitle(), "VIP 1 tháng") << "the card follows the focus at once";
    // Each move starts the rest again: 300 ms on the first plan and 300 ms on the next order
    // nothing, though they add up to 600 ms on top of the wait before. Only the full 700 ms on the
    // 12 month plan does.
    tick(300ms);
    key(Qt::Key_Down);
    tick(300ms);
    key(Qt::Key_Down);
    EXPECT_EQ(focusedPlan(), 12);
    tick(700ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->phase() == "waiting"; }));
    EXPECT_EQ(createdMonths(), QList<int>({12}));
    EXPECT_TRUE(status().startsWith("Đang chờ thanh toán · mã hết hạn sau ")) << status().toStdString();
    EXPECT_FALSE(state()->qrData().isEmpty());
    fixture->grab("tv_buy_vip_waiting.png");

    // Activating the row that has the focus changes nothing.
    key(Qt::Key_Return);
    tick(100ms);
    EXPECT_EQ(calls("/payments/create"), 1);

    // Paid at the bank: the next poll finds it and the signed-in VIP is refreshed.
    const auto before = container().read(kx::signedInProvider)->vip;
    // Polls depend on the payment clock, so it is moved 3 s at a time until a status request
    // appears; that request carries the order code the bank payment needs.
    ASSERT_TRUE(kxtest::runUntil([&] {
        tick(3s);
        return !sentTo("/payments/status").isEmpty();
    }));
    const QString orderCode = sentTo("/payments/status").last().query.queryItemValue("orderCode");
    ASSERT_EQ(payAtBank(orderCode), 200);
    ASSERT_TRUE(kxtest::runUntil([&] {
        tick(3s);
        return state()->phase() == "paid";
    }));
    EXPECT_EQ(status(), "Đã thanh toán, VIP đã được cập nhật");
    EXPECT_TRUE(state()->areaMessage().startsWith("Đã lên VIP"));
    // The page may say paid before the session's refresh is done, so the changed VIP gets its own
    // wait.
    ASSERT_TRUE(kxtest::runUntil([&] { return container().read(kx::signedInProvider)->vip != before; }));
    EXPECT_TRUE(container().read(kx::signedInProvider)->vip.isVip);
    // A VIP member's page is headed as theirs, the plans and their orders staying as they are.
    EXPECT_EQ(state()->heading(), "VIP của bạn");
    fixture->grab("tv_buy_vip_paid.png");
}

TEST_F(TvBuyVipViewTest, DownHeldOverThePlansThenRestMakesOneOrder) {
    open();
    ASSERT_EQ(focusedPlan(), 6);
    // The rows stand where they are drawn before the first key (arrows move by place; a
    // loaded machine may not have laid the column out yet).
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* six = shown(QStringLiteral("tv-plan-6"));
        QQuickItem* twelve = shown(QStringLiteral("tv-plan-12"));
        return six && twelve && twelve->mapToScene(QPointF()).y() > six->mapToScene(QPointF()).y();
    }));
    // Fifty repeats at 100 ms make 5 s of holding, well past the 700 ms rest. The focus is on the
    // last plan from the first repeat, and the repeats that follow must not lead to a second
    // order.
    for (int i = 0; i < 50; ++i) {
        key(Qt::Key_Down, true);
        // The payment clock moves on only once the view has moved the focus.
        if (i == 0)
            ASSERT_TRUE(kxtest::runUntil([&] { return focusedPlan() == 12; }));
        tick(100ms);
    }
    // A last press without the repeat mark ends the hold, and 2 s of quiet leave room for an
    // unwanted order to show up.
    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    tick(2s);
    EXPECT_EQ(createdMonths(), QList<int>({12}));
}

TEST_F(TvBuyVipViewTest, CountdownReachesZeroThenTheOrderClosesAsExpired) {
    open();
    tick(700ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->phase() == "waiting"; }));
    // Running out the countdown does not close the order by itself: the phase stays waiting while
    // the status says that the payment is being checked. Closing comes with the clock's further 10
    // s steps.
    tick(15min);
    ASSERT_TRUE(kxtest::runUntil([&] { return status() == "Đang kiểm tra thanh toán…"; }));
    EXPECT_EQ(state()->phase(), "waiting");
    ASSERT_TRUE(kxtest::runUntil([&] {
        tick(10s);
        return state()->phase() == "closed";
    }));
    EXPECT_EQ(status(), "Mã QR đã hết hạn");
    EXPECT_EQ(state()->areaButton(), "Tạo mã mới");
    EXPECT_TRUE(kxtest::runUntil([&] {
        QQuickItem* button = shown("tv-pay-qr-retry");
        return button && button->hasActiveFocus();
    }));
}

TEST_F(TvBuyVipViewTest, RefusedOrderShowsWhyAndRetryFromTheFocusedButton) {
    // The refusal is scripted for one call only, so the retry gets the service's normal answer.
    // Its 120 seconds appear in the message as 2 minutes.
    service->script("POST", "/api/v1/payments/create",
                    DevReply::error(429, "RATE_LIMITED", "Quá nhiều", QJsonObject{{"retryAfterSec", 120}}), 1);
    open();
    tick(700ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->phase() == "error"; }));
    EXPECT_EQ(status(), "Chưa tạo được mã thanh toán");
    EXPECT_EQ(state()->areaMessage(), "Bạn tạo quá nhiều mã thanh toán (thử lại sau 2 phút).");
    EXPECT_TRUE(waitText("Bạn tạo quá nhiều mã thanh toán (thử lại sau 2 phút)."));
    QQuickItem* retry = waitShown("tv-pay-qr-retry");
    ASSERT_TRUE(retry);
    EXPECT_TRUE(kxtest::runUntil([&] { return retry->hasActiveFocus(); }));
    fixture->grab("tv_buy_vip_error.png");

    // Return lands on the retry button, which already has the focus, and orders the same plan
    // again.
    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->phase() == "waiting"; }));
    EXPECT_EQ(createdMonths(), QList<int>({6, 6}));
    EXPECT_EQ(focusedPlan(), 6) << "the plan gets the focus back";
}

TEST_F(TvBuyVipViewTest, OrderWithoutQrTextIsDrawnFromItsCheckoutAddress) {
    const QString address = QStringLiteral("https://pay.example.vn/checkout/KVTV1");
    // Answers with an empty qrCode beside a checkout address, the case in which the page has to
    // draw the address instead.
    service->script("POST", "/api/v1/payments/create",
                    DevReply::json(QJsonObject{{"paid", false},
                                               {"orderCode", "KVTV1"},
                                               {"qrCode", ""},
                                               {"checkoutUrl", address},
                                               {"amount", 299000},
                                               {"months", 6},
                                               {"expiresAt", QDateTime::currentSecsSinceEpoch() + 900}}),
                    1);
    open();
    tick(700ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->phase() == "waiting"; }));
    EXPECT_EQ(state()->qrData(), address);
    // Gives the view time to draw the code before the picture is taken.
    kxtest::runFor(100);
    const QString png = fixture->grab("tv_buy_vip_checkout_qr.png");
    // Without the tool only the reading of the picture is skipped; the check on qrData has already
    // run.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (zbar-tools, scripts/install-deps)";
    EXPECT_EQ(decode(png), address);
}

TEST_F(TvBuyVipViewTest, LoadingThenFailingPlansReloadWithRetry) {
    DevReply slow = DevReply::error(500, "INTERNAL", "Máy chủ đang bảo trì");
    // The delay keeps the loading view up long enough to be found and grabbed before the error
    // replaces it.
    slow.delayMs = 1500;
    service->script("GET", "/api/v1/vip/status", slow, 1);
    open(false);
    ASSERT_TRUE(waitShown("tv-buy-vip-loading"));
    fixture->grab("tv_buy_vip_loading.png");
    ASSERT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "error"; }));
    EXPECT_TRUE(waitText("Không tải được gói VIP"));
    EXPECT_TRUE(textShown("Máy chủ đang bảo trì"));
    EXPECT_TRUE(waitText("Thử lại"));
    fixture->grab("tv_buy_vip_plans_error.png");
    // No arrow key comes first, so this also shows that the retry button holds the focus by
    // itself.
    key(Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return state()->bodyView() == "data" && focusedPlan() == 6; }));
    // At least one and not an exact number: the retry is sure to be logged, while the first
    // request may fall before or after open() clears the log.
    EXPECT_GE(calls("/vip/status"), 1);
}

TEST_F(TvBuyVipViewTest, PaymentsOffShowsTheVipLinesWithNothingToFocus) {
    payments = false;
    open(false);
    ASSERT_TRUE(waitShown("tv-buy-vip-payments-off"));
    EXPECT_TRUE(waitText("VIP của bạn"));
    // The expected headline comes from the same function and the session's own VIP, so the test
    // does not depend on the sample user's state.
    const kx::TvVipLines lines = kx::tvVipLines(container().read(kx::signedInProvider)->vip);
    EXPECT_TRUE(textShown(lines.headline));
    EXPECT_TRUE(textShown("Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA, TV tự cập nhật khi mở lại app."));
    fixture->grab("tv_buy_vip_payments_off.png");
    QQuickItem* view = shown("tv-buy-vip-view");
    // Looks for a visible item inside the page that says it can take the focus; null means that
    // there is none.
    const QQuickItem* focusable = kxtest::visibleInWindow(fixture->view(), [view](QQuickItem* item) {
        return item->property("canFocus").toBool() && view->isAncestorOf(item);
    });
    EXPECT_EQ(focusable, nullptr);
    // Nearly three times the 700 ms rest, so an order started without a focused plan would have
    // been sent by now.
    tick(2s);
    EXPECT_EQ(calls("/payments/create"), 0);
}

}  // namespace
