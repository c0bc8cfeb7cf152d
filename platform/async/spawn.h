// Starting a coroutine from code that cannot await it (slots, timers, provider
// bodies). The result or the failure goes to a callback; nothing escapes to the
// event loop, since an exception there would end the program.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <type_traits>
#include <utility>

namespace kx {

template <typename T, typename OnValue, typename OnError>
void spawn(QCoro::Task<T> task, OnValue onValue, OnError onError) {
    // A captureless lambda: its parameters live in the coroutine frame.
    [](QCoro::Task<T> running, OnValue valueCallback, OnError errorCallback) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await running;
                valueCallback();
            } else {
                valueCallback(co_await running);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            try {
                errorCallback(failure);
            } catch (...) {
                // An error handler that fails has nowhere left to report to.
            }
        }
    }(std::move(task), std::move(onValue), std::move(onError));
}

// Fire and forget: failures are dropped (callers log them where it matters).
template <typename T>
void spawnDetached(QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        spawn(std::move(task), [] {}, [](std::exception_ptr) {});
    } else {
        spawn(std::move(task), [](auto&&) {}, [](std::exception_ptr) {});
    }
}

}  // namespace kx
