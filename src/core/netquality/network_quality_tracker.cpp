#include "core/netquality/network_quality_tracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kx {

namespace {

NetLevel atLeastLevel(NetLevel current, NetLevel floor) {
    return std::max(current, floor);
}

}  // namespace

NetworkQualityTracker::NetworkQualityTracker(double bitrateKbps, NetQualityConfig config)
    : m_config(config), m_bitrateKbps(bitrateKbps) {}

void NetworkQualityTracker::setBitrate(double bitrateKbps) {
    m_bitrateKbps = bitrateKbps;
    m_samples.clear();
    m_streak = 0;
    m_pending.reset();
}

NetQualityReading NetworkQualityTracker::add(const PlayerStats& stats, const QDateTime& time) {
    if (m_lastStallCount && stats.stallCount > *m_lastStallCount) {
        for (qint64 i = *m_lastStallCount; i < stats.stallCount; ++i)
            m_stallTimes.push_back(time);
    }
    const bool waitGrew = m_lastWaitMs && stats.waitMs > *m_lastWaitMs;
    m_lastStallCount = stats.stallCount;
    m_lastWaitMs = stats.waitMs;
    while (!m_stallTimes.empty() && m_stallTimes.front().msecsTo(time) > m_config.stallMemoryMs)
        m_stallTimes.pop_front();

    m_samples.push_back(std::isfinite(stats.bitrateKbps) ? stats.bitrateKbps : 0.0);
    while (m_samples.size() > static_cast<size_t>(m_config.samples))
        m_samples.pop_front();
    const double throughput = std::accumulate(m_samples.begin(), m_samples.end(), 0.0) / m_samples.size();

    const NetLevel shown = applyHysteresis(rawLevel(time, waitGrew, stats.bufferedSec, throughput));
    if (shown == NetLevel::red) {
        if (!m_redSince)
            m_redSince = time;
    } else {
        m_redSince.reset();
    }
    const bool hint = (m_redSince && m_redSince->msecsTo(time) >= m_config.redHintAfterMs) ||
                      static_cast<int>(m_stallTimes.size()) >= m_config.hintStalls;
    return {shown, throughput, m_config.margin * m_bitrateKbps, stats.bufferedSec, stats.stallCount, hint};
}

NetLevel NetworkQualityTracker::rawLevel(const QDateTime& time, bool waitGrew, double bufferedSec,
                                         double throughputKbps) const {
    NetLevel level = waitGrew ? NetLevel::red : NetLevel::green;
    if (bufferedSec < m_config.lowBufferSec)
        level = NetLevel::red;
    else if (bufferedSec < m_config.comfortableBufferSec)
        level = atLeastLevel(level, NetLevel::orange);
    const bool recentStall = std::any_of(m_stallTimes.begin(), m_stallTimes.end(), [&](const QDateTime& stall) {
        return stall.msecsTo(time) <= m_config.stallWindowMs;
    });
    if (recentStall)
        level = atLeastLevel(level, NetLevel::orange);
    if (bufferedSec >= m_config.throughputIgnoredBufferSec || !(m_bitrateKbps > 0))
        return level;
    if (throughputKbps < m_bitrateKbps)
        return NetLevel::red;
    if (throughputKbps < m_config.margin * m_bitrateKbps)
        level = atLeastLevel(level, NetLevel::orange);
    return level;
}

NetLevel NetworkQualityTracker::applyHysteresis(NetLevel raw) {
    if (!m_shown) {
        m_shown = raw;
        return raw;
    }
    if (raw == *m_shown) {
        m_streak = 0;
        m_pending.reset();
        return *m_shown;
    }
    const bool worsening = raw > *m_shown;
    if (m_pending && ((*m_pending > *m_shown) != worsening)) {
        m_streak = 0;
        m_pending.reset();
    }
    ++m_streak;
    if (!m_pending)
        m_pending = raw;
    else
        m_pending = worsening ? std::min(*m_pending, raw) : std::max(*m_pending, raw);
    if (m_streak >= (worsening ? m_config.stepsToWorsen : m_config.stepsToImprove)) {
        m_shown = *m_pending;
        m_streak = 0;
        m_pending.reset();
    }
    return *m_shown;
}

}  // namespace kx
