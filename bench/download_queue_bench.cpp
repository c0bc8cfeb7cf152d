// What one pump pass of the download queue costs over 1,000 records, against
// OfflineStore::all alone (the read every pass makes): with nothing queued, and with one
// queued record last in the queue (the pass then starts its task). Prints a table and
// the ratios; uses a temporary folder only.
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "platform/async/completion.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace kx;

namespace {

// The number is padded to six digits, so 42 becomes ep000042 and sorting by text gives the same
// order as sorting by number. The source is the same for all records, so the episode alone tells
// them apart.
OfflineItem queueBenchRecord(int n, OfflineStatus status) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    item.dirPath = QStringLiteral("/home/user/.local/share/korvanta/offline/") + item.episodeId;
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.status = status;
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u-123456"));
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg(n % 20 + 1));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.fileName = QStringLiteral("video.mkv");
    item.sizeBytes = 734003200;
    // A completed record has all its bytes, in line with its status. The other states get a
    // partial count.
    item.downloadedBytes = status == OfflineStatus::completed ? item.sizeBytes : 1234567;
    item.sha256 = QString(64, QLatin1Char('b'));
    return item;
}

// Runs until stopped; writes nothing.
class QueueBenchTask final : public QueueDownloadTask {
public:
    QCoro::Task<DownloadOutcome> run() override {
        // The coroutine holds its own reference to the completion, so what it waits on stays alive
        // while it is suspended, even if the task lets go of its member.
        std::shared_ptr<Completion> stopped = m_stopped;
        co_await *stopped;
        co_return DownloadOutcome::stopped;
    }
    void stop() override {
        // Stopping twice is harmless: the completion is completed only the first time.
        if (!m_stopped->isCompleted())
            m_stopped->complete();
    }
    QCoro::Task<bool> refreshSubtitle() override { co_return false; }

private:
    // It is completed once and never reset, so a task object serves for one run. The factory in
    // main therefore makes a new one for each start.
    std::shared_ptr<Completion> m_stopped = Completion::make();
};

class QueueBenchWifi final : public NetworkKindProvider {
public:
    QCoro::Task<NetworkKind> current() override { co_return NetworkKind::wifi; }
    // Offers no source of changes, as the network stays wifi for the whole bench.
    std::unique_ptr<NetworkKindChanges> changes() override { return nullptr; }
};

// Pump passes, each the release after a hold (the hold, untimed, stops a started run).
kxbench::Summary timePumpPasses(DownloadQueue& queue, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // Holding comes before the timer starts, so stopping the task of the previous pass is not
        // counted.
        QCoro::waitFor(queue.hold());
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(queue.release());
        times.push_back(timer.nsecsElapsed() / 1000.0);
    }
    // The last release may have left a task running. This hold stops it, so the caller can change
    // records or dispose of the queue with nothing under way.
    QCoro::waitFor(queue.hold());
    return kxbench::summarise(times);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    auto db = AppDatabase::open({tmp.filePath(QStringLiteral("support")), {}});
    auto store = OfflineStore::create(db);
    constexpr int records = 1000;
    // All records start as completed, which gives the first round of passes nothing to start.
    for (int i = 0; i < records; ++i)
        QCoro::waitFor(store->put(queueBenchRecord(i, OfflineStatus::completed)));

    int started = 0;
    // The factory counts its calls, and main uses that count to prove what each round did. The
    // counter is declared before the queue and so outlives the callback that refers to it.
    auto queue = DownloadQueue::create(
        store,
        [&started](const QString&) -> std::shared_ptr<QueueDownloadTask> {
            ++started;
            return std::make_shared<QueueBenchTask>();
        },
        std::make_shared<QueueBenchWifi>(), std::make_shared<OfflineItemRemover>(store), true);

    constexpr int runs = 30;
    // This is the baseline: the same read over the same 1,000 records, without the queue around
    // it.
    std::vector<double> allTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<OfflineItem> all = QCoro::waitFor(store->all());
        allTimes.push_back(timer.nsecsElapsed() / 1000.0);
        if (all.size() != records)
            return 1;
    }
    const kxbench::Summary allSummary = kxbench::summarise(allTimes);
    const kxbench::Summary idleSummary = timePumpPasses(*queue, runs);
    // Any start here would mean that the round did not measure a pass with nothing queued.
    if (started != 0)
        return 1;

    // One queued record, last in the queue: each pass starts it; the hold stops it again.
    QCoro::waitFor(store->update(queueBenchRecord(records - 1, OfflineStatus::queued).id(),
                                 [](const OfflineItem& current) {
                                     // Changes the status alone, so the other fields, such as the
                                     // creation time, stay as stored. The record built for the
                                     // call above only supplies the id.
                                     return current.copyWith({.status = OfflineStatus::queued});
                                 }));
    const kxbench::Summary pickSummary = timePumpPasses(*queue, runs);
    // The counter was 0 before this round, so 30 passes have to give exactly 30 starts. With
    // fewer, some pass would have been timed without starting the task.
    if (started != runs)
        return 1;

    kxbench::report("OfflineStore::all, 1,000 records", runs, allSummary);
    kxbench::report("pump pass, 1,000 records, none queued", runs, idleSummary);
    kxbench::report("pump pass, 1,000 records, one queued last", runs, pickSummary);
    // Medians keep a single slow run from swaying the ratio. A value of 1.00 would mean that a
    // pass costs no more than its read, and 1.50 that it adds half as much again.
    std::printf("ratio pass / all (median): none queued %.2f, one queued last %.2f\n",
                idleSummary.median / allSummary.median, pickSummary.median / allSummary.median);
    // Closed from the top down: the queue works on the store, and the store on the database.
    QCoro::waitFor(queue->dispose());
    store->dispose();
    db->close();
    return 0;
}
