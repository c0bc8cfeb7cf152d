// CPU time a process has used, whole and per thread, from /proc/<pid>/stat and
// /proc/<pid>/task/*/stat (user + system), and the difference of two readings grouped by
// thread name ("llvmpipe-3" counts under "llvmpipe-*").
#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace kxbench {

struct ThreadCpu {
    QString name;
    double sec = 0;
};

struct ProcessCpu {
    double sec = 0;                   // the whole process, threads that ended included
    QHash<qint64, ThreadCpu> threads;  // by thread id
};

// The name and user + system seconds of one stat file; false when unreadable.
inline bool readStatCpu(const QString& path, QString* name, double* sec) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    // The name stands in parentheses and may hold spaces or parentheses itself.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the name: state (field 3) ... utime (14), stime (15).
    if (fields.size() < 13)
        return false;
    *name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    *sec = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    return true;
}

inline ProcessCpu readProcessCpu(qint64 pid) {
    ProcessCpu cpu;
    const QString base = QStringLiteral("/proc/%1").arg(pid);
    QString name;
    readStatCpu(base + QStringLiteral("/stat"), &name, &cpu.sec);
    const QStringList tids = QDir(base + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tid : tids) {
        ThreadCpu thread;
        if (readStatCpu(base + QStringLiteral("/task/") + tid + QStringLiteral("/stat"), &thread.name, &thread.sec))
            cpu.threads.insert(tid.toLongLong(), thread);
    }
    return cpu;
}

struct ThreadGroupCpu {
    QString name;
    int threads = 0;
    double sec = 0;
};

// What each group of threads used between `before` and `after`, the largest first.
inline QList<ThreadGroupCpu> threadCpuBetween(const ProcessCpu& before, const ProcessCpu& after) {
    static const QRegularExpression number(QStringLiteral("[0-9]+$"));
    QHash<QString, ThreadGroupCpu> groups;
    for (auto it = after.threads.cbegin(); it != after.threads.cend(); ++it) {
        const double used = it->sec - before.threads.value(it.key()).sec;
        QString key = it->name;
        key.replace(number, QStringLiteral("*"));
        ThreadGroupCpu& group = groups[key];
        group.name = key;
        ++group.threads;
        group.sec += used;
    }
    QList<ThreadGroupCpu> list = groups.values();
    std::sort(list.begin(), list.end(), [](const ThreadGroupCpu& a, const ThreadGroupCpu& b) { return a.sec > b.sec; });
    return list;
}

// One line per group that used at least `leastSec`, indented.
inline void printThreadCpu(const QList<ThreadGroupCpu>& groups, double leastSec = 0.1) {
    for (const ThreadGroupCpu& group : groups) {
        if (group.sec >= leastSec)
            std::printf("    %-24s %3d thread(s) %7.1f s\n", qPrintable(group.name), group.threads, group.sec);
    }
}

}  // namespace kxbench
