// Waiting for work for a limited time: the wait ends when the work ends or the limit
// passes, whichever is first, and never fails. The work keeps running after the limit;
// its result and failures are dropped.
#pragma once

#include "platform/async/completion.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <memory>

namespace kx {

template <typename T>
QCoro::Task<> awaitAtMost(QCoro::Task<T> work, std::chrono::milliseconds limit) {
    const std::shared_ptr<Completion> done = Completion::make();
    const auto finish = [done] {
        if (!done->isCompleted())
            done->complete();
    };
    if constexpr (std::is_void_v<T>)
        spawn(std::move(work), [finish] { finish(); }, [finish](const std::exception_ptr&) { finish(); });
    else
        spawn(std::move(work), [finish](const T&) { finish(); }, [finish](const std::exception_ptr&) { finish(); });
    if (!done->isCompleted())
        QTimer::singleShot(limit, Qt::PreciseTimer, finish);
    co_await *done;
}

}  // namespace kx
