// The session's short memory of stalls and waiting, from which the mirror switcher's
// stall rule reads. Times are milliseconds of the session clock.
#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace kx {

class MirrorStallWindow {
public:
    static constexpr qint64 windowMs = 180000;

    // One player statistics sample: the total stall count and total waiting time so far.
    void add(qint64 nowMs, int stallCount, qint64 waitMs);
    // Stalls seen in the last 3 minutes.
    int stallsWithin(qint64 nowMs) const;
    // How long the current wait has lasted.
    qint64 currentWaitMs() const { return m_currentWaitMs; }
    void reset();

private:
    QList<qint64> m_stallTimesMs;
    std::optional<int> m_lastStallCount;
    std::optional<qint64> m_lastWaitMs;
    std::optional<qint64> m_waitStartMs;
    qint64 m_currentWaitMs = 0;
};

}  // namespace kx
