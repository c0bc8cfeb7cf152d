// VIP status and VIP payments against the stand-in service: the plans, the month check,
// an order paid through the stand-in's bank hook, its bank page, and the history.
#include "account_service_fixture.h"
#include "data/repositories/invalid_argument_error.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/vip_repository.h"
#include "devservice/account_store.h"

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// Drives the VIP and payment repositories against a local service and compares what they return
// with the requests that service logged. SetUp builds the repositories on the fixture's client, so
// they share one session. A test awaits a repository call and reads the last request to a path
// with lastTo, or changes orders and VIP state through the service's hooks with callService and
// then asks the repository again. That state lives in the service, so within a test the later
// expectations depend on the calls before them.
class PaymentRepositoryTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so it has to be called by hand, and before
        // the repositories take the fixture's client.
        AccountServiceTest::SetUp();
        vip = std::make_unique<VipRepository>(client);
        payments = std::make_unique<PaymentRepository>(client);
        history = std::make_unique<PaymentHistoryRepository>(client);
    }
    std::unique_ptr<VipRepository> vip;
    std::unique_ptr<PaymentRepository> payments;
    std::unique_ptr<PaymentHistoryRepository> history;
};

TEST_F(PaymentRepositoryTest, VipStatusWithItsPlans) {
    const VipSnapshot snapshot = await(vip->status());
    EXPECT_EQ(lastTo("/vip/status").header("authorization"), "Bearer sample-access-token");
    EXPECT_TRUE(snapshot.status.isVip);
    EXPECT_EQ(snapshot.status.daysLeft, 5);
    EXPECT_EQ(snapshot.status.lastPlanMonths, 6);
    // ASSERT rather than EXPECT, because the last check dereferences expiresAt and an empty
    // optional there would be undefined behaviour.
    ASSERT_TRUE(snapshot.status.expiresAt);
    // A stage is named after its upper limit: 5 days left is more than 3 but within 7, so it is
    // d7.
    EXPECT_EQ(snapshot.status.reminder.stage, VipReminderStage::d7);
    EXPECT_TRUE(snapshot.status.reminder.showBanner);
    ASSERT_TRUE(snapshot.status.reminder.key);
    ASSERT_EQ(snapshot.plans.size(), 3);
    EXPECT_EQ(snapshot.plans[1].months, 6);
    EXPECT_EQ(snapshot.plans[1].amount, 149000);
    EXPECT_TRUE(snapshot.plans[1].selected);
    EXPECT_FALSE(snapshot.plans[0].selected);
    EXPECT_EQ(snapshot.plans[2].linhthachPrice, 6000);
    // A new end is counted from the current end, not from today, so the 5 days still left are
    // kept.
    EXPECT_EQ(snapshot.plans[0].newExpiresAt, snapshot.status.expiresAt->addMonths(1));
}

TEST_F(PaymentRepositoryTest, OnlyOfferedMonthCountsAreSent) {
    // The offered counts are 1, 6 and 12. Here 3 lies between two of them, 24 above them, and 0
    // and -1 below.
    for (const int months : {3, 0, -1, 24}) {
        try {
            await(payments->create(months));
            // Reached if create did not throw. ADD_FAILURE does not stop the test, so the
            // remaining month counts are still tried.
            ADD_FAILURE() << months << " months was accepted";
        } catch (const InvalidArgumentError& error) {
            EXPECT_EQ(error.name(), "months");
            EXPECT_EQ(error.value(), QVariant(months));
            EXPECT_EQ(error.message(), "Chỉ nhận 1, 6 hoặc 12 tháng");
            EXPECT_EQ(error.userMessage(), "Chỉ nhận 1, 6 hoặc 12 tháng");
        }
    }
    // Checked before the valid order below, which does send a request: up to here the refusals
    // must have come from the repository alone.
    EXPECT_TRUE(service->requestLog().isEmpty());

    const PaymentCreateResult order = await(payments->create(12));
    // The extra parentheses keep the macro from splitting the braced object at its comma.
    EXPECT_EQ(lastTo("/payments/create").jsonBody(), (QJsonObject{{"months", 12}}));
    EXPECT_FALSE(order.paid);
    EXPECT_FALSE(order.orderCode.isEmpty());
    EXPECT_EQ(order.amount, 264000);
    EXPECT_EQ(order.months, 12);
    ASSERT_TRUE(order.qrCode);
    EXPECT_TRUE(order.qrCode->startsWith("000201010212"));
    EXPECT_TRUE(order.qrCode->contains(order.orderCode));
    ASSERT_TRUE(order.expiresAt);
    // The division drops the remainder, so 899 seconds left gives 14. The range of 13 to 15 leaves
    // room for that and for a slow run.
    const qint64 minutesLeft = QDateTime::currentDateTimeUtc().secsTo(*order.expiresAt) / 60;
    EXPECT_GE(minutesLeft, 13);
    EXPECT_LE(minutesLeft, 15);
}

TEST_F(PaymentRepositoryTest, AnOrderPaysOnlyThroughTheBankHook) {
    // The end date and the balance are read before the order exists, so the checks after payment
    // can be made on the difference.
    const VipStatus before = await(vip->status()).status;
    const qint64 stonesBefore = service->accountStore()->balance("linhthach");
    const PaymentCreateResult order = await(payments->create(1));
    EXPECT_EQ(order.checkoutUrl, "https://pay.gateway.example/web/" + order.orderCode);

    // However often it is asked for, a waiting order stays pending.
    for (int i = 0; i < 5; ++i) {
        const PaymentStatusResult waiting = await(payments->status(order.orderCode));
        EXPECT_EQ(waiting.status, PaymentStatus::pending);
        EXPECT_FALSE(waiting.paid);
        // VIP data comes with the status answer once the order is paid, as checked further down.
        EXPECT_FALSE(waiting.vip);
    }
    EXPECT_EQ(lastTo("/payments/status").query.queryItemValue("orderCode"), order.orderCode);

    // The bank page lists it with its two buttons.
    const auto [pageStatus, pageBody] = callService("GET", "/__bank");
    EXPECT_EQ(pageStatus, 200);
    const QString page = QString::fromUtf8(pageBody);
    EXPECT_TRUE(page.contains(order.orderCode));
    // The page shows the amount 29000 as text, with a dot between the thousands.
    EXPECT_TRUE(page.contains("29.000 đ"));
    EXPECT_TRUE(page.contains("1 tháng"));
    EXPECT_TRUE(page.contains("Thanh toán"));
    EXPECT_TRUE(page.contains("Hủy"));

    // The hook plays the bank's part. It changes the order inside the service, and the repository
    // learns of it by asking for the status again.
    const auto [paidStatus, paidBody] = callService("POST", "/__payments/" + order.orderCode, R"({"status": "paid"})");
    EXPECT_EQ(paidStatus, 200);
    // The hook takes the status in small letters and answers in capitals.
    EXPECT_EQ(QJsonDocument::fromJson(paidBody).object()["status"].toString(), "PAID");
    const PaymentStatusResult paid = await(payments->status(order.orderCode));
    EXPECT_EQ(paid.status, PaymentStatus::paid);
    EXPECT_TRUE(paid.paid);
    EXPECT_EQ(paid.amount, 29000);
    EXPECT_EQ(paid.months, 1);
    ASSERT_TRUE(paid.vip);
    // The payment result hands over the VIP part as JSON, so it is read here with the same reader
    // a VIP status uses.
    const VipStatus after = VipStatus::fromJson(*paid.vip);
    EXPECT_EQ(after.lastPlanMonths, 1);
    // Paying extends the old end by the plan's month, the same rule the plan list announces in
    // newExpiresAt.
    EXPECT_EQ(after.expiresAt, before.expiresAt->addMonths(1));
    // The VIP data inside the payment answer has to agree with a fresh VIP status.
    EXPECT_EQ(await(vip->status()).status.expiresAt, after.expiresAt);
    EXPECT_EQ(service->accountStore()->balance("linhthach"), stonesBefore + 22);

    // Settled once: a second settle is refused; an unknown order or status too.
    EXPECT_EQ(callService("POST", "/__payments/" + order.orderCode, R"({"status": "cancelled"})").first, 409);
    EXPECT_EQ(callService("POST", "/__payments/KV-none", R"({"status": "paid"})").first, 404);
    // This needs a new pending order: on the settled one, "done" would be refused with 409 before
    // the word itself could be tested.
    const PaymentCreateResult other = await(payments->create(6));
    EXPECT_EQ(callService("POST", "/__payments/" + other.orderCode, R"({"status": "done"})").first, 400);
    // The refused word left the order pending, which is why it can still be cancelled next.
    EXPECT_EQ(await(payments->status(other.orderCode)).status, PaymentStatus::pending);
    EXPECT_EQ(callService("POST", "/__payments/" + other.orderCode, R"({"status": "cancelled"})").first, 200);
    EXPECT_EQ(await(payments->status(other.orderCode)).status, PaymentStatus::cancelled);
    EXPECT_FALSE(QString::fromUtf8(callService("GET", "/__bank").second).contains(order.orderCode));

    // The history lists it first, paid, with the stones it gave; the short history holds
    // the paid orders only, the full one every order.
    const QList<PaymentOrder> orders = await(payments->history());
    // The short history sends no query at all, while the full one asks with include=all.
    EXPECT_TRUE(lastTo("/payments/history").query.isEmpty());
    // Three of the sample orders are paid, and the order paid above makes four. The cancelled one
    // is left out.
    ASSERT_EQ(orders.size(), 4);
    EXPECT_EQ(orders[0].orderId, order.orderCode);
    EXPECT_EQ(orders[0].status, PaymentOrderStatus::paid);
    EXPECT_EQ(orders[0].linhthach, 22);
    EXPECT_EQ(orders[0].vipUntilAfter, after.expiresAt);
    for (const PaymentOrder& paidOrder : orders)
        EXPECT_EQ(paidOrder.status, PaymentOrderStatus::paid) << paidOrder.orderId.toStdString();
    const QList<PaymentOrder> all = await(history->history()).orders;
    // Seven sample orders plus the two made here. Those two come first, so a sample's index is 2
    // higher than in a fresh history.
    ASSERT_EQ(all.size(), 9);
    // Newest first: the cancelled order was created after the paid one.
    EXPECT_EQ(all[0].orderId, other.orderCode);
    EXPECT_EQ(all[0].status, PaymentOrderStatus::cancelled);
    EXPECT_EQ(all[1].orderId, order.orderCode);
    EXPECT_EQ(all[5].status, PaymentOrderStatus::cancelled);
    EXPECT_EQ(all[6].status, PaymentOrderStatus::expired);
    // An expired order has no stone value at all, which differs from a value of 0.
    EXPECT_FALSE(all[6].linhthach);

    // An order the service does not know is its error, unchanged.
    const ApiException unknown = apiErrorOf(payments->status(QStringLiteral("KV-none")));
    EXPECT_EQ(unknown.code(), "NOT_FOUND");
    EXPECT_EQ(unknown.statusCode(), 404);
}

TEST_F(PaymentRepositoryTest, FullHistoryCarriesTheSummary) {
    const PaymentHistory full = await(history->history());
    EXPECT_EQ(lastTo("/payments/history").query.queryItemValue("include"), "all");
    // The samples alone: orders made in another test do not show up here.
    ASSERT_EQ(full.orders.size(), 7);
    EXPECT_EQ(full.linhthachTotal, 170);
    // The samples hold an order still processing with its stones, one without a date and one
    // of a status the app does not know.
    EXPECT_EQ(full.orders[0].status, PaymentOrderStatus::processing);
    EXPECT_EQ(full.orders[0].linhthach, 22);
    EXPECT_FALSE(full.orders[0].vipUntilAfter);
    EXPECT_FALSE(full.orders[1].createdAt);
    EXPECT_EQ(full.orders[1].status, PaymentOrderStatus::paid);
    // Zero stones is a value that is present. The order of unknown status below has none.
    EXPECT_EQ(full.orders[1].linhthach, 0);
    EXPECT_TRUE(full.orders[2].createdAt);
    EXPECT_EQ(full.orders[5].orderId, "KV2408020005");
    // A status the app does not know leaves the field empty, and the order itself stays in the
    // list.
    EXPECT_FALSE(full.orders[5].status);
    EXPECT_FALSE(full.orders[5].linhthach);
    EXPECT_EQ(full.vipExpiresAt, await(vip->status()).status.expiresAt);

    // The short history reads only the orders.
    service->script("GET", "/api/v1/payments/history",
                    DevReply::json(QJsonObject{{"orders", QJsonArray{QJsonObject{{"orderId", "A"}}, 7}}}), 1);
    // The scripted list holds an object and the bare number 7. The number is skipped, so one order
    // remains, and the missing summary fields do no harm.
    const QList<PaymentOrder> orders = await(payments->history());
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].orderId, "A");
}

TEST_F(PaymentRepositoryTest, TheVipHookMovesTheReminderStage) {
    // The table covers the stage limits: 12 days is above 7 and has no stage, 2 falls under d3, 0
    // and -4 are both expired with daysLeft held at 0, and null takes the end date away.
    const struct {
        QByteArray body;
        std::optional<VipReminderStage> stage;
        bool isVip;
        qint64 daysLeft;
    } cases[] = {
        {R"({"daysLeft": 12})", std::nullopt, true, 12},
        {R"({"daysLeft": 7})", VipReminderStage::d7, true, 7},
        {R"({"daysLeft": 3})", VipReminderStage::d3, true, 3},
        {R"({"daysLeft": 2})", VipReminderStage::d3, true, 2},
        {R"({"daysLeft": 1})", VipReminderStage::d1, true, 1},
        {R"({"daysLeft": 0})", VipReminderStage::expired, false, 0},
        {R"({"daysLeft": -4})", VipReminderStage::expired, false, 0},
        {R"({"daysLeft": null})", std::nullopt, false, 0},
    };
    // Kept across all cases, since the key must differ for each end date and not just for each
    // stage: 3 and 2 days are both d3 but need two keys.
    QSet<QString> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        ASSERT_EQ(callService("POST", "/__account/vip", c.body).first, 200);
        const VipStatus status = await(vip->status()).status;
        EXPECT_EQ(status.isVip, c.isVip);
        EXPECT_EQ(status.daysLeft, c.daysLeft);
        EXPECT_EQ(status.reminder.stage, c.stage);
        // The banner follows the stage, so it also shows for an expired VIP, where isVip is false.
        EXPECT_EQ(status.reminder.showBanner, c.stage.has_value());
        // A past end is still reported: -4 days has an end date although isVip is false. It is
        // missing in the null case alone.
        EXPECT_EQ(status.expiresAt.has_value(), c.body != R"({"daysLeft": null})");
        if (c.stage) {
            ASSERT_TRUE(status.reminder.key);
            EXPECT_FALSE(keys.contains(*status.reminder.key)) << "each end has a key of its own";
            keys.insert(*status.reminder.key);
        } else {
            EXPECT_FALSE(status.reminder.key);
        }
    }
    // A text, a fraction and a missing field are refused. A missing daysLeft is therefore not the
    // same as null, which clears the end.
    for (const QByteArray body : {QByteArray(R"({"daysLeft": "3"})"), QByteArray(R"({"daysLeft": 1.5})"), QByteArray("{}")})
        EXPECT_EQ(callService("POST", "/__account/vip", body).first, 400) << body.toStdString();
    // This relies on the null case being the last row of the table: the end it cleared must still
    // be missing after the refused calls.
    EXPECT_FALSE(await(vip->status()).status.expiresAt) << "a refused move changes nothing";
}

TEST_F(PaymentRepositoryTest, SignedOutCallsFailBeforeSending) {
    signOut();
    EXPECT_EQ(apiErrorOf(vip->status()).code(), "UNAUTHORIZED");
    // Six months is an offered count, so the month check passes and the missing session is what
    // refuses the call.
    EXPECT_EQ(apiErrorOf(payments->create(6)).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(payments->status(QStringLiteral("X"))).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(payments->history()).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(history->history()).code(), "UNAUTHORIZED");
    // None of the five calls reached the service, so the UNAUTHORIZED errors were raised on the
    // app's side.
    EXPECT_TRUE(service->requestLog().isEmpty());
}

}  // namespace
