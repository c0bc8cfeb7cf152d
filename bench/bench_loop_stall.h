// The longest gap between two ticks of a 5 ms timer on this thread's event loop while the
// probe lives: how long the loop was held by the work it ran meanwhile.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace kxbench {

class LoopStallProbe {
public:
    LoopStallProbe() {
        QObject::connect(&m_probe, &QTimer::timeout, [this] { m_longestMs = std::max(m_longestMs, m_tick.restart()); });
        m_tick.start();
        m_probe.start(5);
    }
    void stop() { m_probe.stop(); }
    qint64 longestMs() const { return m_longestMs; }

private:
    QElapsedTimer m_tick;
    QTimer m_probe;
    qint64 m_longestMs = 0;
};

}  // namespace kxbench
