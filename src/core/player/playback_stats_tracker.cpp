/*
 * Turns buffering changes and speed samples into running totals that snapshot() reads without
 * changing them; callers pass the times in, so these must all come from one clock.
 */
#include "core/player/playback_stats_tracker.h"

namespace kx {

void PlaybackStatsTracker::onBuffering(bool buffering, Time now) {
    if (buffering) {
        // A repeated start keeps the first time, so the wait is measured from its beginning.
        if (!m_started || m_bufferingSince)
            return;
        m_bufferingSince = now;
        m_seekWait = m_lastSeek && now - *m_lastSeek <= seekGrace;
        if (!m_seekWait)
            ++m_stallCount;
        return;
    }
    if (m_bufferingSince && !m_seekWait)
        m_waitedMs += (now - *m_bufferingSince).count();
    m_bufferingSince.reset();
    m_seekWait = false;
}

void PlaybackStatsTracker::sample(std::optional<double> bufferedSec, std::optional<double> speedBytesPerSec) {
    if (bufferedSec)
        m_bufferedSec = *bufferedSec < 0 ? 0 : *bufferedSec;
    if (!speedBytesPerSec)
        return;
    const double kbps = *speedBytesPerSec * 8 / 1000;
    // The first speed is taken whole; after that, 1000 followed by 2000 gives 1400. A reading of
    // zero halves the estimate only while under 20 seconds are buffered.
    if (kbps > 0)
        m_bitrateKbps = m_bitrateKbps <= 0 ? kbps : 0.6 * m_bitrateKbps + 0.4 * kbps;
    else if (m_bufferedSec < 20)
        m_bitrateKbps /= 2;
}

PlayerStats PlaybackStatsTracker::snapshot(Time now) const {
    PlayerStats stats;
    stats.bitrateKbps = m_bitrateKbps;
    stats.bufferedSec = m_bufferedSec;
    stats.stallCount = m_stallCount;
    stats.waitMs = m_waitedMs;
    // Counts the open wait in the copy only; onBuffering(false) adds it to the total later, so it
    // is not counted twice.
    if (m_bufferingSince && !m_seekWait)
        stats.waitMs += (now - *m_bufferingSince).count();
    return stats;
}

void PlaybackStatsTracker::onSourceChanged() {
    m_started = false;
    m_bufferingSince.reset();
    m_seekWait = false;
}

}  // namespace kx
