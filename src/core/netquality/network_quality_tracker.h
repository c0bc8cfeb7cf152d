// Turns the engine's periodic statistics into the network level shown to the viewer:
// fixed thresholds for each reading, then a hysteresis that keeps the badge from
// flickering.
#pragma once

#include "core/netquality/net_level.h"
#include "core/player/player_event.h"

#include <QDateTime>

#include <deque>
#include <optional>

namespace kx {

struct NetQualityConfig {
    double margin = 1.5;               // green needs this many times the bitrate
    double comfortableBufferSec = 30;  // below: at least orange
    double lowBufferSec = 10;          // below: red
    qint64 stallWindowMs = 120'000;    // a stall this recent: at least orange
    int samples = 3;                   // throughput is the mean of this many
    int stepsToWorsen = 2;
    int stepsToImprove = 3;
    qint64 redHintAfterMs = 10'000;
    int hintStalls = 2;
    qint64 stallMemoryMs = 300'000;
    double throughputIgnoredBufferSec = 60;  // from here the throughput does not count
};

struct NetQualityReading {
    NetLevel level = NetLevel::green;
    double throughputKbps = 0;
    double needKbps = 0;
    double bufferedSec = 0;
    qint64 stalls = 0;
    bool hint = false;
    bool operator==(const NetQualityReading&) const = default;
};

class NetworkQualityTracker {
public:
    explicit NetworkQualityTracker(double bitrateKbps, NetQualityConfig config = {});

    NetQualityReading add(const PlayerStats& stats, const QDateTime& time);
    // A new variant: the throughput is measured again; the shown level, the red time and
    // the stalls stay.
    void setBitrate(double bitrateKbps);

    double bitrateKbps() const { return m_bitrateKbps; }

private:
    NetLevel rawLevel(const QDateTime& time, bool waitGrew, double bufferedSec, double throughputKbps) const;
    NetLevel applyHysteresis(NetLevel raw);

    NetQualityConfig m_config;
    double m_bitrateKbps;
    std::deque<double> m_samples;
    std::deque<QDateTime> m_stallTimes;
    std::optional<qint64> m_lastStallCount;
    std::optional<qint64> m_lastWaitMs;
    std::optional<NetLevel> m_shown;
    int m_streak = 0;
    std::optional<NetLevel> m_pending;
    std::optional<QDateTime> m_redSince;
};

}  // namespace kx
