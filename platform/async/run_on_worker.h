// Runs blocking work (file reads and writes) on Qt's global thread pool; the caller
// awaits the future on the UI loop. The work must not touch UI-thread objects. Its
// exception, if any, is rethrown where the future is awaited.
#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

namespace kx {

// The same on the given pool (one that bounds how many such jobs run at once).
template <typename F>
auto runOnWorker(QThreadPool& pool, F work) -> QFuture<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

template <typename F>
auto runOnWorker(F work) -> QFuture<std::invoke_result_t<F>> {
    return runOnWorker(*QThreadPool::globalInstance(), std::move(work));
}

}  // namespace kx
