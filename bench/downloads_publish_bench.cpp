// What the downloads screens cost the UI thread while a download runs at full speed over
// 1,000 records: the snapshot (all records re-read after each burst of store changes) and
// the per-download progress (published at most every 250 ms). A simulated task reports
// progress every 2 ms and persists its record every 50 ms; the UI thread's CPU time is
// measured with and without the two providers listened to. Uses a temporary folder only.
#include "core/offline/download_progress_hub.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "data/db/db_location.h"
#include "services/downloads/downloads_state_providers.h"
#include "platform/provider/provider_container.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <ctime>

using namespace kx;

namespace {

OfflineItem publishBenchRecord(int n) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    item.dirPath = QStringLiteral("/home/user/Movies/korvanta");
    item.createdAt = QDateTime::currentDateTimeUtc();
    // Record 0 is the one download in progress. Of the rest, multiples of 3 are queued and the
    // others completed: 3 is queued, 4 is completed. Over 1,000 records that makes 333 queued and
    // 666 completed.
    item.status = n == 0 ? OfflineStatus::downloading : n % 3 ? OfflineStatus::completed : OfflineStatus::queued;
    item.meta.insert(QStringLiteral("userId"), QStringLiteral("u-123456"));
    // Twenty records share a movie, so 1,000 records make 50 movies. Record 45 belongs to m-2 and
    // is its sixth episode.
    item.meta.insert(QStringLiteral("movieId"), QStringLiteral("m-%1").arg(n / 20));
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung"));
    item.meta.insert(QStringLiteral("poster"), QStringLiteral("https://cdn.example.test/posters/m.jpg"));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg(n % 20 + 1));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.meta.insert(QStringLiteral("variant"), QStringLiteral("1080p"));
    item.fileName = QStringLiteral("video-%1.mkv").arg(n);
    item.sizeBytes = 734003200;
    item.downloadedBytes = item.status == OfflineStatus::completed ? item.sizeBytes : 0;
    return item;
}

// Counts the CPU time of the calling thread only, so time spent asleep in the event loop and work
// done on other threads stay out. 2 s and 500,000,000 ns give 2500 ms.
double publishBenchThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Holds rates per second of real time, not totals, so runs that last slightly longer than asked
// can still be compared.
struct PublishBenchRun {
    double uiMsPerSecond = 0;
    double snapshotsPerSecond = 0;
    double progressPerSecond = 0;
};

// Runs the simulated download for `seconds`; with `listening`, the screens' providers
// follow it.
PublishBenchRun publishBenchRun(ProviderContainer& container, bool listening, int seconds) {
    // Both runs read from the same container, so the second works on the records as the first left
    // them.
    std::shared_ptr<OfflineStore> store = container.read(offlineStoreProvider);
    std::shared_ptr<DownloadProgressHub> hub = container.read(downloadProgressHubProvider);
    int snapshots = 0;
    int progress = 0;
    // Declared outside the branch so that they last until the function returns. Inside it, they
    // would end with the block and nothing would be followed during the measurement.
    ProviderSubscription snapshotSub;
    ProviderSubscription progressSub;
    if (listening) {
        snapshotSub = container.listen(offlineSnapshotProvider, [&](const AsyncValue<OfflineSnapshot>& value) {
            // States without a value, such as a first loading state, are not counted as snapshots.
            if (value.hasValue())
                ++snapshots;
        });
        progressSub = container.listen(downloadProgressProvider, [&](const DownloadProgressMap&) { ++progress; });
    }
    // Builds record 0 again only for its id, which has to match the one main stored for the
    // updates to reach a record.
    const QString runningId = publishBenchRecord(0).id();
    qint64 written = 0;
    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&] {
        // 512 KiB every 2 ms is 262,144,000 bytes per second, the same speed that the report
        // passes on.
        written += 524288;
        hub->add({runningId, written, 734003200, 262144000.0});
    });
    QTimer persists;
    QObject::connect(&persists, &QTimer::timeout, [&] {
        // The inner function takes its own copy of the byte count. The store may call it later,
        // when the report timer has already moved the count on.
        QCoro::Task<std::optional<OfflineItem>> saving = store->update(runningId, [written](const OfflineItem& item) {
            return item.copyWith({.downloadedBytes = written});
        });
        // The save is deliberately not awaited: a QCoro task starts at once and goes on after its
        // handle is dropped, so the timer callback returns without waiting for the store.
        Q_UNUSED(saving);
    });
    reports.start(2);
    persists.start(50);
    // Read after the subscriptions are made, so what listening does straight away is not counted,
    // only the work during the run.
    const double cpuStart = publishBenchThreadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    // Timers, store callbacks and listeners on this thread all run inside this loop, which is why
    // the thread's CPU time shows their cost.
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    reports.stop();
    persists.stop();
    const double elapsed = wall.elapsed() / 1000.0;
    // CPU time is divided by the measured seconds: 500 ms over 10 s gives 50 ms per second.
    return {(publishBenchThreadCpuMs() - cpuStart) / elapsed, snapshots / elapsed, progress / elapsed};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    DatabaseFolders folders;
    folders.support = tmp.filePath(QStringLiteral("support"));
    // Declared after the temporary folder, so it is destroyed before the folder is removed. Only
    // the folders are overridden, and the store comes from its usual provider.
    ProviderContainer container({databaseFoldersProvider.overrideWithValue(folders)});
    std::shared_ptr<OfflineStore> store = container.read(offlineStoreProvider);
    constexpr int records = 1000;
    // Each put is awaited, so the filling is over before the first measurement starts.
    for (int i = 0; i < records; ++i)
        QCoro::waitFor(store->put(publishBenchRecord(i)));

    constexpr int seconds = 10;
    // The run without listeners goes first, before anything has followed the two providers, so
    // none of their work can carry over into it.
    const PublishBenchRun bare = publishBenchRun(container, false, seconds);
    const PublishBenchRun watched = publishBenchRun(container, true, seconds);
    std::printf("1,000 records, progress every 2 ms, record persisted every 50 ms, %d s each\n", seconds);
    std::printf("UI thread without the screens' providers: %8.1f ms CPU per second\n", bare.uiMsPerSecond);
    std::printf("UI thread with snapshots and progress:    %8.1f ms CPU per second\n", watched.uiMsPerSecond);
    // The simulated reports and saves cost the same kind of work in both runs, so the difference
    // is left to the providers: 30 against 12 ms would give 18.
    std::printf("cost of snapshots and progress:           %8.1f ms CPU per second\n",
                watched.uiMsPerSecond - bare.uiMsPerSecond);
    std::printf("snapshots per second %.2f, progress publishes per second %.2f\n", watched.snapshotsPerSecond,
                watched.progressPerSecond);
    store->dispose();
    return 0;
}
