/*
 * Runs one purchase at a time from a chosen plan to a paid or closed order. A selection goes
 * through the debounce to an order request, the order is then shown and polled, and each step
 * replaces the whole state and signals it. Requests in flight cannot be called back, so each
 * remembers the generation it started under, and a result from an older generation does not
 * replace the shown plan, except a confirmed payment. Coroutines also hold the shared disposed
 * flag and must check it after a wait before touching any member.
 */
#include "features/vip/tv/tv_payment_controller.h"

#include "core/network/api_exception.h"
#include "platform/async/spawn.h"

#include <QPointer>

#include <algorithm>

namespace kx {

namespace {

// Upper bound for the growing delay between failed polls.
constexpr std::chrono::milliseconds tvPollCeiling{30000};

bool tvOrderPaid(const PaymentStatusResult& answer) {
    return answer.paid || answer.status == PaymentStatus::paid;
}

// Rethrowing is how the type inside an exception_ptr is reached. The pointer must not be null;
// poll() calls this only after a failure was caught.
bool tvOrderNotFound(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.code() == QLatin1String("NOT_FOUND");
    } catch (...) {
    }
    return false;
}

}  // namespace

TvPaymentController::TvPaymentController(CreateFunction create, OnPaid onPaid, std::chrono::milliseconds pollInterval,
                                         StatusFunction status, std::shared_ptr<TvScheduler> scheduler, QObject* parent)
    : QObject(parent),
      m_create(std::move(create)),
      m_onPaid(std::move(onPaid)),
      m_interval(pollInterval),
      m_status(std::move(status)),
      m_scheduler(std::move(scheduler)) {}

TvPaymentController::~TvPaymentController() {
    dispose();
}

// The state is replaced whole, so an order or error of the former phase cannot linger, and it is
// stored before the signal so that slots read the new one.
void TvPaymentController::set(TvPayState state) {
    m_state = std::move(state);
    if (!*m_disposed)
        emit changed();
}

void TvPaymentController::cancelTasks() {
    m_debounceTask.reset();
    m_pollTask.reset();
}

// An order without an expiry stays usable until it is removed from the cache; one expiring exactly
// now is already unusable.
bool TvPaymentController::usable(const PaymentCreateResult& order) const {
    if (order.paid)
        return false;
    if (!order.expiresAt)
        return true;
    return *order.expiresAt > m_scheduler->now();
}

void TvPaymentController::select(int months, bool immediate) {
    // Paid is final: neither select() nor retry() leaves it.
    if (*m_disposed || m_state.phase == TvPayPhase::paid)
        return;
    // Choosing the current plan again keeps its order on show; a closed or failed one is replaced
    // through retry().
    if (m_state.months == months && m_state.phase != TvPayPhase::idle)
        return;
    cancelTasks();
    // Cancelling the tasks stops what has not begun; the new generation makes results of requests
    // already under way count as old.
    const quint64 generation = ++m_generation;
    // Going from 3 months to 12 and back shows the first 3-month order again, if it has not
    // expired, without ordering twice.
    if (const auto cached = m_cache.constFind(months); cached != m_cache.constEnd() && usable(*cached)) {
        show(*cached, months);
        return;
    }
    set(TvPayState{.phase = TvPayPhase::creating, .months = months});
    if (immediate) {
        startCreate(months, generation);
        return;
    }
    // Each selection drops the task before it, so passing over three plans within 700 ms orders
    // only the last.
    m_debounceTask = m_scheduler->after(debounce, [this, months, generation] { startCreate(months, generation); });
}

void TvPaymentController::retry() {
    if (!m_state.months || *m_disposed || m_state.phase == TvPayPhase::paid)
        return;
    const int months = *m_state.months;
    // Without this the next select() of the plan could bring back the order being thrown away.
    m_cache.remove(months);
    cancelTasks();
    const quint64 generation = ++m_generation;
    set(TvPayState{.phase = TvPayPhase::creating, .months = months});
    startCreate(months, generation);
}

std::chrono::milliseconds TvPaymentController::remaining() const {
    if (!m_state.order || !m_state.order->expiresAt)
        return std::chrono::milliseconds(0);
    // Negative once the expiry has passed.
    return std::chrono::milliseconds(m_scheduler->now().msecsTo(*m_state.order->expiresAt));
}

// Repeated calls do nothing, so the owner may dispose first and the destructor again. Work in
// flight sees the flag through its own shared pointer.
void TvPaymentController::dispose() {
    if (*m_disposed)
        return;
    *m_disposed = true;
    cancelTasks();
}

void TvPaymentController::startCreate(int months, quint64 generation) {
    kx::spawnDetached(create(months, generation));
}

QCoro::Task<> TvPaymentController::create(int months, quint64 generation) {
    // A copy in the coroutine's frame, readable even after the controller is gone.
    const std::shared_ptr<bool> disposed = m_disposed;
    if (*disposed)
        co_return;
    std::optional<PaymentCreateResult> order;
    std::exception_ptr failure;
    try {
        QCoro::Task<PaymentCreateResult> creating = m_create(months);
        order = co_await std::move(creating);
    } catch (...) {
        // Kept for later because success and failure must both pass the disposed check first.
        failure = std::current_exception();
    }
    // The controller lives until disposed; after that nothing here touches it.
    if (*disposed)
        co_return;
    if (failure) {
        if (generation == m_generation)
            set(TvPayState{.phase = TvPayPhase::error, .months = months, .error = failure});
        co_return;
    }
    // An order can come back already paid; there is nothing to poll then, and no VIP status to
    // hand on.
    if (order->paid) {
        m_cache.remove(months);
        if (generation == m_generation)
            co_await finishPaid(std::nullopt, months);
        co_return;
    }
    // Stored even when another plan is shown by now, so returning to this one finds its order.
    m_cache.insert(months, *order);
    if (generation == m_generation)
        show(*order, months);
}

void TvPaymentController::show(const PaymentCreateResult& order, int months) {
    // A newly shown order starts without the delays earned by another order's failures.
    m_errorCount = 0;
    set(TvPayState{.phase = TvPayPhase::waiting, .months = months, .order = order});
    schedulePoll(m_interval);
}

// At most one poll is pending, since a new one replaces the old. The captured generation stops a
// poll planned for a plan that has been left.
void TvPaymentController::schedulePoll(std::chrono::milliseconds delay) {
    m_pollTask.reset();
    const quint64 generation = m_generation;
    m_pollTask = m_scheduler->after(delay, [this, generation] {
        if (generation == m_generation)
            kx::spawnDetached(poll());
    });
}

QCoro::Task<> TvPaymentController::poll() {
    const std::shared_ptr<bool> disposed = m_disposed;
    if (*disposed || !m_state.order || !m_state.months || m_state.phase != TvPayPhase::waiting)
        co_return;
    // A request for a plan left earlier may still be open. Only one runs at a time, so this poll
    // tries again an interval later.
    if (m_busy) {
        schedulePoll(m_interval);
        co_return;
    }
    const quint64 generation = m_generation;
    const int months = *m_state.months;
    // Copied because the state may be replaced during the wait, while the answer must be judged
    // against the order it was asked for.
    const PaymentCreateResult order = *m_state.order;
    m_busy = true;
    std::optional<PaymentStatusResult> answer;
    std::exception_ptr failure;
    try {
        QCoro::Task<PaymentStatusResult> asking = m_status(order.orderCode);
        answer = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (*disposed)
        co_return;
    // Cleared before the generation check: if an outdated poll left it set, later polls would only
    // keep rescheduling themselves.
    m_busy = false;
    if (failure) {
        if (generation != m_generation)
            co_return;
        // The service does not know the order, so asking again is pointless and it closes as
        // cancelled.
        if (tvOrderNotFound(failure)) {
            m_cache.remove(months);
            set(TvPayState{.phase = TvPayPhase::closed, .months = months, .status = PaymentStatus::cancelled});
            co_return;
        }
        ++m_errorCount;
        // The delay doubles with each failure in a row, up to eight intervals and the ceiling: an
        // interval of 5 s gives 5, 10, 20 and then 30 s, as 40 is cut.
        const int n = std::clamp(m_errorCount, 1, 4);
        schedulePoll(std::min(m_interval * (1 << (n - 1)), tvPollCeiling));
        co_return;
    }
    // Tested before the generation, unlike the other answers, because money has been received
    // whichever plan is shown.
    if (tvOrderPaid(*answer)) {
        // A payment confirmed while the user moved to another plan still completes.
        m_cache.remove(months);
        cancelTasks();
        // Keeps an order still being created for another plan from replacing the paid state.
        ++m_generation;
        std::optional<VipStatus> vip;
        if (answer->vip)
            vip = VipStatus::fromJson(*answer->vip);
        co_await finishPaid(std::move(vip), months);
        co_return;
    }
    if (generation != m_generation)
        co_return;
    m_errorCount = 0;
    if (answer->status == PaymentStatus::pending) {
        // Polling outlasts the expiry by the grace: for 10:00:00, a pending answer at 10:00:30
        // still leads to another poll, one at 10:00:31 closes the order. Without an expiry,
        // pending orders are polled on.
        if (order.expiresAt && m_scheduler->now() > order.expiresAt->addSecs(grace.count())) {
            m_cache.remove(months);
            set(TvPayState{.phase = TvPayPhase::closed, .months = months, .status = PaymentStatus::expired});
            co_return;
        }
        schedulePoll(m_interval);
        co_return;
    }
    // Neither paid nor pending: the order has ended, and the answer's status tells the texts why.
    m_cache.remove(months);
    set(TvPayState{.phase = TvPayPhase::closed, .months = months, .status = answer->status});
}

// Paid is shown before the refresh is awaited, so a slow or failing refresh neither delays nor
// undoes it.
QCoro::Task<> TvPaymentController::finishPaid(std::optional<VipStatus> vip, int months) {
    set(TvPayState{.phase = TvPayPhase::paid, .months = months, .vip = vip});
    try {
        if (m_onPaid) {
            QCoro::Task<> notifying = m_onPaid(std::move(vip));
            co_await std::move(notifying);
        }
    } catch (...) {
        // The payment stands whatever the refresh does.
    }
}

}  // namespace kx
