// What the download queue pays on every pump: OfflineStore::all over 1,000 records
// against 1,000 bare reads of the same rows, so the cost of the index read and the
// record decoding shows as a ratio. Prints a table; uses a temporary folder only.
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// Apart from createdAt, a record depends on n alone. The number is padded to six digits, so 7
// gives "ep000007", and distinct n give distinct ids, which the count checks in main rely on.
OfflineItem benchRecord(int n) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    item.dirPath = QStringLiteral("/home/user/.local/share/korvanta/offline/") + item.episodeId;
    item.createdAt = QDateTime::currentDateTimeUtc();
    // Multiples of 3 are queued: 334 of the 1,000 records, the other 666 completed.
    item.status = n % 3 ? OfflineStatus::completed : OfflineStatus::queued;
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u-123456"));
    // Integer division puts 20 episodes under one movie: n = 45 gives "m-2" and, below, episode
    // title number 6.
    item.meta.insert(QStringLiteral("movieId"), QStringLiteral("m-%1").arg(n / 20));
    item.meta.insert(QStringLiteral("movieAlias"), QStringLiteral("dau-pha-thuong-khung"));
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung"));
    item.meta.insert(QStringLiteral("poster"), QStringLiteral("https://cdn.example.test/posters/m.jpg"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg(n % 20 + 1));
    item.meta.insert(QStringLiteral("thumb"), QStringLiteral("https://cdn.example.test/thumbs/e.jpg"));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.meta.insert(QStringLiteral("variant"), QStringLiteral("1080p"));
    item.meta.insert(QStringLiteral("skipIntroSec"), 85);
    item.fileName = QStringLiteral("video.mkv");
    item.subtitleFileName = QStringLiteral("sub.ass");
    item.subtitleSha256 = QString(64, QLatin1Char('a'));
    item.sizeBytes = 734003200;
    // Reads the status and size set above, so it has to come after both.
    item.downloadedBytes = item.status == OfflineStatus::completed ? item.sizeBytes : 1234567;
    item.sha256 = QString(64, QLatin1Char('b'));
    return item;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // tmp is declared before db and store, so it is destroyed after them.
    auto db = AppDatabase::open({tmp.filePath(QStringLiteral("support")), {}});
    auto store = OfflineStore::create(db);
    constexpr int records = 1000;
    QStringList keys;
    for (int i = 0; i < records; ++i) {
        const OfflineItem item = benchRecord(i);
        QCoro::waitFor(store->put(item));
        // The keys for the bare reads; they must name the rows put wrote, or found falls short and
        // the run exits with 1.
        keys.append(OfflineStore::itemKey(item.id()));
    }
    // Also an untimed first pass, so no timed run is the first to read the records.
    if (QCoro::waitFor(store->all()).size() != records)
        return 1;

    constexpr int runs = 30;
    std::vector<double> allTimes;
    std::vector<double> bareTimes;
    // Both measurements alternate within a run, so a slow spell of the machine tends to touch
    // both.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<OfflineItem> all = QCoro::waitFor(store->all());
        // Nanoseconds to microseconds: 1,500,000 becomes 1500.
        allTimes.push_back(timer.nsecsElapsed() / 1000.0);

        timer.restart();
        int found = 0;
        // Each key has its own waitFor, so this time includes 1,000 waits against the single one
        // around all().
        for (const QString& key : keys)
            found += QCoro::waitFor(db->getValue(key)).has_value();
        bareTimes.push_back(timer.nsecsElapsed() / 1000.0);
        // Checked outside both timed stretches.
        if (all.size() != records || found != records)
            return 1;
    }
    const kxbench::Summary allSummary = kxbench::summarise(allTimes);
    const kxbench::Summary bareSummary = kxbench::summarise(bareTimes);
    kxbench::report("OfflineStore::all, 1,000 records", runs, allSummary);
    kxbench::report("1,000 bare getValue reads of the same rows", runs, bareSummary);
    // Above 1 means all() costs more than the bare reads: medians of 3000 and 2000 print 1.50.
    std::printf("ratio all / bare reads (median): %.2f\n", allSummary.median / bareSummary.median);
    store->dispose();
    db->close();
    return 0;
}
