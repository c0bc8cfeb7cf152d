// A TV scheduler on a clock that moves only when the test says so: `advance` runs the
// callbacks that fall due, in the order of their times (then of their scheduling), and
// moves `now` with them.
#pragma once

#include "platform/async/tv_scheduler.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <optional>

namespace kxtest {

class FakeTvScheduler final : public kx::TvScheduler {
public:
    explicit FakeTvScheduler(QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(20, 0)));

    QDateTime now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<kx::TvTask> after(std::chrono::milliseconds delay,
                                                    std::function<void()> callback) override;

    // Moves the clock on, running each callback due on the way at its own time
    // (callbacks scheduled meanwhile run too when they fall inside the step).
    void advance(std::chrono::milliseconds step);
    // Callbacks still waiting.
    int pending() const { return int(m_due->size()); }
    // How long until the first waiting callback falls due; none when nothing waits.
    std::optional<std::chrono::milliseconds> nextDelay() const;

    // (due time in ms after the start, order of scheduling) → callback.
    using DueMap = std::map<std::pair<qint64, quint64>, std::function<void()>>;

private:
    QDateTime m_start;
    QDateTime m_now;
    quint64 m_nextOrder = 0;
    std::shared_ptr<DueMap> m_due;  // shared with the tasks, which cancel by erasing
};

}  // namespace kxtest
