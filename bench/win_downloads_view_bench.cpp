// What the desktop downloads screen pays on one progress tick: the queue rows rebuilt
// from 1,000 records (the tick redraws nothing else). Prints a table; touches no disk.
#include "core/offline/download_progress.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_downloads_view.h"
#include "platform/provider/provider_container.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

using namespace kx;

namespace {

// Derives every field from n, so each run works on the same records. For n = 17 the episode id is
// ep000017, the movie number 0 and the episode title Tập 18. One record in ten belongs to u-2,
// while the container's user is u-1.
OfflineItem viewBenchRecord(int n) {
    OfflineItem item;
    item.episodeId = QStringLiteral("ep%1").arg(n, 6, 10, QLatin1Char('0'));
    item.sourceId = QStringLiteral("src-1080");
    item.dirPath = QStringLiteral("/home/user/Phim/") + item.episodeId;
    static const OfflineStatus statuses[] = {OfflineStatus::completed, OfflineStatus::completed,
                                             OfflineStatus::completed, OfflineStatus::queued,
                                             OfflineStatus::paused,    OfflineStatus::failed};
    // The table makes half the records completed and a sixth each queued, paused and failed.
    // Record 17 is the one exception: 17 % 6 = 5 would make it failed, but main's progress ticks
    // need a running download to land on.
    item.status = n == 17 ? OfflineStatus::downloading : statuses[n % 6];
    item.meta.insert(QStringLiteral("userId"), n % 10 ? QStringLiteral("u-1") : QStringLiteral("u-2"));
    item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Đấu Phá Thương Khung %1").arg(n / 20));
    item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập %1").arg(n % 20 + 1));
    item.meta.insert(QStringLiteral("durationSec"), 1420.5);
    item.meta.insert(QStringLiteral("positionSec"), (n * 31) % 1500);
    // Sizes differ by n; record 17 gets 734003217, the total main sends with its ticks.
    item.sizeBytes = 734003200 + n;
    item.downloadedBytes = item.status == OfflineStatus::completed ? item.sizeBytes : 1234567;
    return item;
}

class ViewBenchProgress final : public DownloadProgressNotifier {
public:
    DownloadProgressMap build(Ref&) override { return {}; }
    void push(DownloadProgressMap map) { setState(std::move(map)); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int records = 1000;
    QList<OfflineItem> items;
    for (int n = 0; n < records; ++n)
        items << viewBenchRecord(n);
    // Stays null until the container runs the factory below. The loop dereferences it, so opening
    // the state has to read the progress provider first.
    ViewBenchProgress* progress = nullptr;
    ProviderContainer container({
        winOfflineItemsProvider.overrideWithValue(items),
        downloadsUserProvider.overrideWithValue(std::optional<DownloadsUser>(DownloadsUser{QStringLiteral("u-1"), true})),
        downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
        downloadProgressProvider.overrideWith([&progress] {
            auto made = std::make_unique<ViewBenchProgress>();
            // Taken before the return, which hands ownership to the container; the pointer must
            // not be used after the container is gone.
            progress = made.get();
            return made;
        }),
        queueWaitProvider.overrideWithValue(QueueWait::none),
        winDownloadFolderProvider.overrideWith([] {
            struct Fixed final : WinDownloadFolderController {
                QCoro::Task<std::optional<QString>> build(Ref&) override { co_return std::nullopt; }
            };
            return std::make_unique<Fixed>();
        }),
    });
    WinDownloadsViewState state;
    state.open(container, nullptr);
    // Lets work queued by open() finish before anything is timed.
    QCoreApplication::processEvents();

    constexpr int runs = 200;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const QString id = items[17].id();
        // The received bytes grow from 1,000 to 200,000, so no two ticks carry equal progress. The
        // push comes before the timer starts, which leaves only the row rebuild in the figure.
        progress->push({{id, DownloadProgress{id, 1000LL * (i + 1), 734003217, 2.0e6}}});
        QElapsedTimer timer;
        timer.start();
        const QVariantList rows = state.queueRows();
        times.push_back(timer.nsecsElapsed() / 1000.0);
        // An empty list would mean the rebuild had no work and the time says nothing.
        if (rows.isEmpty())
            return 1;
    }
    kxbench::report("queue rows after one progress tick, 1000 records", runs, kxbench::summarise(times));
    return 0;
}
