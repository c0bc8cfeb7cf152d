#include "core/netquality/metered_bytes_batch.h"

#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"

namespace kx {

MeteredBytesBatch::MeteredBytesBatch(std::shared_ptr<MonthlyDataUsage> store, qint64 threshold, Clock clock)
    : m_threshold(threshold), m_state(std::make_shared<State>()) {
    m_state->store = std::move(store);
    m_state->clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
    m_state->lastFlush = m_state->clock();
}

void MeteredBytesBatch::addPending(qint64 bytes) {
    if (bytes > 0)
        m_state->pending += bytes;
}

bool MeteredBytesBatch::due() const {
    return m_state->pending >= m_threshold ||
           m_state->lastFlush.msecsTo(m_state->clock()) >= flushIntervalMs;
}

QCoro::Task<> MeteredBytesBatch::flush() {
    TurnQueue::Place place = m_state->chain.enter();
    return runStep(m_state, std::move(place.previous), std::move(place.turn));
}

QCoro::Task<> MeteredBytesBatch::runStep(std::shared_ptr<State> state, std::shared_ptr<Completion> previous,
                                         TurnQueue::Turn turn) {
    // A local, not the parameter, holds the turn: parameters live until the task object
    // goes, and the next step must not wait for that.
    const TurnQueue::Turn held = std::move(turn);
    co_await *previous;
    const qint64 taken = state->pending;
    if (taken == 0)
        co_return;
    state->pending = 0;
    state->lastFlush = state->clock();
    try {
        auto addition = state->store->add(taken);
        co_await std::move(addition);
    } catch (...) {
        state->pending += taken;
        logThrottled(QStringLiteral("metered.flush"),
                     QStringLiteral("Ghi dữ liệu tính phí lỗi: ") + describeException(std::current_exception()));
    }
}

}  // namespace kx
