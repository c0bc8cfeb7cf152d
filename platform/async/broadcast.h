// A broadcast stream of values: any number of listeners, each called with every value
// added while it listens. Once closed, added values go nowhere and listening gives an
// inactive subscription. Listeners run synchronously in `add`; a listener that fails is
// skipped, so one reader's fault never reaches the producer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kx {

template <typename T>
class Broadcast {
    struct State {
        std::map<int, std::function<void(const T&)>> listeners;
        int nextId = 1;
        bool closed = false;
    };

public:
    // Keeps one listener registered until reset or destroyed.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                reset();
                m_state = std::exchange(other.m_state, {});
                m_id = std::exchange(other.m_id, 0);
            }
            return *this;
        }
        ~Subscription() { reset(); }

        void reset() {
            if (auto state = m_state.lock())
                state->listeners.erase(m_id);
            m_state.reset();
        }
        bool active() const {
            auto state = m_state.lock();
            return state && !state->closed && state->listeners.count(m_id) > 0;
        }

    private:
        friend class Broadcast;
        Subscription(std::weak_ptr<State> state, int id) : m_state(std::move(state)), m_id(id) {}
        std::weak_ptr<State> m_state;
        int m_id = 0;
    };

    Broadcast() = default;
    Broadcast(const Broadcast&) = delete;
    Broadcast& operator=(const Broadcast&) = delete;

    [[nodiscard]] Subscription listen(std::function<void(const T&)> listener) {
        if (m_state->closed)
            return {};
        const int id = m_state->nextId++;
        m_state->listeners.emplace(id, std::move(listener));
        return Subscription(m_state, id);
    }

    void add(const T& value) {
        // A listener may add or drop others meanwhile: call those present now and still there.
        std::shared_ptr<State> state = m_state;
        std::vector<int> ids;
        for (const auto& entry : state->listeners)
            ids.push_back(entry.first);
        for (int id : ids) {
            if (state->closed)
                return;
            auto it = state->listeners.find(id);
            if (it == state->listeners.end())
                continue;
            auto listener = it->second;
            try {
                listener(value);
            } catch (...) {
            }
        }
    }

    void close() {
        m_state->closed = true;
        m_state->listeners.clear();
    }
    bool isClosed() const { return m_state->closed; }
    int listenerCount() const { return int(m_state->listeners.size()); }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace kx
