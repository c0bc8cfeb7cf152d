// The desktop player's network reading: one tracker per episode shown, fed each new
// sample of the engine's statistics.
#pragma once

#include "core/netquality/network_quality_tracker.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class WinNetworkWatch {
public:
    // The episode shown (a new one starts over, with no reading) and its bitrate.
    void follow(const QString& episodeKey, double bitrateKbps);
    // A sample: none when it is the last one again, else whether the level is new (the
    // first reading, or another level than before).
    std::optional<bool> add(const std::optional<PlayerStats>& stats, const QDateTime& time);
    const std::optional<NetQualityReading>& reading() const { return m_reading; }

private:
    std::unique_ptr<NetworkQualityTracker> m_tracker;
    std::optional<QString> m_key;
    std::optional<PlayerStats> m_lastStats;
    std::optional<NetQualityReading> m_reading;
};

}  // namespace kx
