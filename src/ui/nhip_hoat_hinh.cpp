/*
 * Turns clock readings into a repeating phase: each timer tick takes the time run so far modulo
 * the period. The time comes from the clock and not from counting ticks, so late ticks do not slow
 * the animation. chay notes a start reading and dung banks the span since then, so pauses add
 * nothing.
 */
#include "ui/nhip_hoat_hinh.h"

#include <memory>

namespace kx {

namespace {

NhipHoatHinh::Clock steadyClock() {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->nsecsElapsed() / 1000; };
}

}  // namespace

NhipHoatHinh::NhipHoatHinh(std::chrono::milliseconds period, QObject* parent)
    : NhipHoatHinh(period, steadyClock(), parent) {}

NhipHoatHinh::NhipHoatHinh(std::chrono::milliseconds period, Clock clock, QObject* parent)
    : QObject(parent), m_period(period), m_clock(std::move(clock)) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickInterval);
    connect(&m_timer, &QTimer::timeout, this, &NhipHoatHinh::tick);
}

qint64 NhipHoatHinh::elapsedMicroseconds() const {
    return m_banked + (isRunning() ? m_clock() - m_startedAt : 0);
}

void NhipHoatHinh::chay() {
    if (isRunning())
        return;
    m_startedAt = m_clock();
    m_timer.start();
    emit runningChanged();
}

void NhipHoatHinh::dung() {
    if (!isRunning())
        return;
    m_banked += m_clock() - m_startedAt;
    m_timer.stop();
    emit runningChanged();
}

void NhipHoatHinh::tick() {
    const qint64 periodUs = std::chrono::duration_cast<std::chrono::microseconds>(m_period).count();
    // A zero period would divide by zero in the remainder below.
    if (periodUs <= 0)
        return;
    // With a period of 1000 ms and 2250000 us run, the remainder is 250000 and the phase 0.25.
    const qreal next = qreal(elapsedMicroseconds() % periodUs) / qreal(periodUs);
    if (next == m_phase)
        return;
    m_phase = next;
    emit phaseChanged();
}

}  // namespace kx
