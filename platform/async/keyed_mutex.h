// Serialises coroutines per key: one holder of a key at a time, the others wait in the
// order they asked. Lets an owner run a read, a change and a write of one value without
// another sequence slipping in between. UI thread only.
//
//   auto held = co_await m_locks.lock(key);   // released when `held` goes
#pragma once

#include <QHash>
#include <QString>

#include <coroutine>
#include <deque>
#include <memory>

namespace kx {

class KeyedMutex {
    struct State;

public:
    KeyedMutex();
    ~KeyedMutex();
    KeyedMutex(const KeyedMutex&) = delete;
    KeyedMutex& operator=(const KeyedMutex&) = delete;

    // Holds a key until destroyed (or moved from); then the next waiter gets it.
    class Guard {
    public:
        Guard() = default;
        Guard(Guard&& other) noexcept;
        Guard& operator=(Guard&& other) noexcept;
        ~Guard();
        void release();

    private:
        friend class KeyedMutex;
        Guard(std::shared_ptr<State> state, QString key) : m_state(std::move(state)), m_key(std::move(key)) {}
        std::shared_ptr<State> m_state;
        QString m_key;
    };

    class Awaiter {
    public:
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiting);
        Guard await_resume();

    private:
        friend class KeyedMutex;
        Awaiter(std::shared_ptr<State> state, QString key) : m_state(std::move(state)), m_key(std::move(key)) {}
        std::shared_ptr<State> m_state;
        QString m_key;
    };

    Awaiter lock(const QString& key) { return Awaiter(m_state, key); }
    // Whether anybody holds `key` now.
    bool isHeld(const QString& key) const;

private:
    struct State {
        // A key is present while held; its queue holds the coroutines waiting for it.
        QHash<QString, std::deque<std::coroutine_handle<>>> held;
        void unlock(const QString& key);
    };
    std::shared_ptr<State> m_state;
};

}  // namespace kx
