// Following a VIP order against the stand-in service on a fake clock: the 3 s rhythm, no
// overlapping calls, the close after a long-expired QR code, payment with and without the
// service's VIP object, failures while waiting, retry, and disposal mid-call.
#include "../account_data/account_service_fixture.h"
#include "data/repositories/account_providers.h"
#include "fake_tv_scheduler.h"
#include "features/vip/purchase/payment_controller.h"

namespace {

using namespace kx;
using namespace std::chrono_literals;
using devservice::DevReply;
using kxtest::await;

// A pending payment set up front, as if created earlier in this run.
class PresetPendingPayment : public PendingPaymentNotifier {
public:
    explicit PresetPendingPayment(std::optional<PendingPayment> preset) : m_preset(std::move(preset)) {}
    std::optional<PendingPayment> build(Ref&) override { return m_preset; }

private:
    std::optional<PendingPayment> m_preset;
};

DevReply statusAnswer(const char* status, qint64 amount = 59000, QJsonValue vip = QJsonValue::Undefined) {
    QJsonObject body{{"status", status}, {"paid", QString(status) == "PAID"}, {"amount", amount}, {"months", 1}};
    if (!vip.isUndefined())
        body.insert("vip", vip);
    return DevReply::json(body);
}

class PaymentControllerTest : public kxtest::AccountServiceTest {
protected:
    void start(std::optional<PendingPayment> preset = std::nullopt) {
        std::vector<Override> overrides{
            paymentSchedulerProvider.overrideWithValue(std::shared_ptr<TvScheduler>(scheduler)),
            paymentRepositoryProvider.overrideWithValue(std::make_shared<PaymentRepository>(client)),
            vipRepositoryProvider.overrideWithValue(std::make_shared<VipRepository>(client)),
            vipRefresherProvider.overrideWithValue([this](std::optional<VipStatus> fresh) { return refresh(fresh); }),
        };
        if (preset) {
            overrides.push_back(pendingPaymentProvider.overrideWith(
                [preset] { return std::make_unique<PresetPendingPayment>(preset); }));
        }
        container = std::make_unique<ProviderContainer>(std::move(overrides));
    }

    // The session's refresh: takes a fresh state as it is, else reads /auth/me's answer
    // (here the VIP status route, the same record) unless told what to answer.
    QCoro::Task<std::optional<VipStatus>> refresh(std::optional<VipStatus> fresh) {
        refreshedWith.append(fresh);
        if (refreshAnswer)
            co_return refreshAnswer;
        if (fresh)
            co_return fresh;
        const std::shared_ptr<ApiClient> api = client;
        const QJsonObject answer = co_await api->get(QStringLiteral("/vip/status"));
        co_return VipStatus::fromJson(answer);
    }

    void watch(const QString& code) {
        orderCode = code;
        subscription = container->listen(paymentControllerProvider(code), [](const PaymentViewState&) {});
    }
    PaymentViewState state() { return container->read(paymentControllerProvider(orderCode)); }
    PaymentController& controller() { return container->notifier(paymentControllerProvider(orderCode)); }
    qsizetype statusCalls() const { return sentTo("/payments/status").size(); }
    // Lets the service answer and the controller apply it.
    bool settle(const std::function<bool()>& done) { return kxtest::runUntil(done, 10000); }

    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::unique_ptr<ProviderContainer> container;
    ProviderSubscription subscription;
    QString orderCode;
    QList<std::optional<VipStatus>> refreshedWith;
    std::optional<VipStatus> refreshAnswer;
};

PendingPayment pendingOrder(const QString& code, std::optional<QDateTime> expiresAt, bool paid = false) {
    PaymentCreateResult order;
    order.orderCode = code;
    order.paid = paid;
    order.qrCode = "00020162080804ABCD";
    order.amount = 59000;
    order.months = 1;
    order.expiresAt = expiresAt;
    return PendingPayment{order, 20};
}

TEST_F(PaymentControllerTest, PollsEveryThreeSecondsWithoutOverlappingCalls) {
    start();
    const PaymentCreateResult order = await(PaymentRepository(client).create(1));
    watch(order.orderCode);
    EXPECT_EQ(state().phase, PaymentPhase::loading);
    EXPECT_EQ(statusCalls(), 0);  // the first load runs right after the build
    scheduler->advance(0ms);
    ASSERT_TRUE(settle([&] { return state().phase == PaymentPhase::waiting; }));
    EXPECT_EQ(statusCalls(), 1);
    EXPECT_EQ(state().amount, 29000);
    EXPECT_EQ(state().months, 1);
    EXPECT_FALSE(state().hasQr());  // not created in this run: no QR code, no expiry
    EXPECT_EQ(state().expiresAt, std::nullopt);

    for (int calls = 2; calls <= 3; ++calls) {
        scheduler->advance(2999ms);
        EXPECT_EQ(statusCalls(), calls - 1);
        scheduler->advance(1ms);
        ASSERT_TRUE(settle([&] { return statusCalls() == calls; }));
        kxtest::runFor(50);
    }

    // A slow, failing answer: the tick during the call asks nothing, the one after does.
    DevReply slow = DevReply::error(500, "INTERNAL", "Lỗi máy chủ");
    slow.delayMs = 400;
    service->script("GET", "/api/v1/payments/status", slow, 1);
    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return statusCalls() == 4; }));
    scheduler->advance(3s);
    EXPECT_EQ(statusCalls(), 4);
    ASSERT_TRUE(settle([&] { return state().pollTrouble; }));
    EXPECT_EQ(state().phase, PaymentPhase::waiting);  // trouble never ends the page
    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return !state().pollTrouble; }));
    EXPECT_EQ(statusCalls(), 5);
    EXPECT_EQ(state().phase, PaymentPhase::waiting);

    // Paid through the bank: polling stops, the VIP state is read from the service.
    ASSERT_EQ(callService("POST", "/__payments/" + order.orderCode, R"({"status": "paid"})").first, 200);
    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return state().phase == PaymentPhase::paid && state().vip; }));
    EXPECT_EQ(state().status, PaymentStatus::paid);
    EXPECT_EQ(state().vip->lastPlanMonths, 1);
    EXPECT_EQ(scheduler->pending(), 0);
    const qsizetype calls = statusCalls();
    scheduler->advance(30s);
    kxtest::runFor(50);
    EXPECT_EQ(statusCalls(), calls);
}

TEST_F(PaymentControllerTest, ALongExpiredQrClosesWithoutAsking) {
    // Expired 18 s before the page opens: ticks come 21, 24, 27 and 30 s after the expiry.
    start(pendingOrder("KV-EXP", scheduler->now().addSecs(-18)));
    service->script("GET", "/api/v1/payments/status", statusAnswer("PENDING"), -1);
    watch("KV-EXP");
    EXPECT_EQ(state().phase, PaymentPhase::waiting);  // from memory, at once
    EXPECT_TRUE(state().hasQr());
    EXPECT_EQ(state().linhthach, 20);
    for (int calls = 1; calls <= 4; ++calls) {
        scheduler->advance(3s);
        ASSERT_TRUE(settle([&] { return statusCalls() == calls; })) << calls;
        kxtest::runFor(30);
    }
    EXPECT_EQ(state().phase, PaymentPhase::waiting);
    scheduler->advance(3s);  // 33 s after the expiry
    EXPECT_EQ(state().phase, PaymentPhase::closed);
    EXPECT_EQ(state().status, PaymentStatus::expired);
    kxtest::runFor(50);
    EXPECT_EQ(statusCalls(), 4);
    EXPECT_EQ(scheduler->pending(), 0);
}

TEST_F(PaymentControllerTest, PaidAnswersKeepTheServicesVipAndTheAmountShown) {
    start(pendingOrder("KV-PAID", scheduler->now().addSecs(600)));
    const QJsonObject served{{"isVip", true}, {"expiresAt", "2025-09-01T00:00:00.000Z"}, {"daysLeft", 184}};
    service->script("GET", "/api/v1/payments/status", statusAnswer("PAID", 0, served), 1);
    VipStatus other;
    other.daysLeft = 7;
    refreshAnswer = other;
    auto snapshot = container->listen(buyVipStatusProvider, [](const AsyncValue<VipSnapshot>&) {});
    ASSERT_TRUE(settle([&] { return sentTo("/vip/status").size() == 1; }));
    watch("KV-PAID");

    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return refreshedWith.size() == 1; }));
    kxtest::runFor(50);
    EXPECT_EQ(state().phase, PaymentPhase::paid);
    EXPECT_EQ(state().amount, 59000);  // the answer's 0 keeps what was shown
    ASSERT_TRUE(state().vip);
    EXPECT_EQ(state().vip->daysLeft, 184);  // the refresh's answer does not replace it
    EXPECT_EQ(refreshedWith[0], VipStatus::fromJson(served));
    // The pending order is cleared; the purchase page's snapshot is read again.
    EXPECT_EQ(container->read(pendingPaymentProvider), std::nullopt);
    EXPECT_TRUE(settle([&] { return sentTo("/vip/status").size() == 2; }));
}

TEST_F(PaymentControllerTest, APaidAnswerWithoutVipWaitsForTheSession) {
    start();
    service->script("GET", "/api/v1/payments/status", statusAnswer("PAID"), 1);
    DevReply slowVip = DevReply::json(QJsonObject{{"isVip", true}, {"daysLeft", 40}});
    slowVip.delayMs = 300;
    service->script("GET", "/api/v1/vip/status", slowVip, 1);
    watch("KV-SOME");
    scheduler->advance(0ms);
    ASSERT_TRUE(settle([&] { return state().phase == PaymentPhase::paid; }));
    EXPECT_EQ(state().vip, std::nullopt);  // until the session answers
    ASSERT_EQ(refreshedWith.size(), 1);
    EXPECT_EQ(refreshedWith[0], std::nullopt);
    ASSERT_TRUE(settle([&] { return state().vip.has_value(); }));
    EXPECT_EQ(state().vip->daysLeft, 40);
}

TEST_F(PaymentControllerTest, MissingOrdersEndPollingAndRetryReadsAgain) {
    start(pendingOrder("KV-GONE", std::nullopt));
    watch("KV-GONE");
    await(controller().retry());  // not in error: nothing
    EXPECT_EQ(state().phase, PaymentPhase::waiting);
    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return state().phase == PaymentPhase::error; }));
    EXPECT_EQ(state().error->code(), "NOT_FOUND");
    EXPECT_EQ(scheduler->pending(), 0);

    // An empty code is an error at once, and retry does not ask for it.
    orderCode.clear();
    subscription = container->listen(paymentControllerProvider(QString()), [](const PaymentViewState&) {});
    EXPECT_EQ(state().phase, PaymentPhase::error);
    EXPECT_EQ(state().error->message(), "Không có mã đơn thanh toán.");
    const qsizetype calls = statusCalls();
    await(controller().retry());
    EXPECT_EQ(statusCalls(), calls);

    // A first load that fails reads again on retry.
    service->script("GET", "/api/v1/payments/status", DevReply::raw(200, "application/json", "[1]"), 1);
    service->script("GET", "/api/v1/payments/status", statusAnswer("CANCELLED"), 1);
    watch("KV-LATER");
    scheduler->advance(0ms);
    ASSERT_TRUE(settle([&] { return state().phase == PaymentPhase::error; }));
    await(controller().retry());
    EXPECT_EQ(state().phase, PaymentPhase::closed);
    EXPECT_EQ(state().status, PaymentStatus::cancelled);
    EXPECT_FALSE(state().error);  // a retry starts from a clean state
}

TEST_F(PaymentControllerTest, AnAnswerAfterThePageClosedChangesNothing) {
    start(pendingOrder("KV-LEFT", std::nullopt));
    DevReply slowPaid = statusAnswer("PAID", 59000, QJsonObject{{"isVip", true}});
    slowPaid.delayMs = 300;
    service->script("GET", "/api/v1/payments/status", slowPaid, 1);
    watch("KV-LEFT");
    scheduler->advance(3s);
    ASSERT_TRUE(settle([&] { return statusCalls() == 1; }));
    subscription.reset();  // the page goes
    kxtest::runFor(600);
    EXPECT_TRUE(refreshedWith.isEmpty());
    EXPECT_TRUE(container->read(pendingPaymentProvider).has_value());
    EXPECT_EQ(scheduler->pending(), 0);
}

}  // namespace
