// The TV purchase controller on a fake clock with scripted service answers: the 700 ms
// debounce (also under key auto-repeat), the order cache and its expiry, answers that
// come late, polling and its back-off, closing, payment, and disposal.
#include "core/network/api_exception.h"
#include "fake_tv_scheduler.h"
#include "features/vip/tv/tv_payment_controller.h"
#include "qt_printers.h"
#include "test_support.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace kx;
using namespace std::chrono_literals;

// Runs a TvPaymentController whose order creation, payment status call and after-payment refresh
// are all coroutines of the fixture, steered by its fields. Two clocks are at work: the debounce,
// polls and order expiry follow the fake scheduler, while delayed answers sleep in real time. A
// test therefore selects a plan, moves the fake clock with advance(), and uses settle() to wait
// for the answer to reach the controller's state. The fields creates, statuses and paidWith record
// what the controller asked for.
class TvPaymentControllerTest : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    // The callbacks capture the fixture, not copies of its fields, so a test can change the
    // scripted behaviour after SetUp() has built the controller. The 3 s is the normal interval
    // between polls.
    void make() {
        controller = std::make_unique<TvPaymentController>(
            [this](int months) { return create(months); },
            [this](std::optional<VipStatus> vip) -> QCoro::Task<> {
                // Recorded before the throw, so a test can count the call even when the refresh
                // fails.
                paidWith.push_back(vip);
                if (onPaidFails)
                    throw std::runtime_error("refresh failed");
                // Makes the lambda a coroutine, so the exception above ends up in the returned
                // task instead of leaving the call directly.
                co_return;
            },
            3s, [this](QString code) { return status(code); }, scheduler);
    }

    QCoro::Task<PaymentCreateResult> create(int months) {
        creates << months;
        // The settings copied here, before any wait, belong to this call: a test that changes them
        // while the answer is on its way affects later calls only.
        const std::chrono::milliseconds delay = createDelay;
        const bool paid = createPaid;
        const std::optional<QDateTime> expiry =
            orderLifetime ? std::optional(scheduler->now().addSecs(orderLifetime->count())) : std::nullopt;
        // The number is the call's place among all creations, taken before the wait so that
        // overlapping calls keep their own. Selecting 1 and then 6 gives KV1-1 and KV6-2, whenever
        // the answers arrive.
        const int number = int(creates.size());
        if (delay > 0ms)
            co_await QCoro::sleepFor(delay);
        if (createFails)
            throw ApiException("RATE_LIMITED", "Quá nhiều", 429);
        PaymentCreateResult order;
        order.orderCode = QStringLiteral("KV%1-%2").arg(months).arg(number);
        order.months = months;
        order.amount = 59000;
        order.qrCode = "qr-" + order.orderCode;
        order.paid = paid;
        order.expiresAt = expiry;
        co_return order;
    }

    // Pending unless the test queued answers; a queued function may throw.
    QCoro::Task<PaymentStatusResult> status(QString code) {
        statuses << code;
        std::function<PaymentStatusResult()> next = [] { return PaymentStatusResult{}; };
        // The answer leaves the queue before the wait, so overlapping calls get their answers in
        // the order they were made.
        if (!answers.empty()) {
            next = answers.front();
            answers.pop_front();
        }
        if (statusDelay > 0ms)
            co_await QCoro::sleepFor(statusDelay);
        // Run after the wait, so a queued exception arrives as late as a normal answer would.
        co_return next();
    }

    // Moves the fake clock and lets the answers come in.
    void advance(std::chrono::milliseconds step) {
        scheduler->advance(step);
        // These 20 ms are shorter than the 50 and 100 ms delays some tests set, so a delayed
        // answer is still on its way when this returns.
        kxtest::runFor(20);
    }
    TvPayPhase phase() const { return controller->state().phase; }
    bool settle(const std::function<bool()>& done) { return kxtest::runUntil(done, 5000); }

    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::unique_ptr<TvPaymentController> controller;
    QList<int> creates;
    QStringList statuses;
    std::deque<std::function<PaymentStatusResult()>> answers;
    // Counted from the fake clock's present time when creation is called; with no value, orders
    // carry no expiry at all.
    std::optional<std::chrono::seconds> orderLifetime = 900s;
    std::chrono::milliseconds createDelay{0};
    std::chrono::milliseconds statusDelay{0};
    bool createPaid = false;
    bool createFails = false;
    bool onPaidFails = false;
    QList<std::optional<VipStatus>> paidWith;
};

// Sets the paid flag from the status so that the two agree. The VIP part stays raw JSON, as the
// controller has to parse it.
PaymentStatusResult answered(PaymentStatus status, std::optional<QJsonObject> vip = std::nullopt) {
    PaymentStatusResult answer;
    answer.status = status;
    answer.paid = status == PaymentStatus::paid;
    answer.vip = std::move(vip);
    return answer;
}

TEST_F(TvPaymentControllerTest, FocusMovingQuicklyCreatesOneOrderForThePlanThatKeptIt) {
    EXPECT_EQ(phase(), TvPayPhase::idle);
    controller->select(1);
    advance(300ms);
    controller->select(6);
    advance(300ms);
    controller->select(12);
    EXPECT_EQ(phase(), TvPayPhase::creating);
    EXPECT_EQ(controller->state().months, 12);
    // Only the time since the last selection counts. The 600 ms spent on plans 1 and 6 do not, so
    // 699 ms is still too early and one more reaches 700.
    advance(699ms);
    EXPECT_TRUE(creates.isEmpty());
    advance(1ms);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    EXPECT_EQ(creates, QList<int>({12}));
    EXPECT_EQ(controller->state().order->orderCode, "KV12-1");
    controller->select(12);  // the plan already handled: nothing
    // The next timer is still the 3 s poll; a restarted debounce would show up here as 700 ms.
    EXPECT_EQ(scheduler->nextDelay(), 3000ms);
}

TEST_F(TvPaymentControllerTest, KeyAutoRepeatOverThePlansThenRestMakesOneOrder) {
    const int plans[] = {1, 6, 12};
    // Steps 0 to 151 run, since 151 * 33 = 4983 and 152 * 33 = 5016. Each selection comes 33 ms
    // after the last, so the debounce never gets to finish.
    for (int step = 0; step * 33 < 5000; ++step) {
        controller->select(plans[step % 3]);
        advance(33ms);
    }
    EXPECT_TRUE(creates.isEmpty());
    advance(700ms);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    EXPECT_EQ(creates.size(), 1);
}

TEST_F(TvPaymentControllerTest, CachedOrdersComeBackAtOnceUntilTheyExpire) {
    orderLifetime = 60s;
    // The second argument skips the debounce, so no clock step is needed before the order is
    // created.
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    controller->select(6, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting && controller->state().months == 6; }));
    controller->select(1);
    EXPECT_EQ(phase(), TvPayPhase::waiting) << "the cached order, without the debounce";
    EXPECT_EQ(controller->state().order->orderCode, "KV1-1");
    EXPECT_EQ(creates, QList<int>({1, 6}));

    advance(61s);  // the 6-month order's code has run out meanwhile
    controller->select(6, true);
    // Waits for the call itself, because the phase may be waiting or creating at this point. The
    // calls are then 1, 6, 6.
    ASSERT_TRUE(settle([&] { return creates.size() == 3; }));
    EXPECT_EQ(creates.last(), 6);
}

TEST_F(TvPaymentControllerTest, AnOrderWithoutExpiryIsAlwaysReusedAndNeverClosedByTheGrace) {
    orderLifetime.reset();
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    EXPECT_EQ(controller->remaining(), 0ms);
    // 120 s of polls answered as pending, far beyond the grace that closes an order with an
    // expiry.
    for (int i = 0; i < 40; ++i)
        advance(3s);
    EXPECT_EQ(phase(), TvPayPhase::waiting);
    controller->select(6, true);
    ASSERT_TRUE(settle([&] { return controller->state().months == 6 && phase() == TvPayPhase::waiting; }));
    controller->select(1, true);
    EXPECT_EQ(controller->state().order->orderCode, "KV1-1");
    EXPECT_EQ(creates, QList<int>({1, 6}));
}

TEST_F(TvPaymentControllerTest, ACreatedOrderAlreadyPaidEndsPaidWithoutVip) {
    createPaid = true;
    onPaidFails = true;  // swallowed
    controller->select(6, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::paid; }));
    ASSERT_EQ(paidWith.size(), 1);
    // The order came back paid from its creation, so no status answer supplied a VIP status to
    // pass on.
    EXPECT_EQ(paidWith.first(), std::nullopt);
    controller->select(1, true);
    controller->retry();
    EXPECT_EQ(phase(), TvPayPhase::paid) << "paid is final";
    EXPECT_EQ(creates.size(), 1);
}

TEST_F(TvPaymentControllerTest, ALateCreateIsCachedNotShownAndShownWhenRefocused) {
    createDelay = 100ms;
    controller->select(1, true);
    // The creation for plan 1 is still on its way here, so its answer arrives for a plan that is
    // no longer selected.
    controller->select(6, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    kxtest::runFor(150);
    EXPECT_EQ(controller->state().months, 6);
    EXPECT_EQ(controller->state().order->orderCode, "KV6-2");
    controller->select(1);
    EXPECT_EQ(phase(), TvPayPhase::waiting);
    EXPECT_EQ(controller->state().order->orderCode, "KV1-1");
    EXPECT_EQ(creates, QList<int>({1, 6}));
}

TEST_F(TvPaymentControllerTest, FailingPollsBackOffAndOneGoodAnswerRestoresTheInterval) {
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    // Five failures for six polls: the last finds the queue empty and gets the default pending
    // answer.
    for (int i = 0; i < 5; ++i)
        answers.push_back([]() -> PaymentStatusResult { throw ApiException("NETWORK", "Mất mạng"); });
    QList<qint64> delays;
    std::chrono::milliseconds next = *scheduler->nextDelay();
    for (int poll = 0; poll < 6; ++poll) {
        advance(next);
        // The next timer must exist as well as the request, because its delay is read right after.
        ASSERT_TRUE(settle([&] { return statuses.size() == poll + 1 && scheduler->nextDelay(); }));
        next = *scheduler->nextDelay();
        delays << next.count() / 1000;
    }
    // The first failure keeps 3 s, the following ones double it up to 24 s, where it stays, and
    // the good answer brings back 3 s.
    EXPECT_EQ(delays, QList<qint64>({3, 6, 12, 24, 24, 3}));
    EXPECT_EQ(phase(), TvPayPhase::waiting) << "poll trouble is no phase";
}

TEST_F(TvPaymentControllerTest, ClosesPendingPastTheGraceAndNotFoundAsCancelled) {
    orderLifetime = 10s;
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    int polls = 0;
    for (; polls < 20 && phase() == TvPayPhase::waiting; ++polls)
        advance(3s);
    // The poll at 39 s sees it pending 29 s past expiry; the one at 42 s, 32 s.
    EXPECT_EQ(polls, 14);
    EXPECT_EQ(phase(), TvPayPhase::closed);
    EXPECT_EQ(controller->state().status, PaymentStatus::expired);

    controller->retry();
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    // Unlike the network failures of the back-off test, a missing order is final: one such answer
    // closes it.
    answers.push_back([]() -> PaymentStatusResult { throw ApiException("NOT_FOUND", "Không có", 404); });
    advance(3s);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::closed; }));
    EXPECT_EQ(controller->state().status, PaymentStatus::cancelled);
}

TEST_F(TvPaymentControllerTest, PaidWhileMovingToAnotherPlanStillCompletesWithTheServicesVip) {
    statusDelay = 100ms;
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    answers.push_back([] { return answered(PaymentStatus::paid, QJsonObject{{"isVip", true}, {"daysLeft", 35}}); });
    // The answer takes 100 ms and advance() waits 20, so the plan changes while the call is out.
    advance(3s);  // the status call goes out
    controller->select(6);
    EXPECT_EQ(phase(), TvPayPhase::creating);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::paid; }));
    // The state returns to the plan that was paid, not the one in focus.
    EXPECT_EQ(controller->state().months, 1);
    ASSERT_TRUE(controller->state().vip);
    EXPECT_TRUE(controller->state().vip->isVip);
    ASSERT_EQ(paidWith.size(), 1);
    EXPECT_EQ(paidWith.first(), controller->state().vip);
    advance(5s);
    EXPECT_TRUE(creates == QList<int>({1})) << "the debounced order for 6 was dropped";
}

TEST_F(TvPaymentControllerTest, RemainingIsZeroWithoutAnOrderAndNegativeAfterExpiry) {
    EXPECT_EQ(controller->remaining(), 0ms);
    orderLifetime = 5s;
    controller->select(1, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    EXPECT_EQ(controller->remaining(), 5000ms);
    // Moves only the clock, without waiting for answers: 5 s of life less 7 s gives -2 s. This is
    // 2 s past expiry, within the grace, so the order is still there to measure.
    scheduler->advance(7s);
    EXPECT_EQ(controller->remaining(), -2000ms);
}

TEST_F(TvPaymentControllerTest, CreationFailureIsTheErrorPhaseAndRetryTriesAgain) {
    createFails = true;
    controller->select(6, true);
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::error; }));
    EXPECT_TRUE(controller->state().error);
    // Even a selection without debounce leaves the error in place; it takes retry() to create
    // again.
    controller->select(6, true);
    EXPECT_EQ(creates.size(), 1) << "focusing the failed plan again changes nothing";
    createFails = false;
    controller->retry();
    ASSERT_TRUE(settle([&] { return phase() == TvPayPhase::waiting; }));
    EXPECT_EQ(creates, QList<int>({6, 6}));
}

TEST_F(TvPaymentControllerTest, LateAnswersAfterDisposeChangeAndSignalNothing) {
    createDelay = 50ms;
    QSignalSpy changes(controller.get(), &TvPaymentController::changed);
    controller->select(1, true);
    // Counted after the selection, so its own signals are left out and only later ones would make
    // a difference.
    const int before = int(changes.count());
    controller->dispose();
    kxtest::runFor(150);
    EXPECT_EQ(phase(), TvPayPhase::creating);
    EXPECT_EQ(changes.count(), before);
    controller->select(6, true);
    controller->retry();
    EXPECT_EQ(creates.size(), 1);
    // No timer is left armed, neither a debounce nor a poll.
    EXPECT_EQ(scheduler->pending(), 0);
}

}  // namespace
