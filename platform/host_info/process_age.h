// How long this process has run, read from the kernel: start-up timing of the app and of
// the bare window it is measured against both read it, and the bare window links nothing
// but Qt Quick, so this stays a header of its own with no library behind it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace kx {

// Milliseconds since this process began (to the kernel's clock tick); -1 when unknown.
inline double msSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 22 - 3;  // field 22, counted from field 3
    if (fields.size() <= startTimeField)
        return -1;
    const double startSec = fields.at(startTimeField).toDouble() / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSec) * 1000.0;
}

}  // namespace kx
