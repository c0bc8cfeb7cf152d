/*
 * Passes new statistics samples to a quality tracker and reports changes of level. Until follow
 * has made a tracker, add gives none.
 */
#include "services/player/win_network_watch.h"

namespace kx {

void WinNetworkWatch::follow(const QString& episodeKey, double bitrateKbps) {
    if (m_tracker && m_key == episodeKey) {
        // A new bitrate for the same episode keeps the tracker and its reading.
        if (m_tracker->bitrateKbps() != bitrateKbps)
            m_tracker->setBitrate(bitrateKbps);
        return;
    }
    m_key = episodeKey;
    m_tracker = std::make_unique<NetworkQualityTracker>(bitrateKbps);
    m_lastStats.reset();
    m_reading.reset();
}

std::optional<bool> WinNetworkWatch::add(const std::optional<PlayerStats>& stats, const QDateTime& time) {
    if (!m_tracker || !stats || stats == m_lastStats)
        return std::nullopt;
    m_lastStats = stats;
    const bool hadReading = m_reading.has_value();
    // Green only fills in here: hadReading makes the first reading count as new even when it is
    // green.
    const NetLevel before = m_reading ? m_reading->level : NetLevel::green;
    m_reading = m_tracker->add(*stats, time);
    return !hadReading || before != m_reading->level;
}

}  // namespace kx
