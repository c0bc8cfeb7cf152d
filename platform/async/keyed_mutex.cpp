#include "platform/async/keyed_mutex.h"

#include <QTimer>

namespace kx {

KeyedMutex::KeyedMutex() : m_state(std::make_shared<State>()) {}
KeyedMutex::~KeyedMutex() = default;

bool KeyedMutex::isHeld(const QString& key) const {
    return m_state->held.contains(key);
}

bool KeyedMutex::Awaiter::await_ready() {
    if (m_state->held.contains(m_key))
        return false;
    m_state->held.insert(m_key, {});
    return true;
}

void KeyedMutex::Awaiter::await_suspend(std::coroutine_handle<> waiting) {
    m_state->held[m_key].push_back(waiting);
}

KeyedMutex::Guard KeyedMutex::Awaiter::await_resume() {
    return Guard(m_state, m_key);
}

void KeyedMutex::State::unlock(const QString& key) {
    auto it = held.find(key);
    if (it == held.end())
        return;
    if (it->empty()) {
        held.erase(it);
        return;
    }
    // The key passes straight to the next waiter; it resumes on a later turn of the
    // loop, so a long queue does not nest resumptions on the stack.
    const std::coroutine_handle<> next = it->front();
    it->pop_front();
    QTimer::singleShot(0, [next] { next.resume(); });
}

KeyedMutex::Guard::Guard(Guard&& other) noexcept
    : m_state(std::move(other.m_state)), m_key(std::move(other.m_key)) {}

KeyedMutex::Guard& KeyedMutex::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
        m_key = std::move(other.m_key);
    }
    return *this;
}

KeyedMutex::Guard::~Guard() {
    release();
}

void KeyedMutex::Guard::release() {
    if (auto state = std::exchange(m_state, nullptr))
        state->unlock(m_key);
}

}  // namespace kx
