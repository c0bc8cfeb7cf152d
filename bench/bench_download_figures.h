// The figures of a download timed against curl and Qt's network stack alone on the same
// link, the longest stall of the download's event loop meanwhile, and the machine's load
// (on a shared machine the figures mean little without it).
#pragma once

#include "bench_loop_stall.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>

namespace kxbench {

struct DownloadFigures {
    const char* what;     // "download task"
    const char* outcome;  // "done", "outcome completed"
    double bytes = 0;
    double curlSec = 0;
    double qtSec = 0;  // 0 when the bare reading failed
    double ownSec = 0;
};

inline void printDownloadFigures(const DownloadFigures& f, const LoopStallProbe& probe) {
    const double mb = f.bytes / 1e6;
    const auto row = [](const QByteArray& label) { return (label + ':').leftJustified(44); };
    const QByteArray size = QByteArray::number(f.bytes / (1 << 30), 'g', 3) + " GiB";
    std::printf("%s%8.1f MB/s (%.2f s)\n", row("curl, " + size + " over loopback TLS").constData(), mb / f.curlSec,
                f.curlSec);
    std::printf("%s%8.1f MB/s (%.2f s)\n", row("Qt network stack alone, same link and CA").constData(),
                f.qtSec > 0 ? mb / f.qtSec : 0.0, f.qtSec);
    std::printf("%s%8.1f MB/s (%.2f s), %s\n", row(QByteArray(f.what) + ", same link and CA").constData(),
                mb / f.ownSec, f.ownSec, f.outcome);
    std::printf("%s%8.2f (target 0.90 or more)\n", row(QByteArray(f.what) + " rate / curl rate").constData(),
                f.curlSec / f.ownSec);
    std::printf("%s%8.2f\n", row(QByteArray(f.what) + " rate / Qt stack rate").constData(), f.qtSec / f.ownSec);
    std::printf("%s%5lld ms (its own work at most %lld ms; target 16)\n",
                row("longest event-loop stall meanwhile").constData(), probe.longestMs(), probe.longestBusyMs());
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("%s%s\n", row("load average afterwards").constData(), load.readLine().trimmed().constData());
}

}  // namespace kxbench
