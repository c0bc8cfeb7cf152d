// Helpers for tests that need the event loop: await a coroutine, or run the loop
// until a condition holds, each with a time limit.
#pragma once

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kxtest {

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns whether it held.
// The default is generous: a loaded two-core machine can take seconds for a first load.
bool runUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Runs the event loop for a while (lets queued work and timers run).
void runFor(int milliseconds);

// Awaits a task synchronously by running the event loop; rethrows its failure.
// Fails the test with std::runtime_error if it takes longer than `timeoutMs`.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 30000) {
    // Shared with the coroutine: a task that overruns the limit runs on after the throw
    // below, and its end must not write into this call's frame once it has gone.
    struct State {
        bool done = false;
        std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
        std::exception_ptr failure;
    };
    const auto state = std::make_shared<State>();
    auto runner = [](QCoro::Task<T> inner, std::shared_ptr<State> into) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                into->result = 0;
            } else {
                into->result.emplace(co_await inner);
            }
        } catch (...) {
            into->failure = std::current_exception();
        }
        into->done = true;
    };
    auto driver = runner(std::move(task), state);
    if (!runUntil([&] { return state->done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (state->failure)
        std::rethrow_exception(state->failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// A folder under the build tree for files tests leave for people to look at
// (KORVANTA_TEST_OUTPUT_DIR names another).
QString outputPath(const QString& fileName);

// Reads of a fixture's members for callbacks that may outlive the test: a request still in
// flight keeps its client, and so the client's address resolver, alive after the fixture
// is destroyed. A guarded read runs only while this (a fixture member) lives, and answers
// a default value after, instead of reading freed memory.
class FixtureLife {
public:
    template <typename Read>
    auto guard(Read read) const {
        using Value = std::invoke_result_t<Read&>;
        return [alive = std::weak_ptr<const int>(m_token), read = std::move(read)]() mutable -> Value {
            if (alive.expired())
                return Value();
            return read();
        };
    }

private:
    std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
};

}  // namespace kxtest
