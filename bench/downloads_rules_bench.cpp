// What the downloads screens pay on every progress tick: the queue order, the finished
// groups, the stats and the current place's summary over the whole record list, at 1,000
// and 10,000 records. Prints a table; touches no disk.
#include "features/downloads/downloads_display.h"
#include "features/downloads/tv_download_plan.h"
#include "features/downloads/win_downloads_logic.h"

#include "bench_timing.h"

#include <QElapsedTimer>

#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// Builds record lists by formula from the record number, so each run of the program measures the
// same data, then times four passes over them. Record 1 is created 7919 s after the base time and
// record 13 only 2947 s after it, so the list is not in time order. Twenty consecutive records
// share a movie, with episode numbers 1 to 20 shuffled among them, and about half the records are
// completed. main reads one running clock between the passes and reports the total beside each
// part.
OfflineItem rulesBenchRecord(int n) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    // Three records in four lie under the internal place that main builds; 0, 4, 8 and so on lie
    // on the USB path, outside it.
    item.dirPath = (n % 4 ? QStringLiteral("/home/user/.local/share/korvanta/offline/")
                          : QStringLiteral("/media/usb/offline/")) +
                   item.episodeId;
    item.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + (n * 7919) % 100'000, Qt::UTC);
    static const OfflineStatus statuses[] = {OfflineStatus::completed, OfflineStatus::completed,
                                             OfflineStatus::completed, OfflineStatus::queued,
                                             OfflineStatus::paused,    OfflineStatus::failed};
    // 17 % 6 is 5, which would make this record failed; the exception gives the list exactly one
    // download in progress.
    item.status = n == 17 ? OfflineStatus::downloading : statuses[n % 6];
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u-123456"));
    item.meta.insert(QStringLiteral("movieId"), QStringLiteral("m-%1").arg(n / 20));
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung %1").arg(n / 20));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg((n * 13) % 20 + 1));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    // Positions run up to 1499, so some lie past the 1420.5 s duration: record 46 gets 1426.
    item.meta.insert(QStringLiteral("positionSec"), (n * 31) % 1500);
    item.sizeBytes = 734003200 + n;
    item.downloadedBytes = item.status == OfflineStatus::completed ? item.sizeBytes : 1234567;
    if (item.status == OfflineStatus::completed)
        item.completedAt = item.createdAt.addSecs(600);
    return item;
}

}  // namespace

int main() {
    // The cast has to come before the shift: 80 << 30 is 85,899,345,920, which does not fit a
    // 32-bit int.
    const StorageLocation place{QStringLiteral("internal"), StorageKind::internal, QStringLiteral("Bộ nhớ trong"),
                                QStringLiteral("/home/user/.local/share/korvanta/offline"), qint64(80) << 30};
    for (const int records : {1000, 10000}) {
        QList<OfflineItem> items;
        items.reserve(records);
        for (int i = 0; i < records; ++i)
            items.append(rulesBenchRecord(i));

        const int runs = records >= 10000 ? 30 : 200;
        // The whole rebuild, then each part alone.
        std::vector<double> total, sorting, grouping, stats, summary;
        qint64 checksum = 0;
        for (int run = 0; run < runs; ++run) {
            // One clock runs through all four passes and each part is the difference of two
            // readings: sorted at 900 µs and grouped at 1500 µs makes 600 µs of grouping. Work
            // added between two readings is charged to the later part.
            QElapsedTimer timer;
            timer.start();
            const QList<OfflineItem> queue = sortQueue(items);
            const qint64 afterSort = timer.nsecsElapsed();
            const QList<MovieGroup> groups = groupDone(items);
            const qint64 afterGroup = timer.nsecsElapsed();
            const win_downloads::DownloadStats counted = win_downloads::computeStats(items);
            const qint64 afterStats = timer.nsecsElapsed();
            const TvSpaceSummary placeSummary = tvSpaceSummary(items, place);
            const qint64 afterSummary = timer.nsecsElapsed();
            total.push_back(afterSummary / 1000.0);
            sorting.push_back(afterSort / 1000.0);
            grouping.push_back((afterGroup - afterSort) / 1000.0);
            stats.push_back((afterStats - afterGroup) / 1000.0);
            summary.push_back((afterSummary - afterStats) / 1000.0);
            // Taking a number from each result, and testing the sum at the end, keeps the compiler
            // from dropping calls whose results are otherwise unused.
            checksum += queue.size() + groups.size() + counted.count + placeSummary.episodesFit;
        }
        const auto row = [&](const char* what, const std::vector<double>& times) {
            char label[80];
            std::snprintf(label, sizeof label, "%s, %d records", what, records);
            kxbench::report(label, runs, kxbench::summarise(times));
        };
        row("sort+group+stats+summary", total);
        row("  sortQueue", sorting);
        row("  groupDone", grouping);
        row("  computeStats", stats);
        row("  tvSpaceSummary", summary);
        if (checksum == 0)
            return 1;
    }
    return 0;
}
