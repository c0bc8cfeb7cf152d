// Runs asynchronous sections one after another: a section begins only when every
// section that asked before it has ended. For read-modify-write sequences that await
// in between (all on the UI loop, so no lock is involved).
//
//   auto turn = co_await queue.acquire();
//   ... read, change, write ...
//   // the next section begins once `turn` is gone
#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>

namespace kx {

// Copies share one queue.
class SerialQueue {
    struct State {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiting;
    };

public:
    // Holding a turn is holding the queue; the turn hands it on when destroyed.
    class Turn {
    public:
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        ~Turn();

    private:
        friend class SerialQueue;
        explicit Turn(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        void release();

        std::shared_ptr<State> m_state;
    };

    // Completes when every earlier turn has ended. The queue's state lives on in the
    // turns and the waiting sections, so the queue object itself may go first.
    QCoro::Task<Turn> acquire() const;

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace kx
