// Turns the libmpv player's inputs of one load into the engine's state, position and
// error events: a state goes out only when it changes, and one error per load.
#pragma once

#include "core/player/player_event.h"

#include <QString>

#include <functional>
#include <utility>
#include <optional>

namespace kx {

class MpvEventMapper {
public:
    explicit MpvEventMapper(std::function<void(const PlayerEvent&)> sink) : m_emit(std::move(sink)) {}

    // A new load from `startSec`; emits opening.
    void reset(double startSec);

    void onPlaying(bool playing);
    void onCompleted(bool completed);
    void onBuffering(bool buffering);
    void onPosition(double seconds);
    // A seek's target is the position from now on, without starting playback.
    void onSeek(double seconds) { m_positionSec = seconds; }
    void onDuration(double seconds);
    void onLog(const QString& level, const QString& text);
    void onError(const QString& text);
    // Once a second: the position, once playback has started.
    void tick();

    double positionSec() const { return m_positionSec; }
    double durationSec() const { return m_durationSec; }

private:
    void compute();

    std::function<void(const PlayerEvent&)> m_emit;
    bool m_started = false;
    bool m_playing = false;
    bool m_buffering = false;
    bool m_completed = false;
    bool m_errorReported = false;
    std::optional<PlayerState> m_lastState;
    double m_positionSec = 0;
    double m_durationSec = 0;
};

}  // namespace kx
