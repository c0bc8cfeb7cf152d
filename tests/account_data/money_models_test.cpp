// VIP plans, payment orders and the donation fund read from the service's answers.
#include "data/models/donate.h"
#include "data/models/payment.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;
using kxtest::jsonObject;

// Feeds service answers, written as JSON text, to the plan, payment and donation models and checks
// each field's reading rule. The tables of cases wrap one value in an object with a single member,
// parse it and compare one field, while the larger answers check how fields and lists are read
// together. The rules differ by field: some numbers may arrive as text, others must be real
// numbers, and a missing value may mean zero, none or a fixed default. A change to a shared
// reading helper can therefore suit one model and break another.
QByteArray member(const char* key, const char* value) {
    // The value is inserted as raw JSON, so a case that means text has to bring its own quotes:
    // "5000" with quotes is a text, without them a number.
    return QByteArray("{\"") + key + "\": " + value + "}";
}

TEST(VipSnapshot, StatusFromTheWholeAnswerAndPlansInOrder) {
    // The status members sit beside the plans in the same object, not in one of their own. The
    // text entry among the plans is skipped, so the six-month plan moves up to index 1 and three
    // plans remain.
    const VipSnapshot snapshot = VipSnapshot::fromJson(jsonObject(R"({
        "isVip": true, "daysLeft": 12, "now": "2025-05-01T00:00:00Z",
        "plans": [
            {"months": 1, "amount": 59000, "linhthach": 20, "linhthachPrice": "600"},
            "no plan",
            {"months": "6", "amount": 299000.0, "newExpiresAt": "2025-11-13T00:00:00Z", "selected": true},
            {"months": 12, "amount": 539000, "selected": "true"}
        ]})"));
    EXPECT_TRUE(snapshot.status.isVip);
    EXPECT_EQ(snapshot.status.daysLeft, 12);
    ASSERT_EQ(snapshot.plans.size(), 3);
    // Plan numbers may come as text, so "600" and the months "6" are converted. The selected flag
    // is not as lenient: the text "true" leaves the last plan unselected.
    EXPECT_EQ(snapshot.plans[0].linhthachPrice, 600);
    EXPECT_EQ(snapshot.plans[0].linhthach, 20);
    EXPECT_FALSE(snapshot.plans[0].newExpiresAt.has_value());
    EXPECT_EQ(snapshot.plans[1].months, 6);
    EXPECT_EQ(snapshot.plans[1].amount, 299000);
    EXPECT_TRUE(snapshot.plans[1].selected);
    EXPECT_EQ(snapshot.plans[1].newExpiresAt, QDateTime(QDate(2025, 11, 13), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(snapshot.plans[2].selected);
    EXPECT_EQ(snapshot.plans[2].linhthachPrice, 0);
}

TEST(PaymentCreateResult, ExpiryAsSecondsOrText) {
    // 1746093600 seconds is 10:00 UTC on 1 May 2025, the same instant as 17:00 at +07:00. Half a
    // second survives as 500 ms. Digits sent as text are not taken for seconds, and 1e300 gives no
    // expiry at all, unlike the user's balances, which clamp.
    const QDateTime instant(QDate(2025, 5, 1), QTime(10, 0), Qt::UTC);
    const struct {
        const char* sent;
        std::optional<QDateTime> read;
    } cases[] = {
        {"1746093600", instant},
        {"1746093600.5", instant.addMSecs(500)},
        {"\"2025-05-01T17:00:00+07:00\"", instant},
        {"true", std::nullopt},
        {"\"1746093600\"", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentCreateResult::fromJson(jsonObject(member("expiresAt", c.sent))).expiresAt, c.read) << c.sent;

    const PaymentCreateResult result = PaymentCreateResult::fromJson(jsonObject(
        R"({"paid": false, "orderCode": 1746093600123, "checkoutUrl": "", "qrCode": "000201010212",
            "amount": "59000", "months": 1, "reused": true})"));
    // An order code sent as a number is kept as its digits, without an exponent or lost places.
    EXPECT_EQ(result.orderCode, QStringLiteral("1746093600123"));
    // An empty link counts as no link, so callers need only test for presence.
    EXPECT_FALSE(result.checkoutUrl.has_value());
    EXPECT_EQ(result.qrCode, QStringLiteral("000201010212"));
    EXPECT_EQ(result.amount, 59000);
}

TEST(PaymentStatus, OnlyExactUpperCaseWordsLeavePending) {
    // Anything unrecognised stays pending, so a misspelt or missing status can never pass for a
    // payment. The match is exact, including case and trailing spaces.
    const struct {
        const char* sent;
        PaymentStatus read;
    } cases[] = {
        {"\"PAID\"", PaymentStatus::paid},         {"\"CANCELLED\"", PaymentStatus::cancelled},
        {"\"EXPIRED\"", PaymentStatus::expired},   {"\"paid\"", PaymentStatus::pending},
        {"\"PENDING\"", PaymentStatus::pending},   {"\"PAID \"", PaymentStatus::pending},
        {"null", PaymentStatus::pending},          {"1", PaymentStatus::pending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentStatusResult::fromJson(jsonObject(member("status", c.sent))).status, c.read) << c.sent;
    EXPECT_EQ(PaymentStatusResult::fromJson({}).status, PaymentStatus::pending);
}

TEST(PaymentStatusResult, KeepsTheVipObjectRaw) {
    const PaymentStatusResult paid = PaymentStatusResult::fromJson(jsonObject(
        R"({"status": "PAID", "paid": true, "amount": 299000, "months": 6, "orderCode": "X",
            "vip": {"isVip": true, "extra": [1]}})"));
    ASSERT_TRUE(paid.vip.has_value());
    // The object is kept as sent, with members VipStatus does not know, and is turned into a
    // status only when the caller asks for it.
    EXPECT_EQ(*paid.vip, jsonObject(R"({"isVip": true, "extra": [1]})"));
    EXPECT_TRUE(VipStatus::fromJson(*paid.vip).isVip);
    EXPECT_TRUE(paid.paid);
    EXPECT_EQ(paid.months, 6);
    // A vip member that is a list is treated as absent.
    EXPECT_FALSE(PaymentStatusResult::fromJson(jsonObject(R"({"vip": [true]})")).vip.has_value());
}

TEST(PaymentOrder, StatusAndStonesAreStrict) {
    // The order history uses lower-case words, the reverse of the polled payment status, and an
    // unknown word gives no status here instead of pending. The spelling with a single l is not
    // accepted either.
    const struct {
        const char* sent;
        std::optional<PaymentOrderStatus> read;
    } statuses[] = {
        {"\"paid\"", PaymentOrderStatus::paid},         {"\"processing\"", PaymentOrderStatus::processing},
        {"\"pending\"", PaymentOrderStatus::pending},   {"\"expired\"", PaymentOrderStatus::expired},
        {"\"cancelled\"", PaymentOrderStatus::cancelled}, {"\"PAID\"", std::nullopt},
        {"\"canceled\"", std::nullopt},                 {"null", std::nullopt},
    };
    for (const auto& c : statuses)
        EXPECT_EQ(PaymentOrder::fromJson(jsonObject(member("status", c.sent))).status, c.read) << c.sent;

    // Zero stones and no stones are different answers: 0 is kept as a value, while null, a text or
    // a missing member gives none.
    const struct {
        const char* sent;
        std::optional<qint64> read;
    } stones[] = {{"20.7", 20}, {"\"20\"", std::nullopt}, {"0", 0}, {"null", std::nullopt}};
    for (const auto& c : stones)
        EXPECT_EQ(PaymentOrder::fromJson(jsonObject(member("linhthach", c.sent))).linhthach, c.read) << c.sent;
    EXPECT_FALSE(PaymentOrder::fromJson({}).linhthach.has_value());
}

TEST(PaymentHistory, SummaryOnlyFromAnObject) {
    // The fragment has no outer braces so that it can be joined with different summaries below.
    // Its bare 3 is skipped, which leaves two orders.
    const QByteArray orders =
        R"("orders": [{"orderId": "A1", "months": 1, "amount": 59000, "source": "app", "status": "paid",
                       "createdAt": "2025-04-01T08:00:00Z", "vipUntilAfter": "2025-05-01T08:00:00Z"},
                      3, {"orderId": "W2", "source": "web"}])";
    const PaymentHistory full = PaymentHistory::fromJson(
        jsonObject("{" + orders + R"(, "summary": {"linhthachTotal": 40.9, "vipExpiresAt": "2025-05-01T08:00:00Z"}})"));
    ASSERT_EQ(full.orders.size(), 2);
    EXPECT_EQ(full.orders[0].orderId, QStringLiteral("A1"));
    EXPECT_EQ(full.orders[0].createdAt, QDateTime(QDate(2025, 4, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(full.orders[1].source, QStringLiteral("web"));
    EXPECT_EQ(full.linhthachTotal, 40);
    EXPECT_EQ(full.vipExpiresAt, QDateTime(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC));

    // First no summary at all, then one of the wrong type. Both lose only the total and the
    // expiry, and the orders read the same as before.
    for (const QByteArray summary : {QByteArray(""), QByteArray(R"(, "summary": [])")}) {
        const PaymentHistory history = PaymentHistory::fromJson(jsonObject("{" + orders + summary + "}"));
        EXPECT_EQ(history.orders, full.orders);
        EXPECT_FALSE(history.linhthachTotal.has_value());
        EXPECT_FALSE(history.vipExpiresAt.has_value());
    }
    // The total must be a real number, so the text "40" gives none, while 40.9 above was cut to
    // 40.
    const PaymentHistory textTotal =
        PaymentHistory::fromJson(jsonObject(R"({"summary": {"linhthachTotal": "40"}})"));
    EXPECT_FALSE(textTotal.linhthachTotal.has_value());

    // Built from its fields, as the history screen does with sorted orders.
    const PaymentHistory sorted{{full.orders[1], full.orders[0]}, full.linhthachTotal, full.vipExpiresAt};
    // The order of the list is part of equality, so the same orders rearranged make a different
    // history.
    EXPECT_NE(sorted, full);
    EXPECT_EQ(sorted.orders[1], full.orders[0]);
}

TEST(DonateProgress, LimitsFallBackOnlyWhenNotANumber) {
    // The default of 10000 steps in only when no number can be read. A 0 that was sent stays 0,
    // and 12345.9 is cut to 12345. As text only a whole number counts, so "5000.5" falls back to
    // the default.
    const struct {
        const char* sent;
        qint64 read;
    } cases[] = {
        {"\"5000\"", 5000}, {"null", 10000}, {"0", 0}, {"\"năm nghìn\"", 10000}, {"\"5000.5\"", 10000},
        {"12345.9", 12345},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DonateProgress::fromJson(jsonObject(member("minAmount", c.sent))).minAmount, c.read) << c.sent;

    const DonateProgress defaults = DonateProgress::fromJson({});
    EXPECT_EQ(defaults.name, QStringLiteral("Quỹ xây dựng tông môn KORVANTA"));
    EXPECT_EQ(defaults.minAmount, 10000);
    EXPECT_EQ(defaults.maxAmount, 50000000);
    EXPECT_EQ(defaults.step, 1000);
    EXPECT_EQ(defaults.linhthachPer1000, 2);
    // With nothing sent the fund is closed, whereas a single goal with nothing sent is open.
    EXPECT_FALSE(defaults.open);
    EXPECT_TRUE(defaults.goals.isEmpty());

    const DonateProgress sent = DonateProgress::fromJson(jsonObject(
        R"({"name": "", "percent": "12.5", "maxAmount": 0, "step": "500", "linhthachPer1000": 3,
            "open": true, "closedReason": "", "donors": "17", "remainingVnd": 5})"));
    // The default name is for a missing member; an empty one that was sent is kept. The closed
    // reason differs: empty means none.
    EXPECT_EQ(sent.name, QString());
    // Percent takes only real numbers, so the text "12.5" gives 0, although step and donors in the
    // same answer are read from text.
    EXPECT_EQ(sent.percent, 0.0);
    EXPECT_EQ(sent.maxAmount, 0);
    EXPECT_EQ(sent.step, 500);
    EXPECT_EQ(sent.linhthachPer1000, 3);
    EXPECT_TRUE(sent.open);
    EXPECT_FALSE(sent.closedReason.has_value());
    EXPECT_EQ(sent.donors, 17);
    EXPECT_EQ(DonateProgress::fromJson(jsonObject(R"({"percent": 37.25})")).percent, 37.25);
}

TEST(DonateGoal, OpenFollowsDoneUnlessSent) {
    // Without an open member a goal is open exactly while it is not done. A literal true or false
    // that is sent wins over that, so a finished goal can be held open and an unfinished one
    // closed.
    const struct {
        const char* json;
        bool open;
    } cases[] = {
        {R"({"done": true})", false},
        {R"({"done": true, "open": true})", true},
        {R"({})", true},
        {R"({"done": false, "open": false})", false},
        {R"({"done": true, "open": "true"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DonateGoal::fromJson(jsonObject(c.json)).open, c.open) << c.json;

    const DonateProgress progress = DonateProgress::fromJson(jsonObject(
        R"({"goals": [{"key": "server", "name": "Máy chủ", "goalVnd": 20000000, "raisedVnd": "5000000",
                       "percent": 25, "goalUsd": 800}, null]})"));
    // The null entry is skipped instead of becoming an empty goal.
    ASSERT_EQ(progress.goals.size(), 1);
    EXPECT_EQ(progress.goals[0].key, QStringLiteral("server"));
    EXPECT_EQ(progress.goals[0].raisedVnd, 5000000);
    EXPECT_EQ(progress.goals[0].percent, 25.0);
}

TEST(DonateStatusResult, EndedOnlyOnExactWords) {
    // Only a cancelled or expired donation has ended, in exact upper case. PAID has not, since
    // success is reported by the separate paid flag.
    const struct {
        const char* status;
        bool ended;
    } cases[] = {{"\"CANCELLED\"", true}, {"\"EXPIRED\"", true}, {"\"expired\"", false},
                 {"\"PAID\"", false},     {"\"PENDING\"", false}, {"null", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DonateStatusResult::fromJson(jsonObject(member("status", c.status))).ended(), c.ended) << c.status;

    const DonateStatusResult paid = DonateStatusResult::fromJson(
        jsonObject(R"({"status": "PAID", "paid": true, "linhthach": "100", "thanks": "Cảm ơn"})"));
    EXPECT_EQ(paid.status, QStringLiteral("PAID"));
    EXPECT_TRUE(paid.paid);
    // Stones for a donation may come as text, unlike those of a payment order, where text gives
    // none.
    EXPECT_EQ(paid.linhthach, 100);

    const DonateCreateResult created = DonateCreateResult::fromJson(
        jsonObject(R"({"orderCode": "D-9", "amount": 50000, "linhthach": 100, "qrCode": "", "checkoutUrl": "x"})"));
    EXPECT_EQ(created.orderCode, QStringLiteral("D-9"));
    EXPECT_EQ(created.linhthach, 100);
    // As with payment links, an empty QR code counts as none.
    EXPECT_FALSE(created.qrCode.has_value());
}

}  // namespace
