// What the benchmarks read of the process and the machine: a size line of
// /proc/self/status and the load average (the machine may be shared: figures mean little
// without it).
#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdio>

namespace kxbench {

// A size line of /proc/self/status ("VmRSS:", "VmHWM:"), in MiB; 0 when unreadable.
inline double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double residentMiB() {
    return statusMiB("VmRSS:");
}

inline void printLoad() {
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average: %s\n", load.readLine().trimmed().constData());
}

}  // namespace kxbench
