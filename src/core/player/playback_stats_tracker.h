// The numbers behind a desktop player's statistics: a smoothed network speed, the
// seconds buffered ahead, and the stalls with the time spent waiting in them. A wait
// that begins shortly after a seek is the seek's own and is not counted.
#pragma once

#include "core/player/player_event.h"

#include <chrono>
#include <optional>

namespace kx {

class PlaybackStatsTracker {
public:
    using Time = std::chrono::milliseconds;

    static constexpr Time seekGrace = std::chrono::seconds(3);

    // Waits count only after playback of the current source has begun.
    void onPlaybackStarted() { m_started = true; }
    void onBuffering(bool buffering, Time now);
    // Either value may be missing; a missing one leaves its number alone.
    void sample(std::optional<double> bufferedSec, std::optional<double> speedBytesPerSec);
    // The statistics at `now`, without the byte total.
    PlayerStats snapshot(Time now) const;
    // A new link or source of the same episode: playback starts again, a running wait is
    // dropped, the counters stay.
    void onSourceChanged();
    void setLastSeek(Time at) { m_lastSeek = at; }

private:
    double m_bitrateKbps = 0;
    double m_bufferedSec = 0;
    qint64 m_stallCount = 0;
    qint64 m_waitedMs = 0;
    bool m_started = false;
    std::optional<Time> m_lastSeek;
    std::optional<Time> m_bufferingSince;
    bool m_seekWait = false;
};

}  // namespace kx
