// The buy-VIP page on phone and desktop against the stand-in service: the selected plan
// across reloads, one order for a double tap, the phone's payment page and its answer,
// the desktop side panel's order and its success, purchase switched off, the error and
// loading states, buying with stones, and the web notice where VIP is not sold.
#include "core/layout/form_factor.h"
#include "features/vip/apple/vip_web_only.h"
#include "features/vip/purchase/vip_linhthach_button_state.h"
#include "reader_tree.h"
#include "vip_pages_fixture.h"

#include <QAccessible>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;

class BuyVipPageTest : public kxtest::VipPagesTest {
protected:
    void open(const QString& location, kx::DeviceKind kind = kx::DeviceKind::phone, QSize size = QSize(390, 844),
              std::vector<kx::Override> more = {}, bool waitForPlans = true) {
        start(kind, size, std::move(more));
        // "/" is placed under the pushed page so that closing the page has somewhere to land. The
        // tests that finish a purchase wait for exactly that location.
        router().go("/");
        router().push(location);
        // A failed ASSERT_ macro returns from this helper only, and the calling test goes on. When
        // several failures are reported, the first one is the one to read. The macros also require
        // the helper to return void.
        ASSERT_TRUE(kxtest::runUntil([&] { return buyState() != nullptr; }));
        // The loading test passes false here, because its first reply is an error and "data" would
        // not arrive.
        if (waitForPlans)
            ASSERT_TRUE(bodyIs("data"));
        // Clearing comes last, so the page's own first read of the plans is not counted by calls()
        // in the tests.
        service->clearLog();
    }
    // Polls for up to 10000 ms and returns false on a timeout instead of failing, so the caller
    // has to wrap it in an assertion. The state is fetched again on each turn and may still be
    // null.
    bool bodyIs(const QString& body) {
        return kxtest::runUntil([&] { return buyState() && buyState()->bodyView() == body; }, 10000);
    }
    // Collects the months of all selected rows rather than stopping at the first. Comparing the
    // result with a list of one therefore also proves that no second plan is selected; with
    // nothing selected the list is empty.
    QList<int> selection() {
        QList<int> months;
        for (const QVariant& row : buyState()->plans()) {
            if (row.value<kx::BuyVipPlanRow>().selected)
                months << row.value<kx::BuyVipPlanRow>().months;
        }
        return months;
    }
    void reloadPlans() {
        // The count is taken before the invalidation, and the wait needs both a newer request and
        // reloading() back to false. Checking reloading() alone could pass before the reload had
        // begun.
        const qsizetype before = calls("/vip/status");
        container().invalidate(kx::buyVipStatusProvider);
        ASSERT_TRUE(kxtest::runUntil([&] { return calls("/vip/status") > before && !buyState()->reloading(); }));
        // Gives work still queued after the reload a moment to run before the caller reads the
        // selection.
        kxtest::runFor(50);
    }
    // Confirms or cancels the question on screen.
    void answer(bool confirm) {
        click(confirm ? "kx-confirm-button" : "kx-cancel-button");
    }
    QStringList log() const {
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog())
            lines << QString::fromLatin1(request.method) + u' ' + request.rawPath.mid(QStringLiteral("/api/v1").size());
        return lines;
    }
};

TEST_F(BuyVipPageTest, PhoneSelectionSurvivesReloadsWhileOfferedAndSpeaksEachTile) {
    open("/mua-vip");
    EXPECT_EQ(selection(), QList<int>({6})) << "the service proposes the last plan";
    QQuickItem* tile = waitShown("vip-plan-12");
    ASSERT_TRUE(tile);
    EXPECT_EQ(kxtest::attached(tile, "Accessible.name").toString(), "Gói 12 tháng, 264.000 đ");
    // What the tile shows under its name is read after it: the new expiry, the monthly price.
    const QString told = kxtest::attached(tile, "Accessible.description").toString();
    EXPECT_TRUE(told.contains("Hạn mới") && told.contains("/tháng")) << told.toStdString();
    EXPECT_TRUE(textShown("Thanh toán 149.000 đ bằng QR"));
    // 132 is 6 months at 22 stones a month, the rate the desktop panel states in its own test.
    EXPECT_TRUE(textShown("Tặng 132 linh thạch dùng ở Tụ Bảo Các"));
    EXPECT_TRUE(textShown("Hoặc mua bằng 3.200 linh thạch"));
    fixture->grab("buy_vip_phone_loaded.png");

    click("vip-plan-12");
    ASSERT_TRUE(kxtest::runUntil([&] { return selection() == QList<int>({12}); }));
    EXPECT_TRUE(waitText("Thanh toán 264.000 đ bằng QR"));
    // The service still proposes 6 in this reload, so a selection of 12 afterwards shows that the
    // user's pick outranks the proposal while its plan is on offer.
    reloadPlans();
    EXPECT_EQ(selection(), QList<int>({12}));

    // Without the 12-month plan the service's choice applies again.
    QJsonObject status = kxtest::await(api->get(QStringLiteral("/vip/status")));
    // The scripted reply is the service's own answer with one plan taken out, so all other fields
    // stay as the page expects them. Fetching it adds a request to the log, which does no harm:
    // reloadPlans() counts from the moment it is called.
    QJsonArray plans;
    for (const QJsonValue& value : status.value("plans").toArray()) {
        if (value.toObject().value("months").toInt() != 12)
            plans.append(value);
    }
    status.insert("plans", plans);
    // The final 1 limits the script to a single reply; later reads get the service's normal answer
    // again.
    service->script("GET", "/api/v1/vip/status", DevReply::json(status), 1);
    reloadPlans();
    EXPECT_EQ(selection(), QList<int>({6}));
}

// The plan tiles are one radio group: Tab stops on the selected plan only, and leaves
// the group from there; the arrows move to the next or previous plan, round at the
// ends, and pick it, the focus following.
TEST_F(BuyVipPageTest, ThePlansAreOneTabStopAndTheArrowsMoveAndPick) {
    struct Layout {
        const char* name;
        kx::DeviceKind kind;
        QSize size;
    };
    const Layout layouts[] = {{"phone", kx::DeviceKind::phone, QSize(390, 844)},
                              {"desktop", kx::DeviceKind::desktop, QSize(1280, 800)}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        fixture.reset();
        scope.reset();
        open("/mua-vip", layout.kind, layout.size);
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        fixture->settle();
        QList<int> order;
        // The order is read from the page instead of being written here, so the expected positions
        // follow whatever plans the service offers.
        for (const QVariant& row : buyState()->plans())
            order << row.value<kx::BuyVipPlanRow>().months;
        // With two plans the next and the previous one would be the same tile, and the key steps
        // below could not tell the directions apart.
        ASSERT_GE(order.size(), 3);
        const auto tile = [&](int months) { return waitShown(QStringLiteral("vip-plan-%1").arg(months)); };
        // Lists the months of the tiles that accept Tab. The group's rule then reads as a
        // comparison with a list of exactly one entry, the selected plan.
        const auto tabStops = [&] {
            QList<int> stops;
            for (int months : order) {
                if (QQuickItem* item = tile(months); item && item->activeFocusOnTab())
                    stops << months;
            }
            return stops;
        };
        const auto focusedName = [&] {
            QQuickItem* item = fixture->view().activeFocusItem();
            return item ? item->objectName() : QString();
        };
        const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            kxtest::pressKey(&fixture->view(), key, modifiers);
            fixture->settle();
        };
        // value(0) yields 0 when nothing is selected; indexOf() then gives -1 and the next
        // assertion stops the test before the index is used.
        const qsizetype start = order.indexOf(selection().value(0));
        ASSERT_GE(start, 0);
        EXPECT_EQ(tabStops(), QList<int>({order[start]}));
        tile(order[start])->forceActiveFocus(Qt::TabFocusReason);

        const qsizetype n = order.size();
        // Each entry pairs a key with the position expected after it, counted from the starting
        // plan. With 3 plans and start 1, Down leads to 2, Up to 1, Up to 0, Left round the end to
        // 2 and Right round again to 0. Adding n before subtracting keeps the value from going
        // negative, since % in C++ keeps the sign.
        const std::pair<int, qsizetype> steps[] = {
            {Qt::Key_Down, (start + 1) % n}, {Qt::Key_Up, start}, {Qt::Key_Up, (start + n - 1) % n},
            {Qt::Key_Left, (start + n - 2) % n}, {Qt::Key_Right, (start + n - 1) % n}};
        for (const auto& [key, at] : steps) {
            press(key);
            const int months = order[at];
            EXPECT_EQ(selection(), QList<int>({months})) << "key " << key;
            EXPECT_EQ(focusedName(), QStringLiteral("vip-plan-%1").arg(months));
            EXPECT_EQ(tabStops(), QList<int>({months}));
            // The pick has to reach assistive technology as well: the tile must report itself as a
            // radio button that is checked, not merely look selected.
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(tile(months));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->role(), QAccessible::RadioButton);
            EXPECT_TRUE(node->state().checked);
        }
        // Tab leaves the group from the selected plan; Shift+Tab comes back to it.
        const QString chosen = focusedName();
        press(Qt::Key_Tab);
        EXPECT_FALSE(focusedName().startsWith("vip-plan-")) << focusedName().toStdString();
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focusedName(), chosen);
    }
}

TEST_F(BuyVipPageTest, PhoneDoubleTapMakesOneOrderPaidClosesBothPagesUnpaidReloads) {
    open("/mua-vip");
    QQuickItem* pay = waitShown("buy-vip-pay");
    ASSERT_TRUE(pay);
    fixture->settle();
    // Both taps go to the same item without waiting for the result of the first, so the second can
    // arrive while the order is still being made. One create request must come out of the two.
    kxtest::clickItem(&fixture->view(), pay);
    kxtest::clickItem(&fixture->view(), pay);
    ASSERT_TRUE(kxtest::runUntil([&] { return paymentState() != nullptr; }));
    EXPECT_EQ(calls("/payments/create"), 1);
    EXPECT_EQ(lastTo("/payments/create").jsonBody(), QJsonObject({{"months", 6}}));
    const QString code = paymentState()->orderCode();
    EXPECT_EQ(router().location(), kx::paymentPath(code, false));

    // Back without paying: the plans are read again.
    service->clearLog();
    // Leaves the payment page as unpaid. The log was emptied just before, so the single status
    // request counted below can only be the buy page reading its plans again.
    paymentState()->back(false);
    ASSERT_TRUE(kxtest::runUntil([&] { return router().location() == "/mua-vip"; }));
    EXPECT_TRUE(kxtest::runUntil([&] { return calls("/vip/status") == 1; }));

    // Again, paid this time: done closes the payment page and the buy page.
    click("buy-vip-pay");
    ASSERT_TRUE(kxtest::runUntil([&] { return paymentState() != nullptr; }));
    tick(0ms);
    // This pays the code of the first order although the button was pressed a second time. It
    // works because the service hands back the order that is still pending.
    ASSERT_EQ(payAtBank(code), 200);
    // Three seconds is the interval of the payment page's status checks, so one step is enough for
    // it to learn of the payment.
    tick(3s);
    click("payment-done");
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/"; }));
}

TEST_F(BuyVipPageTest, DesktopPanelShowsTheOrderForgetsItForOtherMonthsAndEndsPaid) {
    shop = false;
    open("/mua-vip?from=movie", kx::DeviceKind::desktop, QSize(1280, 800));
    QQuickItem* panel = waitShown("buy-vip-panel");
    ASSERT_TRUE(panel);
    EXPECT_GE(panel->width(), 340);
    EXPECT_LE(panel->width(), 400);
    EXPECT_TRUE(textShown("Bấm \"Tạo mã QR\" để hiện mã chuyển khoản."));
    EXPECT_TRUE(textShown("Mỗi tháng VIP được 22 linh thạch ở Tụ Bảo Các"));
    // A reader hears each perk once, without its drawn bullet.
    const QStringList read = kxtest::readableNames(QAccessible::queryAccessibleInterface(&fixture->view()));
    // contains() compares whole entries, so the perk must be a name of its own; a name that also
    // held the bullet would not match.
    EXPECT_TRUE(read.contains("Mỗi tháng VIP được 22 linh thạch ở Tụ Bảo Các")) << read.join(" | ").toStdString();
    EXPECT_FALSE(read.contains("•")) << read.join(" | ").toStdString();
    fixture->grab("buy_vip_desktop_loaded.png");

    click("buy-vip-create-qr");
    ASSERT_TRUE(kxtest::runUntil([&] { return !buyState()->inlineCode().isEmpty(); }));
    tick(0ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("buy-vip-inline-qr") != nullptr; }));
    // Only the start is compared, because the text ends in a running countdown.
    EXPECT_TRUE(buyState()->inlineStatus().startsWith("Đang chờ thanh toán · mã hết hạn sau "));
    EXPECT_TRUE(shown("buy-vip-inline-checkout"));
    fixture->grab("buy_vip_desktop_inline_qr.png");

    // Picking 12 forgets the order; back on 6 the introduction shows.
    click("vip-plan-12");
    ASSERT_TRUE(kxtest::runUntil([&] { return buyState()->inlineCode().isEmpty(); }));
    click("vip-plan-6");
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("buy-vip-create-qr") != nullptr; }));
    EXPECT_FALSE(buyState()->inlineShown());

    // A new order for 6 (the service hands the pending one back), paid at the bank.
    click("buy-vip-create-qr");
    ASSERT_TRUE(kxtest::runUntil([&] { return buyState()->inlineShown(); }));
    tick(0ms);
    // The code is read from the state again, since picking another plan emptied the earlier one.
    ASSERT_EQ(payAtBank(buyState()->inlineCode()), 200);
    tick(3s);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("buy-vip-inline-done") != nullptr; }));
    EXPECT_EQ(shown("buy-vip-inline-done")->property("label").toString(), "Xem tiếp phim đang chọn");
    EXPECT_FALSE(shown("buy-vip-inline-shop")) << "the shop is off";
    fixture->grab("buy_vip_desktop_paid.png");
    click("buy-vip-inline-done");
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/"; }));
}

TEST_F(BuyVipPageTest, ABuildWithoutAPaymentGatewayShowsTheQrWithoutTheCheckoutLink) {
    gatewayHosts.clear();
    open("/mua-vip", kx::DeviceKind::desktop, QSize(1280, 800));
    click("buy-vip-create-qr");
    ASSERT_TRUE(kxtest::runUntil([&] { return !buyState()->inlineCode().isEmpty(); }));
    tick(0ms);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("buy-vip-inline-qr") != nullptr; }));
    fixture->settle();
    EXPECT_FALSE(shown("buy-vip-inline-checkout"));
    EXPECT_FALSE(buyState()->inlineCheckoutShown());
    // With no button to click, the method is called directly: the state itself has to refuse, not
    // just the view. The short wait after it would catch an address opened late.
    buyState()->openCheckout();
    kxtest::runFor(100);
    EXPECT_TRUE(opened.isEmpty());
    fixture->grab("buy_vip_desktop_no_gateway.png");
}

TEST_F(BuyVipPageTest, PurchaseSwitchedOffShowsTheNoteAndKeepsTheStonesButton) {
    payments = false;
    for (const auto& [kind, size, shot] : {std::tuple{kx::DeviceKind::phone, QSize(390, 844), "buy_vip_phone_blocked.png"},
                                           std::tuple{kx::DeviceKind::desktop, QSize(1280, 800), "buy_vip_desktop_blocked.png"}}) {
        fixture.reset();
        scope.reset();
        open("/mua-vip", kind, size);
        const QString button = kind == kx::DeviceKind::phone ? "buy-vip-pay" : "buy-vip-create-qr";
        ASSERT_TRUE(waitShown(button));
        EXPECT_FALSE(shown(button)->isEnabled());
        EXPECT_TRUE(waitText(kx::purchaseBlockedNote()));
        EXPECT_TRUE(waitShown("vip-linhthach-buy"));
        fixture->grab(shot);
        // Both ways of buying are called past the disabled button, on both layouts, and neither
        // may send a create request.
        buyState()->buyPhone();
        buyState()->buyInline();
        kxtest::runFor(100);
        EXPECT_EQ(calls("/payments/create"), 0);
    }
}

TEST_F(BuyVipPageTest, LoadingAndErrorStatesWithRetry) {
    for (const auto& [kind, size, layout] : {std::tuple{kx::DeviceKind::phone, QSize(390, 844), "phone"},
                                             std::tuple{kx::DeviceKind::desktop, QSize(1280, 800), "desktop"}}) {
        fixture.reset();
        scope.reset();
        DevReply slow = DevReply::error(500, "INTERNAL", "Máy chủ đang bảo trì");
        // The delay keeps the loading state on screen long enough to be found and grabbed. The
        // same reply then turns into the error state.
        slow.delayMs = 1500;
        service->script("GET", "/api/v1/vip/status", slow, 1);
        open("/mua-vip", kind, size, {}, false);
        ASSERT_TRUE(waitShown("buy-vip-loading"));
        fixture->grab(QString("buy_vip_%1_loading.png").arg(layout));
        ASSERT_TRUE(bodyIs("error"));
        EXPECT_TRUE(waitText("Không tải được gói VIP"));
        EXPECT_TRUE(textShown("Máy chủ đang bảo trì"));
        fixture->grab(QString("buy_vip_%1_error.png").arg(layout));
        // The scripted error was good for one request, so this second read gets the real plans.
        buyState()->retry();
        EXPECT_TRUE(bodyIs("data"));
    }
}

TEST_F(BuyVipPageTest, StonesPurchaseAsksBuysRefreshesAndLeaves) {
    open("/mua-vip");
    click("vip-linhthach-buy");
    ASSERT_TRUE(waitText("Mua VIP 6 tháng bằng linh thạch?"));
    EXPECT_TRUE(textShown("Tốn 3.200 linh thạch."));
    answer(false);
    kxtest::runFor(200);
    EXPECT_EQ(calls("/vip/buy"), 0);

    // Not enough stones: the service's refusal gets its own text.
    service->script("POST", "/api/v1/vip/buy",
                    DevReply::error(400, "INSUFFICIENT_LINHTHACH", "Không đủ linh thạch."), 1);
    click("vip-linhthach-buy");
    answer(true);
    // The toast is longer than the message in the scripted reply, which shows that the page words
    // this error code itself. The failed plan load, by contrast, shows the service's message as it
    // came.
    ASSERT_TRUE(snackReads("Không đủ linh thạch. Nạp thêm bằng cách đóng góp Quỹ xây dựng tông môn."));
    EXPECT_EQ(router().location(), "/mua-vip");

    // Bought, but the account refresh fails: still a success, and the page leaves.
    service->clearLog();
    snacks()->hideCurrent();
    service->script("GET", "/api/v1/auth/me", DevReply::error(500, "INTERNAL", "Lỗi máy chủ"), 1);
    click("vip-linhthach-buy");
    answer(true);
    ASSERT_TRUE(snackReads("Đã mua VIP 6 tháng bằng linh thạch."));
    EXPECT_EQ(lastTo("/vip/buy").jsonBody(), QJsonObject({{"months", 6}}));
    EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == "/"; }));
    // Proves that the refresh was really attempted, so the success above was reached despite the
    // scripted failure and not because the request was left out.
    EXPECT_GE(calls("/auth/me"), 1);
}

TEST_F(BuyVipPageTest, OnIosBothRoutesPointToTheWebWithoutAnActionForUnsafeAddresses) {
    for (const QString& location : {QStringLiteral("/mua-vip"), QStringLiteral("/thanh-toan?order=KV1")}) {
        fixture.reset();
        scope.reset();
        // start() is called directly because open() waits for the buy page's state, which must not
        // appear here.
        start(kx::DeviceKind::phone, QSize(390, 844),
              {kx::hostOsProvider.overrideWithValue(kx::HostOs::ios),
               kx::vipWebUrlProvider.overrideWithValue(QStringLiteral("http://vip.example.vn/"))});
        router().go("/");
        router().push(location);
        ASSERT_TRUE(waitText("Quản lý VIP trên web")) << location.toStdString();
        EXPECT_TRUE(textShown("Bản app này không bán VIP. Hạn VIP của tài khoản tự cập nhật trong app."));
        // The address in the override is plain http, and with it the notice keeps its text but
        // offers no button.
        EXPECT_FALSE(textShown("Mở trang VIP trên web"));
        EXPECT_FALSE(shown("buy-vip-view"));
        EXPECT_FALSE(shown("payment-view"));
        if (location == "/mua-vip")
            fixture->grab("vip_web_only.png");
    }
    kxtest::runFor(100);
    // Neither route may load plans or an order behind the notice; the wait before this gives a
    // stray request time to show up.
    EXPECT_EQ(calls("/vip/status"), 0);
    EXPECT_EQ(calls("/payments/status"), 0);
}

}  // namespace
