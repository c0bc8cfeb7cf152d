/*
 * Keeps a cancelled flag, a reason and numbered callbacks in one shared state. A registration
 * holds its callback's number and erases the callback when it goes away; cancelling runs those
 * still present, and only the first cancel counts.
 */
#include "platform/http/cancel_token.h"

namespace kx::http {

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel(const QString& reason) {
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    m_state->reason = reason;
    // The callbacks leave the shared map before they run, so one that releases a registration
    // cannot change the map being walked.
    std::map<int, std::function<void()>> callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto& [id, callback] : callbacks)
        callback();
}

CancelToken::Registration CancelToken::onCancel(std::function<void()> callback) const {
    if (m_state->cancelled) {
        callback();
        return {};
    }
    const int id = m_state->nextId++;
    m_state->callbacks.emplace(id, std::move(callback));
    // The weak pointer lets the state end before its registrations; release() then finds nothing
    // to erase.
    return Registration(std::weak_ptr<void>(std::static_pointer_cast<void>(m_state)), id);
}

CancelToken::Registration::Registration(std::weak_ptr<void> state, int id) : m_state(std::move(state)), m_id(id) {}

CancelToken::Registration::Registration(Registration&& other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancelToken::Registration& CancelToken::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancelToken::Registration::~Registration() { release(); }

void CancelToken::Registration::release() {
    // Numbers start at 1, so zero marks an empty or moved-from registration.
    if (m_id == 0)
        return;
    if (auto state = m_state.lock())
        static_cast<State*>(state.get())->callbacks.erase(m_id);
    m_id = 0;
}

}  // namespace kx::http
