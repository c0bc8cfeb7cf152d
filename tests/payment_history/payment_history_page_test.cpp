// The payment history page on phone, desktop and TV against the stand-in service through
// the real session: the cards of each kind of order, the summary, the empty page with and
// without payments, the error block, and a pull that asks again while the list stays.
#include "../donate/donate_fixture.h"
#include "features/vip/history/payment_history_state.h"
#include "fixed_time_zone.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using devservice::DevReply;

// Builds one order as the service sends it. An argument left Undefined leaves its key out
// altogether, which is how an order without a date, stones or expiry is made.
QJsonObject historyOrder(const char* id, int months, qint64 amount, const char* source, QJsonValue createdAt,
                         const char* status, QJsonValue stones = QJsonValue::Undefined,
                         QJsonValue until = QJsonValue::Undefined) {
    QJsonObject o{{"orderId", id}, {"months", months}, {"amount", amount}, {"source", source}, {"status", status}};
    if (!createdAt.isUndefined())
        o.insert("createdAt", createdAt);
    if (!stones.isUndefined())
        o.insert("linhthach", stones);
    if (!until.isUndefined())
        o.insert("vipUntilAfter", until);
    return o;
}

// Returns the first count orders, at most six. They are deliberately out of date order, with the
// undated one in front, so a page that shows them as received fails the order check.
QJsonArray sampleOrders(int count = 6) {
    const QJsonArray all{
        historyOrder("KV-UNDATED", 1, 59000, "web", QJsonValue::Undefined, "paid", 20),
        historyOrder("KV-PAID", 6, 299000, "web", "2026-01-10T03:00:00.000Z", "paid", 150, "2026-07-10T03:00:00.000Z"),
        historyOrder("KV-PROC", 1, 59000, "app", "2026-03-02T17:30:00.000Z", "processing", 22),
        historyOrder("KV-PEND", 1, 59000, "app", "2026-03-01T08:00:00.000Z", "pending", 0),
        historyOrder("KV-REFUND", 12, 499000, "app", "2026-02-01T08:00:00.000Z", "refunded"),
        historyOrder("KV-CANC", 1, 59000, "app", "2026-02-15T08:00:00.000Z", "cancelled"),
    };
    QJsonArray some;
    for (int i = 0; i < count; ++i)
        some.append(all[i]);
    return some;
}

// The summary object is always present, but an Undefined total leaves it empty. The default 192
// matches the stones of the sample orders: 20 + 150 + 22.
DevReply historyReply(const QJsonArray& orders, QJsonValue total = 192) {
    QJsonObject summary;
    if (!total.isUndefined())
        summary.insert("linhthachTotal", total);
    return DevReply::json(QJsonObject{{"orders", orders}, {"summary", summary}});
}

// Opens the page through the real route and reads its state object, so the checks cover both the
// values behind the cards and what is visible in the window.
class PaymentHistoryPageTest : public kxtest::DonateServiceTest {
protected:
    // Opens the route and returns once the first answer has been handled. Scripts for that first
    // request must therefore be set before the call. A failed ASSERT in here leaves only this
    // helper, and the calling test carries on.
    void open(kx::DeviceKind kind, QSize size, bool payments = false) {
        kx::ConfigFeatures features;
        features.payments = payments;
        openRoute(kind, size, QStringLiteral("/lich-su-thanh-toan"), QStringLiteral("payment-history-screen"), {},
                  features);
        // The state can still be null while the page is being built, so it is checked before its
        // view is read.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->historyView() != "loading"; }));
        fixture->settle();
    }
    // The page body goes by a different name on TV, so both names are tried; the result is null
    // when neither is there. It is looked up afresh on each call, so no pointer is kept across a
    // fixture.reset().
    kx::PaymentHistoryState* state() const {
        QQuickItem* body = fixture->find("payment-history-body");
        if (!body)
            body = fixture->find("tv-payment-history-view");
        return body ? qobject_cast<kx::PaymentHistoryState*>(body->property("history").value<QObject*>()) : nullptr;
    }
    // Needs an open page, since state() is not checked for null. An unknown id gives an empty map,
    // not a failure.
    QVariantMap card(const QString& id) const {
        for (const QVariant& card : state()->orders()) {
            if (card.toMap().value("orderId") == id)
                return card.toMap();
        }
        return {};
    }
    int historyCalls() const { return count("GET /payments/history"); }
    // A failing history shows the service's message; a retry loads the list.
    void expectErrorThenRetry(kx::DeviceKind kind, QSize size, const QString& shot) {
        // The error is scripted for a single reply, so the retry below gets the service's ordinary
        // answer. Without the 1 the retry would fail as well.
        service->script("GET", "/api/v1/payments/history", DevReply::error(500, "INTERNAL", "Máy chủ đang bận."), 1);
        open(kind, size);
        ASSERT_EQ(state()->historyView(), "error");
        EXPECT_EQ(state()->errorTitle(), "Không tải được lịch sử");
        EXPECT_EQ(state()->errorMessage(), "Máy chủ đang bận.");
        fixture->grab(shot);
        state()->retry();
        ASSERT_TRUE(kxtest::runUntil([&] { return state()->historyView() == "data"; }));
    }

    // Fixes local time at UTC+7 for the whole test, so the expected dates do not depend on the
    // machine's own zone.
    kxtest::FixedTimeZone zone{"Asia/Ho_Chi_Minh"};
};

TEST_F(PaymentHistoryPageTest, PhoneCardsOfEveryKind) {
    service->script("GET", "/api/v1/payments/history", historyReply(sampleOrders()));
    open(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_EQ(state()->historyView(), "data");
    // The page has to ask for orders of every status, not just the service's default selection.
    EXPECT_EQ(service->requestsTo("/api/v1/payments/history").last().query.queryItemValue("include"), "all");
    QStringList ids;
    for (const QVariant& c : state()->orders())
        ids << c.toMap().value("orderId").toString();
    // Newest first: 2 March, 1 March, 15 February, 1 February, 10 January, then the order without
    // a date, although it came first in the reply.
    EXPECT_EQ(ids, QStringList({"KV-PROC", "KV-PEND", "KV-CANC", "KV-REFUND", "KV-PAID", "KV-UNDATED"}));
    EXPECT_EQ(card("KV-UNDATED").value("date"), "—");
    // "refunded" is not a status the app knows. Such an order shows its source in the chip, counts
    // as successful, and has neither an expiry row nor a separate source row.
    EXPECT_EQ(card("KV-REFUND").value("status"), "Từ app");
    EXPECT_TRUE(card("KV-REFUND").value("success").toBool());
    EXPECT_EQ(card("KV-REFUND").value("dateCaption"), "Ngày thanh toán");
    EXPECT_EQ(card("KV-REFUND").value("until"), "") << "no expiry row";
    EXPECT_EQ(card("KV-REFUND").value("source"), "") << "no bought-through row";
    EXPECT_EQ(card("KV-PEND").value("dateCaption"), "Ngày tạo đơn");
    // A dash means the row is shown without a date, while the blank text of KV-REFUND means there
    // is no row at all.
    EXPECT_EQ(card("KV-PEND").value("until"), "—");
    // This order carries 0 stones, which gives no text instead of "+0".
    EXPECT_EQ(card("KV-PEND").value("stones"), "");
    EXPECT_EQ(card("KV-PROC").value("stones"), "+22 linh thạch");
    // 17:30 UTC on 2 March is 00:30 on 3 March at UTC+7, so the card shows the local day.
    EXPECT_EQ(card("KV-PROC").value("date"), "03/03/2026");
    EXPECT_EQ(card("KV-PROC").value("source"), "App");
    EXPECT_EQ(card("KV-PAID").value("until"), "10/07/2026");
    EXPECT_EQ(state()->totalText(), "192");
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), "payment-history-total"));
    fixture->grab("payment_history_phone.png");
}

TEST_F(PaymentHistoryPageTest, PullAsksAgainAndKeepsTheList) {
    // Two orders and no total, for one reply only; the refresh later takes the next script.
    service->script("GET", "/api/v1/payments/history", historyReply(sampleOrders(2), QJsonValue::Undefined), 1);
    open(kx::DeviceKind::phone, QSize(390, 844));
    EXPECT_FALSE(state()->hasTotal()) << "no right half without a total";
    EXPECT_EQ(kxtest::visibleInWindow(fixture->view(), "payment-history-total"), nullptr);
    DevReply slow = historyReply(sampleOrders(3));
    // The delay keeps the second request open long enough to look at the page while it is still
    // refreshing.
    slow.delayMs = 400;
    service->script("GET", "/api/v1/payments/history", slow, 1);
    state()->refresh();
    EXPECT_TRUE(state()->refreshing());
    // Waits until the request has reached the service. Only then do the next checks show that the
    // old list survives a running request, not merely one that has yet to start.
    ASSERT_TRUE(kxtest::runUntil([&] { return historyCalls() == 2; }));
    EXPECT_EQ(state()->historyView(), "data");
    EXPECT_EQ(state()->orders().size(), 2) << "the old list stays meanwhile";
    ASSERT_TRUE(kxtest::runUntil([&] { return !state()->refreshing(); }));
    // The third order appears only after the slow reply has been taken in.
    EXPECT_EQ(state()->orders().size(), 3);
}

TEST_F(PaymentHistoryPageTest, PhoneEmptyAndError) {
    service->script("GET", "/api/v1/payments/history", historyReply({}), 1);
    // With payments switched on, the empty page also offers its action button.
    open(kx::DeviceKind::phone, QSize(390, 844), true);
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), "payment-history-empty"));
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), "kx-empty-action"));
    fixture->grab("payment_history_phone_empty.png");
    // Takes the first page down, view before scope, so that the next open starts again. The
    // service stays, which is why the script above was limited to one reply: a lasting one would
    // still be in place.
    fixture.reset();
    scope.reset();

    expectErrorThenRetry(kx::DeviceKind::phone, QSize(390, 844), "payment_history_phone_error.png");
}

TEST_F(PaymentHistoryPageTest, DesktopListEmptyAndError) {
    service->script("GET", "/api/v1/payments/history", historyReply(sampleOrders(4)), 1);
    open(kx::DeviceKind::desktop, QSize(1280, 800), true);
    ASSERT_TRUE(fixture->find("payment-history-title"));
    fixture->grab("payment_history_desktop.png");
    fixture.reset();
    scope.reset();

    // One row for each setting of the payments feature. The buy button must be there when it is on
    // and absent when it is off; a null shot means no picture is taken.
    const struct {
        bool payments;
        bool buyButton;
        const char* shot;
    } empties[] = {{true, true, "payment_history_desktop_empty.png"}, {false, false, nullptr}};
    for (const auto& c : empties) {
        service->script("GET", "/api/v1/payments/history", historyReply({}), 1);
        open(kx::DeviceKind::desktop, QSize(1280, 800), c.payments);
        EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), "payment-history-empty"));
        // Compares presence with the expected value, so a button that shows up with payments off
        // fails too.
        EXPECT_EQ(kxtest::visibleInWindow(fixture->view(), "kx-empty-action") != nullptr, c.buyButton);
        if (c.buyButton) {
            kxtest::clickItem(&fixture->view(), kxtest::visibleInWindow(fixture->view(), "kx-empty-action"));
            ASSERT_TRUE(kxtest::runUntil([&] { return router().location().startsWith("/mua-vip"); }));
        }
        // The picture is taken after coming back from the purchase page, which also checks that
        // the empty page is still there. The pop relies on the click above having opened that
        // page, so a row with a shot also needs buyButton set.
        if (c.shot) {
            router().pop();
            fixture->settle();
            ASSERT_TRUE(kxtest::visibleInWindow(fixture->view(), "payment-history-empty"));
            fixture->grab(c.shot);
        }
        fixture.reset();
        scope.reset();
    }

    expectErrorThenRetry(kx::DeviceKind::desktop, QSize(1280, 800), "payment_history_desktop_error.png");
}

TEST_F(PaymentHistoryPageTest, TvFiveOrdersMakeThreeRows) {
    service->script("GET", "/api/v1/payments/history", historyReply(sampleOrders(5)));
    open(kx::DeviceKind::tv, QSize(1280, 720));
    // Qt reports an active focus item only in an active window, so the focus check below needs
    // this first.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    const QVariantList rows = state()->tvRows();
    // The cards stand in pairs: five orders give 2 + 2 + 1, so three rows, and -1 marks the
    // missing right card of the last one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].toMap().value("right"), -1);
    // No key has been pressed, so the summary must take the focus by itself when the page opens.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item && item->objectName() == "tv-payment-history-summary";
    }));
    // The focused summary must speak the expiry as well, built from the same text the state holds.
    EXPECT_EQ(kxtest::accessibleName(fixture->find("tv-payment-history-summary")),
              "VIP hết hạn " + state()->vipExpiry());
    fixture->settle();
    fixture->grab("payment_history_tv.png");
}

TEST_F(PaymentHistoryPageTest, TvEmptyAndError) {
    service->script("GET", "/api/v1/payments/history", historyReply({}), 1);
    open(kx::DeviceKind::tv, QSize(1280, 720), true);
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), "tv-payment-history-empty"));
    fixture->grab("payment_history_tv_empty.png");
    fixture.reset();
    scope.reset();
    // The TV test stops at the error block and does not retry, so it scripts the failure itself
    // instead of using the shared helper.
    service->script("GET", "/api/v1/payments/history", DevReply::error(500, "INTERNAL", "Máy chủ đang bận."), 1);
    open(kx::DeviceKind::tv, QSize(1280, 720));
    EXPECT_EQ(state()->historyView(), "error");
    fixture->grab("payment_history_tv_error.png");
}

}  // namespace
