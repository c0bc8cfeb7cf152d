/*
 * Turns an engine's status and a periodic timer into the values a badge binds to. A status change
 * or a new source runs syncTimer, which keeps a timer only while the engine plays or a flash is
 * left; each tick then moves playing time, points and flash on. The points and the playing time
 * are kept through pauses and changes of source.
 */
#include "services/player/tu_luyen_bar_state.h"

#include "core/player/desktop_player_status.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "services/player/tu_luyen_rules.h"

#include <algorithm>
#include <chrono>

namespace kx {

TuLuyenBarState::TuLuyenBarState(std::shared_ptr<SessionClock> clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {}

TuLuyenBarState::~TuLuyenBarState() {
    QObject::disconnect(m_sourceConnection);
    if (m_timer)
        m_timer->cancel();
}

void TuLuyenBarState::setSource(DesktopPlayerEngine* engine) {
    if (m_source == engine)
        return;
    // The old engine's link is cut before the new one is made; otherwise both would drive this
    // state.
    QObject::disconnect(m_sourceConnection);
    m_source = engine;
    if (engine) {
        m_sourceConnection = connect(engine, &DesktopPlayerEngine::statusChanged, this, [this] {
            syncTimer();
            emit changed();
        });
    }
    // With no source a running flash still keeps the timer until it has faded.
    syncTimer();
    emit changed();
}

bool TuLuyenBarState::isPlaying() const {
    return m_source && m_source->status().state == PlayerState::playing;
}

void TuLuyenBarState::syncTimer() {
    const bool active = isPlaying() || m_flashLeftUs > 0;
    if (active && !m_timer) {
        m_timer = m_clock->periodic(std::chrono::milliseconds(tuLuyenTickUs / 1000), [this] { onTick(); });
    } else if (!active && m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
}

void TuLuyenBarState::onTick() {
    bool badgeChanged = false;
    const bool playing = isPlaying();
    if (playing) {
        // The rest below a minute is carried over, so a pause in mid-minute loses no counted tick.
        const TuLuyenStep step = tuLuyenAdvance(m_playingUs);
        m_playingUs = step.playingUs;
        if (step.gained > 0) {
            m_points += step.gained;
            m_lastGain = step.gained;
            m_flashLeftUs = tuLuyenFlashUs;
        }
        badgeChanged = true;
    }
    // A new flash loses its first tick at once: 1,200,000 becomes 1,000,000, so flashProgress is
    // first seen at about 0.17 and the flash is over five ticks later.
    if (m_flashLeftUs > 0) {
        m_flashLeftUs = std::max<qint64>(m_flashLeftUs - tuLuyenTickUs, 0);
        badgeChanged = true;
    }
    // When the flash ends after playing has stopped, no status change need follow, so the tick
    // stops the timer itself.
    if (!playing && m_flashLeftUs == 0 && m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
    if (badgeChanged)
        emit changed();
}

double TuLuyenBarState::flashProgress() const {
    return std::clamp(1.0 - static_cast<double>(m_flashLeftUs) / static_cast<double>(tuLuyenFlashUs), 0.0, 1.0);
}

double TuLuyenBarState::glow() const {
    // The reverse of flashProgress: with 600,000 of 1,200,000 left it gives 0.5.
    return m_flashLeftUs > 0 ? 1.0 - flashProgress() : 0.0;
}

double TuLuyenBarState::progress() const {
    return tuLuyenFraction(m_playingUs);
}

QString TuLuyenBarState::counterText() const {
    return tuLuyenCounterText(m_points, m_playingUs);
}

QString TuLuyenBarState::plusText() const {
    return QLatin1Char('+') + QString::number(m_lastGain) + QStringLiteral(" tu vi");
}

}  // namespace kx
