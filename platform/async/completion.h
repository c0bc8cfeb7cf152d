// A one-shot completion signal that coroutines can await: every waiter resumes once it
// is completed, on a later turn of the event loop (never inside complete() itself, so a
// long line of waiters does not nest stacks). Awaiting a completed one does not suspend.
#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace kx {

class Completion {
public:
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;

    static std::shared_ptr<Completion> make() { return std::make_shared<Completion>(); }
    static std::shared_ptr<Completion> completed();

    bool isCompleted() const { return m_completed; }
    void complete();

    auto operator co_await() noexcept {
        struct Awaiter {
            Completion& completion;
            bool await_ready() const noexcept { return completion.m_completed; }
            void await_suspend(std::coroutine_handle<> handle) { completion.m_waiters.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool m_completed = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// A first-in, first-out line of turns: each turn starts once the turn before it ended.
// Holding a Turn object is holding the turn; destroying it lets the next one in.
class TurnQueue {
public:
    class Turn {
    public:
        explicit Turn(std::shared_ptr<Completion> mine) : m_mine(std::move(mine)) {}
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_mine)
                m_mine->complete();
        }

    private:
        std::shared_ptr<Completion> m_mine;
    };

    // Takes a place in the line; await `previous` before acting, keep `turn` until done.
    struct Place {
        std::shared_ptr<Completion> previous;
        Turn turn;
    };
    Place enter() {
        auto mine = Completion::make();
        std::shared_ptr<Completion> previous = std::exchange(m_tail, mine);
        return {std::move(previous), Turn(std::move(mine))};
    }

private:
    std::shared_ptr<Completion> m_tail = Completion::completed();
};

// A task that ends once `completion` is completed, holding it meanwhile: for spawn().
QCoro::Task<> completionOf(std::shared_ptr<Completion> completion);

}  // namespace kx
