/*
 * Chains one-second scheduler tasks while an expiry is set, each emitting ticked and arming the
 * next until the time left is negative.
 */
#include "features/vip/purchase/payment_countdown.h"

namespace kx {

using namespace std::chrono_literals;

PaymentCountdown::PaymentCountdown(std::shared_ptr<TvScheduler> scheduler, PaymentClock clock, QObject* parent)
    : QObject(parent), m_scheduler(std::move(scheduler)), m_clock(std::move(clock)) {}

PaymentCountdown::~PaymentCountdown() = default;

void PaymentCountdown::setExpiry(std::optional<QDateTime> expiry) {
    // The same expiry again leaves a running countdown undisturbed, so repeated state updates do
    // not restart its second. Once it has run out, the same expiry arms it anew.
    if (expiry == m_expiry && (m_task || !expiry))
        return;
    m_task.reset();
    m_expiry = std::move(expiry);
    if (m_expiry)
        schedule();
}

std::optional<std::chrono::milliseconds> PaymentCountdown::remaining() const {
    if (!m_expiry || !m_clock)
        return std::nullopt;
    // Negative once the expiry has passed: two seconds late gives -2000.
    return std::chrono::milliseconds(m_clock().msecsTo(*m_expiry));
}

void PaymentCountdown::schedule() {
    if (!m_scheduler)
        return;
    m_task = m_scheduler->after(1s, [this] {
        const std::optional<std::chrono::milliseconds> left = remaining();
        // With 800 ms left another task is armed; at -200 ms the chain ends. ticked is still
        // emitted then, so listeners see the expired value.
        if (left && left->count() >= 0)
            schedule();
        else
            m_task.reset();
        emit ticked();
    });
}

}  // namespace kx
