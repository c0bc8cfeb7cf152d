// The longest gap between two ticks of a 5 ms timer on this thread's event loop while the
// probe lives: how long the loop was held by the work it ran meanwhile. On a loaded
// machine a gap also holds the time the thread waited for a core, so the probe keeps
// the thread's own CPU time of its busiest gap too: that part is the work's alone.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace kxbench {

class LoopStallProbe {
public:
    LoopStallProbe() {
        QObject::connect(&m_probe, &QTimer::timeout, [this] {
            const qint64 cpuNs = threadCpuNs();
            m_longestMs = std::max(m_longestMs, m_tick.restart());
            m_longestBusyMs = std::max(m_longestBusyMs, (cpuNs - m_cpuNs) / 1000000);
            m_cpuNs = cpuNs;
        });
        m_tick.start();
        m_cpuNs = threadCpuNs();
        m_probe.start(5);
    }
    void stop() { m_probe.stop(); }
    qint64 longestMs() const { return m_longestMs; }
    // The most CPU time this thread spent between two ticks.
    qint64 longestBusyMs() const { return m_longestBusyMs; }

private:
    static qint64 threadCpuNs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    QElapsedTimer m_tick;
    QTimer m_probe;
    qint64 m_longestMs = 0;
    qint64 m_longestBusyMs = 0;
    qint64 m_cpuNs = 0;
};

}  // namespace kxbench
