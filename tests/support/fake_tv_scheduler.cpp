/*
 * Keeps waiting callbacks in a map sorted by due time and then by scheduling order, so its first
 * entry is the next to run. The scheduler and its task handles share that map.
 */
#include "fake_tv_scheduler.h"

namespace kxtest {

namespace {

using DueMap = FakeTvScheduler::DueMap;

class FakeTvTask final : public kx::TvTask {
public:
    // The weak pointer lets a task outlive the scheduler; cancelling then does nothing.
    FakeTvTask(std::weak_ptr<DueMap> due, std::pair<qint64, quint64> key) : m_due(std::move(due)), m_key(key) {}
    ~FakeTvTask() override { cancel(); }
    void cancel() override {
        if (auto due = m_due.lock())
            due->erase(m_key);  // nothing when it already ran
    }

private:
    std::weak_ptr<DueMap> m_due;
    std::pair<qint64, quint64> m_key;
};

}  // namespace

FakeTvScheduler::FakeTvScheduler(QDateTime start)
    : m_start(start), m_now(start), m_due(std::make_shared<DueMap>()) {}

std::unique_ptr<kx::TvTask> FakeTvScheduler::after(std::chrono::milliseconds delay, std::function<void()> callback) {
    // A negative delay counts as zero. The growing order number keeps keys unique when two
    // callbacks fall due at the same millisecond.
    const std::pair<qint64, quint64> key(m_start.msecsTo(m_now) + std::max<qint64>(delay.count(), 0), m_nextOrder++);
    m_due->emplace(key, std::move(callback));
    return std::make_unique<FakeTvTask>(m_due, key);
}

std::optional<std::chrono::milliseconds> FakeTvScheduler::nextDelay() const {
    if (m_due->empty())
        return std::nullopt;
    return std::chrono::milliseconds(m_due->begin()->first.first - m_start.msecsTo(m_now));
}

void FakeTvScheduler::advance(std::chrono::milliseconds step) {
    const qint64 end = m_start.msecsTo(m_now) + step.count();
    // Looks at the map afresh each round: in a step of 100 ms, a callback due at 30 that schedules
    // another 50 ms later gets that one run at 80.
    while (!m_due->empty() && m_due->begin()->first.first <= end) {
        auto first = m_due->begin();
        m_now = m_start.addMSecs(first->first.first);
        // Taken out of the map before it runs, so the callback may schedule or cancel freely.
        std::function<void()> callback = std::move(first->second);
        m_due->erase(first);
        callback();
    }
    m_now = m_start.addMSecs(end);
}

}  // namespace kxtest
