/*
 * Runs a stored action when a one-second countdown ends, or earlier on request. A set m_action is
 * the pending state itself: start fills it, and playing, cancelling or disposing empties it and
 * drops the timer. Once disposed, it ignores start and emits nothing.
 */
#include "services/player/up_next_controller.h"

#include "core/player/session_clock.h"

#include <chrono>

namespace kx {

UpNextController::UpNextController(std::shared_ptr<SessionClock> clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {}

UpNextController::~UpNextController() {
    dispose();
}

QString UpNextController::textFor(const QString& title, int seconds) {
    return QStringLiteral("Tập kế: ") + title + QStringLiteral(" sau ") + QString::number(seconds) +
           QStringLiteral(" giây");
}

void UpNextController::start(std::function<void()> action, const QString& nextTitle) {
    if (m_disposed)
        return;
    m_timer.reset();
    m_title = nextTitle;
    m_action = std::move(action);
    m_secondsLeft = countdownSeconds;
    m_timer = m_clock->periodic(std::chrono::seconds(1), [this] { tick(); });
    emit changed();
}

void UpNextController::tick() {
    // Ticks show 4, 3, 2 and 1, and the fifth one plays, so 0 is never shown.
    if (m_secondsLeft <= 1) {
        playNow();
        return;
    }
    --m_secondsLeft;
    emit changed();
}

void UpNextController::playNow() {
    if (!m_action)
        return;
    // The action is moved out and the state cleared before it runs: an action that calls start
    // would otherwise have its new countdown wiped by stop.
    std::function<void()> action = std::move(m_action);
    stop();
    action();
}

bool UpNextController::handleKey(int key, bool routeOnTop) {
    if (!m_action || !routeOnTop)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        playNow();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancel();
        return true;
    }
    return false;
}

void UpNextController::cancel() {
    if (m_action)
        stop();
}

void UpNextController::stop() {
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    // The title and the seconds keep their last values; only the action tells whether anything is
    // pending.
    m_action = nullptr;
    if (!m_disposed)
        emit changed();
}

void UpNextController::dispose() {
    m_disposed = true;
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    m_action = nullptr;
}

}  // namespace kx
