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
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
    std::exception_ptr failure;
    auto runner = [](QCoro::Task<T> inner, bool& finished, auto& out, std::exception_ptr& error) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                out = 0;
            } else {
                out.emplace(co_await inner);
            }
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto driver = runner(std::move(task), done, result, failure);
    if (!runUntil([&] { return done; }, timeoutMs))
        throw std::runtime_error("task did not finish in time");
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// A folder under the build tree for files tests leave for people to look at.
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
