/*
 * Turns the player's running totals into recent stall times and the length of the wait in
 * progress. Samples must come in time order, since each is compared with the one before.
 */
#include "core/player/mirror_stall_window.h"

namespace kx {

void MirrorStallWindow::add(qint64 nowMs, int stallCount, qint64 waitMs) {
    // The first sample only sets the baseline. A rise from 3 to 5 adds two stalls at this time; a
    // drop just sets a new baseline.
    if (m_lastStallCount && stallCount > *m_lastStallCount) {
        for (int i = *m_lastStallCount; i < stallCount; ++i)
            m_stallTimesMs.append(nowMs);
    }
    m_lastStallCount = stallCount;

    if (!m_lastWaitMs || *m_lastWaitMs >= waitMs) {
        // The total waiting time did not grow: no wait is going on.
        m_waitStartMs.reset();
        m_currentWaitMs = 0;
    } else {
        // Totals of 500, 900 and 1400 give waits of 0, 400 and 900.
        if (!m_waitStartMs)
            m_waitStartMs = m_lastWaitMs;
        m_currentWaitMs = waitMs - *m_waitStartMs;
    }
    m_lastWaitMs = waitMs;

    m_stallTimesMs.removeIf([nowMs](qint64 at) { return nowMs - at > windowMs; });
}

int MirrorStallWindow::stallsWithin(qint64 nowMs) const {
    int count = 0;
    for (qint64 at : m_stallTimesMs) {
        if (at <= nowMs && nowMs - at <= windowMs)
            ++count;
    }
    return count;
}

void MirrorStallWindow::reset() {
    m_stallTimesMs.clear();
    m_lastStallCount.reset();
    m_lastWaitMs.reset();
    m_waitStartMs.reset();
    m_currentWaitMs = 0;
}

}  // namespace kx
