// Where the resident memory of the process lies: /proc/self/smaps summed by kind of
// mapping (the main heap, other anonymous memory such as malloc's thread arenas and
// libraries' own buffers, shared memory, each library's pages), and malloc's own view of
// the heap (in use, free but held). Two snapshots subtracted show where growth went.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QMap>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kxbench {

struct MemoryMap {
    QMap<QString, double> residentKiB;  // by kind of mapping
    double mallocInUseKiB = 0;          // handed out by malloc, not yet freed
    double mallocFreeKiB = 0;           // freed, still held by malloc
};

// The kind of one smaps mapping from its name: "[heap]", "[anon]", "[stack]", "shm",
// else the file's base name.
inline QString mappingKind(const QByteArray& name) {
    if (name.isEmpty())
        return QStringLiteral("[anon]");
    if (name.startsWith("[stack"))
        return QStringLiteral("[stack]");
    if (name.startsWith('['))
        return QString::fromLatin1(name);
    if (name.startsWith("/SYSV") || name.startsWith("/dev/shm") || name.startsWith("/memfd:"))
        return QStringLiteral("shm");
    return QString::fromLatin1(name.mid(name.lastIndexOf('/') + 1));
}

inline MemoryMap memoryMap() {
    MemoryMap map;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (smaps.open(QIODevice::ReadOnly)) {
        QString kind;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            // A mapping's first line: "start-end perms offset dev inode [name]"; the
            // lines of its figures start with "Name:".
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (!fields.at(0).endsWith(':') && fields.at(0).contains('-')) {
                kind = mappingKind(fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray());
                continue;
            }
            if (line.startsWith("Rss:"))
                map.residentKiB[kind] += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    const struct mallinfo2 info = mallinfo2();
    map.mallocInUseKiB = double(info.uordblks + info.hblkhd) / 1024.0;
    map.mallocFreeKiB = double(info.fordblks) / 1024.0;
    return map;
}

// The kinds whose resident size changed most from `before` to `after` (at least 1 MiB),
// and malloc's figures.
inline void printMemoryGrowth(const MemoryMap& before, const MemoryMap& after, int top = 12) {
    std::vector<std::pair<double, QString>> changes;
    QMap<QString, double> all = before.residentKiB;
    for (auto it = after.residentKiB.cbegin(); it != after.residentKiB.cend(); ++it)
        all.insert(it.key(), 0);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const double change = after.residentKiB.value(it.key()) - before.residentKiB.value(it.key());
        if (std::abs(change) >= 1024)
            changes.emplace_back(change, it.key());
    }
    std::sort(changes.begin(), changes.end(),
              [](const auto& a, const auto& b) { return std::abs(a.first) > std::abs(b.first); });
    std::printf("resident growth by mapping (MiB):");
    for (int i = 0; i < int(changes.size()) && i < top; ++i)
        std::printf(" %s %+.1f;", qPrintable(changes[i].second), changes[i].first / 1024.0);
    std::printf("\nmalloc: in use %.1f -> %.1f MiB, freed but held %.1f -> %.1f MiB\n", before.mallocInUseKiB / 1024.0,
                after.mallocInUseKiB / 1024.0, before.mallocFreeKiB / 1024.0, after.mallocFreeKiB / 1024.0);
}

// malloc's arenas as malloc_info tells: the main one (the UI thread's, in [heap]) and the
// largest others (each thread that allocates gets one), each as "#nr system/free MiB",
// and the large blocks in mappings of their own. Shows which arena holds freed memory.
inline QString arenaSummary(int largest = 3) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return {};
    malloc_info(0, out);
    std::fclose(out);
    const QString xml = QString::fromLatin1(text, qsizetype(size));
    std::free(text);
    struct Arena {
        int nr;
        double systemMiB;
        double freeMiB;
    };
    std::vector<Arena> arenas;
    static const QRegularExpression heapPattern(QStringLiteral("<heap nr=\"(\\d+)\">(.*?)</heap>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression freePattern(QStringLiteral("<total type=\"(?:fast|rest)\" count=\"\\d+\" size=\"(\\d+)\"/>"));
    static const QRegularExpression systemPattern(QStringLiteral("<system type=\"current\" size=\"(\\d+)\"/>"));
    for (auto heaps = heapPattern.globalMatch(xml); heaps.hasNext();) {
        const QRegularExpressionMatch heap = heaps.next();
        const QString body = heap.captured(2);
        Arena arena{heap.captured(1).toInt(), systemPattern.match(body).captured(1).toDouble() / 1048576.0, 0};
        for (auto frees = freePattern.globalMatch(body); frees.hasNext();)
            arena.freeMiB += frees.next().captured(1).toDouble() / 1048576.0;
        arenas.push_back(arena);
    }
    if (arenas.empty())
        return {};
    std::sort(arenas.begin() + 1, arenas.end(), [](const Arena& a, const Arena& b) { return a.systemMiB > b.systemMiB; });
    QString summary = QStringLiteral("arenas (system/free MiB): main %1/%2")
                          .arg(arenas.front().systemMiB, 0, 'f', 1)
                          .arg(arenas.front().freeMiB, 0, 'f', 1);
    for (int i = 1; i <= largest && i < int(arenas.size()); ++i)
        summary += QStringLiteral(", #%1 %2/%3").arg(arenas[i].nr).arg(arenas[i].systemMiB, 0, 'f', 1).arg(arenas[i].freeMiB, 0, 'f', 1);
    static const QRegularExpression mmapPattern(QStringLiteral("<total type=\"mmap\" count=\"(\\d+)\" size=\"(\\d+)\"/>"));
    const QRegularExpressionMatch mapped = mmapPattern.match(xml);
    summary += QStringLiteral("; %1 in %2 own mappings").arg(mapped.captured(2).toDouble() / 1048576.0, 0, 'f', 1).arg(mapped.captured(1));
    return summary;
}

}  // namespace kxbench
