/*
 * Drives one payment order's view state through status requests and a repeating timer. build picks
 * the starting state: an order that matches the pending payment is shown at once, any other is
 * looked up by firstLoad. While the phase is waiting, tick re-arms the timer and runs poll, and
 * both lookups hand their answers to apply, which moves the phase on and stops the timer when the
 * order is paid or closed. Payment also runs handlePaid, which drops the pending payment and
 * refreshes the VIP status. Coroutines outlive their callers, so each copies the disposed flag
 * first and tests it after an await before using a member.
 */
#include "features/vip/purchase/payment_controller.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/payment_repository.h"
#include "platform/async/spawn.h"

#include <exception>

namespace kx {

namespace {

using namespace std::chrono_literals;

// An order whose QR code expired longer ago than this is closed without asking.
constexpr std::chrono::seconds paymentExpiryGrace{30};

// Two absent errors are equal, and an absent one never equals a present one. Two present errors
// are compared by code, message and HTTP status, so the same code with another message counts as a
// change.
bool samePaymentError(const std::optional<ApiException>& a, const std::optional<ApiException>& b) {
    if (!a || !b)
        return !a && !b;
    return a->code() == b->code() && a->message() == b->message() && a->statusCode() == b->statusCode();
}

// Everything but the order code goes back to its default. retry relies on this to drop the old
// error, which copyWith has no way to clear.
PaymentViewState paymentLoadingState(const QString& orderCode) {
    PaymentViewState state;
    state.orderCode = orderCode;
    return state;
}

// The status answer, or what the call failed with. A free coroutine: it holds its own
// copies, so it never touches a controller that went away meanwhile.
struct PaymentStatusAttempt {
    // Either the answer or the failure is set, never both. Callers test the answer and may rethrow
    // the failure when there is none.
    std::optional<PaymentStatusResult> answer;
    std::exception_ptr failure;
};

QCoro::Task<PaymentStatusAttempt> askPaymentStatus(std::shared_ptr<PaymentRepository> repository, QString orderCode) {
    // Whatever the call throws is carried in the result instead of leaving the coroutine. The
    // awaiting method can therefore test its disposed flag first and only then look at how the
    // call went.
    PaymentStatusAttempt attempt;
    try {
        QCoro::Task<PaymentStatusResult> asking = repository->status(orderCode);
        attempt.answer = co_await std::move(asking);
    } catch (...) {
        attempt.failure = std::current_exception();
    }
    co_return attempt;
}

}  // namespace

// Copies the whole state and overwrites just the fields that are present in changes. The order
// code, order, expiry and linhthach are not in Changes, so they survive every update made this
// way.
PaymentViewState PaymentViewState::copyWith(const Changes& changes) const {
    PaymentViewState next = *this;
    if (changes.amount)
        next.amount = *changes.amount;
    if (changes.error)
        next.error = *changes.error;
    if (changes.months)
        next.months = *changes.months;
    if (changes.phase)
        next.phase = *changes.phase;
    if (changes.pollTrouble)
        next.pollTrouble = *changes.pollTrouble;
    if (changes.status)
        next.status = *changes.status;
    if (changes.vip)
        next.vip = *changes.vip;
    return next;
}

// A field added to PaymentViewState has to be added here too, otherwise two states that differ
// only in that field compare as equal.
bool operator==(const PaymentViewState& a, const PaymentViewState& b) {
    return a.orderCode == b.orderCode && a.phase == b.phase && a.order == b.order && a.status == b.status &&
           a.amount == b.amount && a.months == b.months && a.expiresAt == b.expiresAt && a.vip == b.vip &&
           a.linhthach == b.linhthach && samePaymentError(a.error, b.error) && a.pollTrouble == b.pollTrouble;
}

PaymentViewState PaymentController::build(Ref& ref) {
    m_container = &ref.container();
    m_scheduler = ref.read(paymentSchedulerProvider);
    m_clock = ref.read(paymentClockProvider);
    m_interval = ref.read(paymentPollIntervalProvider);
    m_repository = ref.read(paymentRepositoryProvider);
    m_refresher = ref.read(vipRefresherProvider);
    // Every build gets a fresh flag, and the dispose callback holds its own reference to the one
    // made here. Setting it therefore reaches the coroutines that copied this same flag and no
    // others.
    m_disposed = std::make_shared<bool>(false);
    ref.onDispose([this, disposed = m_disposed] {
        *disposed = true;
        m_timer.reset();
        m_afterBuild.reset();
    });

    PaymentViewState first = paymentLoadingState(m_orderCode);
    // Without a code there is nothing to ask for, so no work is scheduled. retry also refuses an
    // empty code, which makes this error state final.
    if (m_orderCode.isEmpty()) {
        first.phase = PaymentPhase::error;
        first.error = ApiException(QStringLiteral("NOT_FOUND"), QStringLiteral("Không có mã đơn thanh toán."));
        return first;
    }

    const std::optional<PendingPayment> pending = ref.read(pendingPaymentProvider);
    // The pending payment may belong to another order, so its data is used only when the codes
    // match. In that case no request is made here, and the first status check comes one poll
    // interval later.
    if (pending && pending->order.orderCode == m_orderCode) {
        first.order = pending->order;
        first.amount = pending->order.amount;
        first.months = pending->order.months;
        first.linhthach = pending->linhthach;
        if (pending->order.paid) {
            first.phase = PaymentPhase::paid;
            first.status = PaymentStatus::paid;
            // Handed to the scheduler rather than called directly, because handlePaid works on
            // state(), which this build is still producing. No VIP status is known yet, hence the
            // nullopt.
            m_afterBuild = m_scheduler->after(0ms, [this] { spawnDetached(handlePaid(std::nullopt)); });
        } else {
            first.phase = PaymentPhase::waiting;
            first.expiresAt = pending->order.expiresAt;
            startTimer();
        }
        return first;
    }

    // The lookup also needs state() to exist, so it is scheduled in the same way and the loading
    // state is returned first.
    m_afterBuild = m_scheduler->after(0ms, [this] { spawnDetached(firstLoad()); });
    return first;
}

// The first lookup of an order that is not the pending payment, used again by retry. Unlike poll,
// it turns any failure into the error phase, since there is no earlier answer to keep showing.
QCoro::Task<> PaymentController::firstLoad() {
    const std::shared_ptr<bool> disposed = m_disposed;
    if (*disposed)
        co_return;
    QCoro::Task<PaymentStatusAttempt> asking = askPaymentStatus(m_repository, m_orderCode);
    const auto [answer, failure] = co_await std::move(asking);
    if (*disposed)
        co_return;
    if (answer) {
        apply(*answer);
        // apply has already stopped the timer for a paid or closed order, so polling begins only
        // for a pending one.
        if (answer->status == PaymentStatus::pending)
            startTimer();
        co_return;
    }
    // The fallback for failures that are not an ApiException. Rethrowing below is how the stored
    // exception's type is found: an ApiException replaces this value, anything else leaves it as
    // it is.
    ApiException error(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Không đọc được đơn thanh toán."));
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& service) {
        error = service;
    } catch (...) {
    }
    setState(state().copyWith({.error = error, .phase = PaymentPhase::error}));
}

QCoro::Task<> PaymentController::poll() {
    const std::shared_ptr<bool> disposed = m_disposed;
    // The disposed test comes first so that nothing after it runs on a disposed controller. The
    // busy mark keeps requests from overlapping, and the phase test ignores a tick that comes
    // after the order has settled.
    if (*disposed || m_busy || state().phase != PaymentPhase::waiting)
        co_return;
    // With an expiry of 12:00:00 the service is still asked at 12:00:30, and the order is closed
    // locally at 12:00:31. An order found by firstLoad has no expiry, so it closes only when the
    // service says so.
    if (state().expiresAt && m_clock() > state().expiresAt->addSecs(paymentExpiryGrace.count())) {
        stopTimer();
        setState(state().copyWith({.phase = PaymentPhase::closed, .status = PaymentStatus::expired}));
        co_return;
    }
    m_busy = true;
    QCoro::Task<PaymentStatusAttempt> asking = askPaymentStatus(m_repository, m_orderCode);
    const auto [answer, failure] = co_await std::move(asking);
    // A disposed controller may be gone: nothing of it is touched, not even the busy mark.
    if (*disposed)
        co_return;
    m_busy = false;
    if (answer) {
        apply(*answer);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // A missing order ends the polling. Other failures fall through to the pollTrouble mark
        // below, which keeps the phase waiting and the timer running; the next good answer clears
        // the mark.
        if (error.code() == QLatin1String("NOT_FOUND")) {
            stopTimer();
            setState(state().copyWith({.error = error, .phase = PaymentPhase::error}));
            co_return;
        }
    } catch (...) {
    }
    setState(state().copyWith({.pollTrouble = true}));
}

QCoro::Task<> PaymentController::retry() {
    if (*m_disposed || state().phase != PaymentPhase::error || m_orderCode.isEmpty())
        co_return;
    // Leaving the error phase before the lookup starts also makes a second retry during it return
    // at once.
    setState(paymentLoadingState(m_orderCode));
    QCoro::Task<> loading = firstLoad();
    co_await std::move(loading);
}

void PaymentController::apply(const PaymentStatusResult& answer) {
    const PaymentViewState& current = state();
    // Amounts and months below 1 count as unknown and keep the value already held: an answer of 0
    // months on a 3-month order leaves 3.
    const qint64 amount = answer.amount >= 1 ? answer.amount : current.amount;
    const qint64 months = answer.months >= 1 ? answer.months : current.months;
    switch (answer.status) {
    case PaymentStatus::cancelled:
    case PaymentStatus::expired:
        stopTimer();
        setState(current.copyWith({.amount = amount,
                                   .months = months,
                                   .phase = PaymentPhase::closed,
                                   .pollTrouble = false,
                                   .status = answer.status}));
        return;
    case PaymentStatus::paid: {
        stopTimer();
        std::optional<VipStatus> vip;
        if (answer.vip)
            vip = VipStatus::fromJson(*answer.vip);
        // An answer without VIP data passes an empty vip, which copyWith takes as no change.
        // handlePaid may then fill it in from the refresh.
        setState(current.copyWith({.amount = amount,
                                   .months = months,
                                   .phase = PaymentPhase::paid,
                                   .pollTrouble = false,
                                   .status = PaymentStatus::paid,
                                   .vip = vip}));
        spawnDetached(handlePaid(vip));
        return;
    }
    case PaymentStatus::pending:
        // The timer is left alone here: poll already has one running, and firstLoad starts it
        // after this returns.
        setState(current.copyWith(
            {.amount = amount, .months = months, .phase = PaymentPhase::waiting, .pollTrouble = false}));
        return;
    }
}

QCoro::Task<> PaymentController::handlePaid(std::optional<VipStatus> vip) {
    const std::shared_ptr<bool> disposed = m_disposed;
    if (*disposed)
        co_return;
    // The container pointer and the refresher are copied into locals, so the coroutine does not
    // reach through the controller for them once it has been suspended.
    ProviderContainer* container = m_container;
    const std::optional<PendingPayment> pending = container->read(pendingPaymentProvider);
    // Only this order's pending entry is cleared. One made for a different order meanwhile stays
    // in place.
    if (pending && pending->order.orderCode == m_orderCode)
        container->notifier(pendingPaymentProvider).clear();
    try {
        VipRefresher refresher = m_refresher;
        QCoro::Task<std::optional<VipStatus>> refreshing = refresher(vip);
        const std::optional<VipStatus> refreshed = co_await std::move(refreshing);
        // A VIP status that came with the payment answer wins; the refreshed one only fills a gap.
        if (!*disposed && refreshed && !state().vip)
            setState(state().copyWith({.vip = refreshed}));
    } catch (...) {
        // The payment stands; the session catches up on its next refresh.
    }
    if (!*disposed)
        container->invalidate(buyVipStatusProvider);
}

void PaymentController::startTimer() {
    // Each task fires once, and tick arms the next. Assigning m_timer drops the task it held, so
    // there is never more than one poll timer.
    m_timer = m_scheduler->after(m_interval, [this] { tick(); });
}

void PaymentController::stopTimer() {
    m_timer.reset();
}

void PaymentController::tick() {
    // Armed again at each tick, so a slow answer never shifts the rhythm; the busy mark
    // makes a tick during a call do nothing.
    m_timer = m_scheduler->after(m_interval, [this] { tick(); });
    // Runs after the re-arming on purpose: poll can stop the timer before its first await, as it
    // does for an expired code, and arming afterwards would undo that.
    spawnDetached(poll());
}

const ProviderFamily<NotifierProvider<PaymentController>, QString> paymentControllerProvider =
    notifierProviderFamily<PaymentController, QString>("paymentControllerProvider", ProviderLifetime::autoDispose);

}  // namespace kx
