// The animation pacer: a phase in [0, 1) that goes round once per period while the
// pacer runs, updated every 33 ms. Stopping pauses its clock instead of resetting it, so
// a restart carries on from the phase where it stopped.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kx {

class NhipHoatHinh : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    static constexpr std::chrono::milliseconds tickInterval{33};

    // A monotonic clock in microseconds; tests pass their own.
    using Clock = std::function<qint64()>;

    explicit NhipHoatHinh(std::chrono::milliseconds period, QObject* parent = nullptr);
    NhipHoatHinh(std::chrono::milliseconds period, Clock clock, QObject* parent = nullptr);

    std::chrono::milliseconds period() const { return m_period; }
    qreal phase() const { return m_phase; }
    bool isRunning() const { return m_timer.isActive(); }
    // Microseconds counted while running.
    qint64 elapsedMicroseconds() const;

    // Starts the clock and the 33 ms ticks; nothing when already running.
    void chay();
    // Stops the ticks and pauses the clock; the phase keeps its value.
    void dung();

signals:
    void phaseChanged();
    void runningChanged();

private:
    void tick();

    std::chrono::milliseconds m_period;
    Clock m_clock;
    QTimer m_timer;
    qint64 m_banked = 0;        // time run before the current start
    qint64 m_startedAt = 0;     // clock reading at the current start
    qreal m_phase = 0;
};

}  // namespace kx
