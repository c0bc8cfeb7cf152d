// This process's resident size, for tests that check a large transfer stays out of memory.
#pragma once

#include <QByteArray>
#include <QFile>

namespace kxtest {

// VmRSS in bytes; 0 when unreadable.
inline qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

}  // namespace kxtest
