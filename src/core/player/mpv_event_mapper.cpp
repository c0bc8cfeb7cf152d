#include "core/player/mpv_event_mapper.h"

#include "core/player/mpv_message_rules.h"

namespace kx {

void MpvEventMapper::reset(double startSec) {
    m_started = m_playing = m_buffering = m_completed = false;
    m_errorReported = false;
    m_positionSec = startSec;
    m_durationSec = 0;
    m_lastState.reset();
    compute();
}

void MpvEventMapper::onPlaying(bool playing) {
    m_playing = playing;
    compute();
}

void MpvEventMapper::onCompleted(bool completed) {
    m_completed = completed;
    compute();
}

void MpvEventMapper::onBuffering(bool buffering) {
    m_buffering = buffering;
    compute();
}

void MpvEventMapper::onPosition(double seconds) {
    m_positionSec = seconds;
    if (seconds > 0)
        m_started = true;
    compute();
}

void MpvEventMapper::onDuration(double seconds) {
    m_durationSec = seconds;
    if (seconds > 0)
        m_started = true;
    compute();
}

void MpvEventMapper::onLog(const QString& level, const QString& text) {
    if (level == QStringLiteral("error") || level == QStringLiteral("warn") || level == QStringLiteral("fatal"))
        onError(text);
}

void MpvEventMapper::onError(const QString& text) {
    if (m_errorReported)
        return;
    if (std::optional<PlayerError> error = classifyMpvMessage(text)) {
        m_errorReported = true;
        m_emit(*error);
    }
}

void MpvEventMapper::tick() {
    if (m_started)
        m_emit(PlayerPosition{m_positionSec, m_durationSec});
}

void MpvEventMapper::compute() {
    PlayerState state = PlayerState::opening;
    if (m_completed)
        state = PlayerState::ended;
    else if (m_started)
        state = m_buffering ? PlayerState::buffering : m_playing ? PlayerState::playing : PlayerState::paused;
    if (m_lastState == state)
        return;
    m_lastState = state;
    m_emit(PlayerStateChanged{state});
}

}  // namespace kx
