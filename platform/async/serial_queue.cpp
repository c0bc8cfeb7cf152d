/*
 * Passes one busy flag from section to section: acquire() takes it when free or parks its
 * coroutine at the back of a queue, and an ending turn hands it to the front.
 */
#include "platform/async/serial_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace kx {

namespace {

struct WaitForTurn {
    bool& busy;
    std::deque<std::coroutine_handle<>>& waiting;

    bool await_ready() {
        if (busy)
            return false;
        busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { waiting.push_back(waiter); }
    void await_resume() {}
};

}  // namespace

QCoro::Task<SerialQueue::Turn> SerialQueue::acquire() const {
    // This copy lives in the coroutine frame and keeps the state alive while suspended, since
    // `wait` holds only references into it.
    std::shared_ptr<State> state = m_state;
    WaitForTurn wait{state->busy, state->waiting};
    co_await wait;
    co_return Turn(std::move(state));
}

SerialQueue::Turn& SerialQueue::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
    }
    return *this;
}

SerialQueue::Turn::~Turn() {
    release();
}

void SerialQueue::Turn::release() {
    // Moving the state out first leaves the turn empty, so a second release, or one on a
    // moved-from turn, does nothing.
    const std::shared_ptr<State> state = std::move(m_state);
    if (!state)
        return;
    if (state->waiting.empty()) {
        state->busy = false;
        return;
    }
    // The queue stays busy: it passes straight to the next section, which resumes from
    // the event loop rather than inside this destructor.
    const std::coroutine_handle<> next = state->waiting.front();
    state->waiting.pop_front();
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [next] { next.resume(); }, Qt::QueuedConnection);
    else
        next.resume();
}

}  // namespace kx
