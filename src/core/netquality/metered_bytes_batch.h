// Counted bytes waiting to go to the month store, handed over in batches. Flushes queue
// up one behind the other, so one addition of a meter runs at a time and in order.
#pragma once

#include "core/netquality/monthly_data_usage.h"
#include "platform/async/completion.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>

namespace kx {

class MeteredBytesBatch {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr qint64 flushIntervalMs = 30'000;

    // The last flush time starts at creation.
    MeteredBytesBatch(std::shared_ptr<MonthlyDataUsage> store, qint64 threshold, Clock clock);

    void addPending(qint64 bytes);
    qint64 pending() const { return m_state->pending; }
    // The threshold is reached, or the interval has passed since the last flush.
    bool due() const;

    // Queues a step behind the earlier ones; completes when it has run. A step takes the
    // bytes pending when it starts; a failed addition puts them back for the next flush
    // and goes no further.
    QCoro::Task<> flush();

private:
    struct State {
        std::shared_ptr<MonthlyDataUsage> store;
        Clock clock;
        qint64 pending = 0;
        QDateTime lastFlush;
        TurnQueue chain;
    };
    static QCoro::Task<> runStep(std::shared_ptr<State> state, std::shared_ptr<Completion> previous,
                                 TurnQueue::Turn turn);

    qint64 m_threshold;
    std::shared_ptr<State> m_state;
};

}  // namespace kx
