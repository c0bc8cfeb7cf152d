// A task that runs once and that any number of callers await: each gets the same value
// (a copy) or the same failure. It starts at once and runs to its end even when nobody
// awaits it any more. UI thread only.
//
//   auto flight = std::make_shared<SharedTask<Config>>(repository->fetch());
//   Config a = co_await flight->result();   // elsewhere: the same outcome
#pragma once

#include "platform/async/completion.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

template <typename T>
class SharedTask {
public:
    explicit SharedTask(QCoro::Task<T> task) : m_state(std::make_shared<State>()) {
        std::shared_ptr<State> state = m_state;
        spawn(
            std::move(task),
            [state](T value) {
                state->value = std::move(value);
                state->finish();
            },
            [state](std::exception_ptr error) {
                state->error = std::move(error);
                state->finish();
            });
    }
    SharedTask(const SharedTask&) = delete;
    SharedTask& operator=(const SharedTask&) = delete;

    bool isDone() const { return m_state->done.isCompleted(); }

    // Runs once the task ended, right then (before any awaiting caller resumes), or at
    // once when it already has. The callback must not throw.
    void onDone(std::function<void()> callback) {
        if (isDone())
            callback();
        else
            m_state->callbacks.push_back(std::move(callback));
    }

    // The task's outcome; awaiting callers resume on a later turn of the event loop.
    QCoro::Task<T> result() const {
        std::shared_ptr<State> state = m_state;
        co_await state->done;
        if (state->error)
            std::rethrow_exception(state->error);
        T copy = *state->value;
        co_return copy;
    }

private:
    struct State {
        Completion done;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::function<void()>> callbacks;

        void finish() {
            done.complete();
            std::vector<std::function<void()>> pending = std::move(callbacks);
            callbacks.clear();
            for (auto& callback : pending)
                callback();
        }
    };
    std::shared_ptr<State> m_state;
};

}  // namespace kx
