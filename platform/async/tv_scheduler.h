// The clock and timers of the TV screens, behind one small interface so that tests can
// put a fake clock in its place. Callbacks run on the UI event loop, never synchronously
// from `after`, even for a zero delay.
#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace kx {

// One scheduled callback. Cancelling it after it ran, or twice, does nothing. Dropping
// the handle cancels it too, so a callback never outlives the owner that keeps it.
class TvTask {
public:
    virtual ~TvTask() = default;
    virtual void cancel() = 0;
};

class TvScheduler {
public:
    virtual ~TvScheduler() = default;

    // The current local wall-clock time.
    virtual QDateTime now() const = 0;
    // Runs `callback` once after `delay`, unless the task is cancelled or dropped first.
    [[nodiscard]] virtual std::unique_ptr<TvTask> after(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

// The wall-clock scheduler: the system clock and one-shot timers of the UI event loop.
// It holds no state; every user shares `shared()`.
class RealTvScheduler final : public TvScheduler {
public:
    static const std::shared_ptr<RealTvScheduler>& shared();

    QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<TvTask> after(std::chrono::milliseconds delay,
                                                std::function<void()> callback) override;
};

}  // namespace kx
