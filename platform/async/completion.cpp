/*
 * Completes a one-shot signal and posts each waiter's resumption to the application object's
 * thread.
 */
#include "platform/async/completion.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kx {

std::shared_ptr<Completion> Completion::completed() {
    auto completion = make();
    completion->m_completed = true;
    return completion;
}

void Completion::complete() {
    if (m_completed)
        return;
    // Set before the resumptions are queued: a coroutine that awaits from now on goes straight
    // through instead of joining a list already drained.
    m_completed = true;
    std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (std::coroutine_handle<> waiter : waiters) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<> completionOf(std::shared_ptr<Completion> completion) {
    co_await *completion;
}

}  // namespace kx
