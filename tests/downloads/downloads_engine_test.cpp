// The engine's wiring in a provider container: snapshots once per burst of store changes,
// progress at most once per publish delay, the bootstrap's start for the first user (the
// queue started once even when a later start-up step fails), the sign-out clean-up, the
// single-flight sync, the clean-up of watched downloads when the queue is made, the
// inactive native bridge and the iOS background keeper over stand-ins.
#include "services/downloads/download_queue_provider.h"
#include "services/downloads/download_service_bridge.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_service.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/ios_background_downloads.h"

#include "core/device/device_identity.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/network_info_providers.h"
#include "core/offline/download_progress_hub.h"
#include "core/offline/download_url_info.h"
#include "core/offline/download_queue.h"
#include "core/offline/download_window.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "services/settings/app_settings.h"
#include "services/session/session_controller.h"
#include "services/session/user_data_cleanup.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/channel/messenger_link.h"
#include "platform/channel/method_channel.h"
#include "platform/provider/provider_container.h"

#include "devservice/offline_routes.h"

#include "../network/network_fixture.h"
#include "../storage/storage_fixture.h"
#include "download_queue_fakes.h"
#include "steady_network.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPointer>
#include <QRandomGenerator>

#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

class EngineChanges final : public NetworkKindChanges {
public:
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

// Reports whatever kind the test has set and counts how often it is asked, so that a failure can
// be placed at an exact step of the start-up.
class EngineNetwork final : public NetworkKindProvider {
public:
    NetworkKind kind = NetworkKind::wifi;
    int asked = 0;
    int failFromAsk = 0;  // 0: never fails
    // The caller owns each stream, so only guarded pointers are kept: a destroyed stream reads as
    // null here. Entries are not removed, so the size counts the streams ever made.
    QList<QPointer<EngineChanges>> streams;

    QCoro::Task<NetworkKind> current() override {
        // Counted before the failure check, so failFromAsk = 2 lets the first question succeed and
        // fails the second and later ones. As this is a coroutine, the caller sees the exception
        // when it awaits the task.
        ++asked;
        if (failFromAsk > 0 && asked >= failFromAsk)
            throw std::runtime_error("network check failed");
        co_return kind;
    }
    std::unique_ptr<NetworkKindChanges> changes() override {
        auto stream = std::make_unique<EngineChanges>();
        streams << stream.get();
        return stream;
    }
    void change(NetworkKind next) {
        // Stored before the signal goes out, so a listener that asks for the current kind gets the
        // new one.
        kind = next;
        for (const auto& stream : streams) {
            if (stream && !stream->cancelled)
                emit stream->changed(next);
        }
    }
};


// Holds the signed-in user and starts with nobody. The public setter gives a test the state change
// that signing in or out would cause.
class EngineUser : public Notifier<std::optional<DownloadsUser>> {
public:
    std::optional<DownloadsUser> build(Ref&) override { return std::nullopt; }
    void set(std::optional<DownloadsUser> user) { setState(std::move(user)); }
};

const NotifierProvider<EngineUser> engineTestUserProvider("engineTestUserProvider");

// Links every download to the one file the stand-in service serves.
class EngineLinkApi final : public OfflineApi {
public:
    explicit EngineLinkApi(DownloadUrlInfo link) : m_link(std::move(link)) {}
    QCoro::Task<DownloadUrlInfo> downloadUrl(QString episodeId, QString) override {
        // Works on a copy, so the shared link stays unchanged. The name comes from the episode, so
        // two episodes do not get the same file name.
        DownloadUrlInfo link = m_link;
        link.fileName = episodeId + QStringLiteral(".mkv");
        co_return link;
    }

private:
    DownloadUrlInfo m_link;
};

// The source is fixed to s1, and the fixture's record() looks items up under that same source.
OfflineItem engineRecord(const QString& episode, OfflineStatus status = OfflineStatus::queued) {
    OfflineItem item;
    item.episodeId = episode;
    item.sourceId = QStringLiteral("s1");
    item.dirPath = QStringLiteral("/tmp/kx-engine");
    item.status = status;
    return item;
}

}  // namespace

class DownloadsEngineTest : public kxtest::StorageTest {
public:
    void SetUp() override {
        StorageTest::SetUp();
        network = std::make_shared<EngineNetwork>();
        clock = std::make_shared<kxtest::HandQueueClock>();
    }
    void TearDown() override {
        if (container) {
            // Asks whether the queue exists first, because reading the provider would create one
            // just to dispose it. The disposal is awaited while the container is still there for
            // the queue's dependencies.
            if (container->exists(downloadQueueProvider))
                await(container->read(downloadQueueProvider)->dispose());
        }
        container.reset();
    }

    // The real queue provider unless `fakeQueue`, which builds one over stand-in tasks.
    void makeContainer(bool fakeQueue = true, std::vector<Override> more = {}) {
        // The overrides take the present values of network, client and api, so assigning those
        // members later does not reach an existing container; serveFile therefore has to run
        // first.
        std::vector<Override> overrides{
            databaseFoldersProvider.overrideWithValue(folders),
            networkKindProvider.overrideWithValue(network),
            downloadsPublishClockProvider.overrideWithValue(clock),
            offlineDownloadClientProvider.overrideWithValue(client),
            offlineApiProvider.overrideWithValue(api),
            downloadsUserProvider.overrideWith([](Ref& ref) { return ref.watch(engineTestUserProvider); }),
        };
        if (fakeQueue) {
            // A copy of the pointer, so the closure keeps the network alive by itself and does not
            // depend on the fixture.
            std::shared_ptr<EngineNetwork> kinds = network;
            overrides.push_back(downloadQueueProvider.overrideWith([kinds](Ref& ref) {
                std::shared_ptr<OfflineStore> store = ref.watch(offlineStoreProvider);
                DownloadTaskFactory factory = [store](const QString& id) -> std::shared_ptr<QueueDownloadTask> {
                    return std::make_shared<kxtest::HeldDownloadTask>(store, id);
                };
                return DownloadQueue::create(store, factory, kinds, std::make_shared<OfflineItemRemover>(store), true);
            }));
        }
        // The caller's extra overrides are added behind the standard ones.
        overrides.insert(overrides.end(), more.begin(), more.end());
        container = std::make_unique<ProviderContainer>(overrides);
        store = container->read(offlineStoreProvider);
    }
    // Needs a container. The user is never VIP and has no expiry date; only the id and the offline
    // flag vary.
    void signIn(const QString& userId, bool offline = false) {
        container->notifier(engineTestUserProvider).set(DownloadsUser{userId, false, std::nullopt, offline});
    }
    // Serves `size` random bytes from `media` and links every download to them through
    // the real download client.
    void serveFile(devservice::DevOfflineDownloads& served, const QTemporaryDir& media, qsizetype size, quint32 seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        // A fixed seed makes the filled bytes the same on each run. The generator writes whole
        // 32-bit words, hence the division by 4: 3 MiB take 786,432 words.
        QRandomGenerator seeded(seed);
        seeded.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        kxtest::writeFile(media.filePath(QStringLiteral("served.mkv")), bytes);
        // A fatal check leaves only this helper, not the test that called it, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(served.setFile(media.filePath(QStringLiteral("served.mkv"))));
        DownloadUrlInfo link;
        link.url = QUrl(served.fileUrl(QStringLiteral("s1"), 3600));
        link.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
        // Size and hash come from the service, so the download is checked against what is really
        // served.
        link.sizeBytes = served.fileSize();
        link.sha256 = served.fileSha256();
        api = std::make_shared<EngineLinkApi>(link);
        const DeviceIdentity device(QStringLiteral("device-1"), DeviceKind::desktop, QStringLiteral("Linux"),
                                    QStringLiteral("Máy"), QStringLiteral("1.2.3"), 45, QStringLiteral("6.1"));
        client = makeOfflineDownloadClient(device);
    }
    // Counts every stream handed out so far, cancelled ones included.
    int queueStreams() const { return int(network->streams.size()); }
    // Empty when the store has no such record, which is how a deletion is observed.
    std::optional<OfflineItem> record(const QString& episode) {
        return await(store->get(OfflineItem::makeId(episode, QStringLiteral("s1"))));
    }

    std::shared_ptr<EngineNetwork> network;
    std::shared_ptr<kxtest::HandQueueClock> clock;
    std::shared_ptr<http::HttpClient> client;
    std::shared_ptr<OfflineApi> api;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<OfflineStore> store;
};

TEST_F(DownloadsEngineTest, ABurstOfStoreChangesGivesOneSnapshotAfterItsLastChange) {
    makeContainer();
    QList<OfflineSnapshot> snapshots;
    ProviderSubscription subscription = container->listen(
        offlineSnapshotProvider,
        [&](const AsyncValue<OfflineSnapshot>& value) {
            // Values still marked as loading are skipped, so the list holds finished snapshots
            // only.
            if (value.hasValue() && !value.isLoading())
                snapshots << value.value();
        },
        true);
    ASSERT_TRUE(kxtest::runUntil([&] { return snapshots.size() == 1; }));
    EXPECT_TRUE(snapshots.first().isEmpty());

    for (const QString episode : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        await(store->put(engineRecord(episode)));
    // Each change restarts the wait: three timers made, only the last still armed.
    ASSERT_TRUE(kxtest::runUntil([&] { return clock->made(downloadsPublishDelay) == 3; }));
    EXPECT_EQ(clock->live(downloadsPublishDelay), 1);
    EXPECT_EQ(clock->live(downloadsSnapshotCap), 1);
    // The delay timer is armed but has not been fired, so no amount of waiting may publish
    // anything.
    kxtest::runFor(20);
    EXPECT_EQ(snapshots.size(), 1);

    ASSERT_TRUE(clock->fire(downloadsPublishDelay));
    ASSERT_TRUE(kxtest::runUntil([&] { return snapshots.size() == 2; }));
    EXPECT_EQ(snapshots.last().size(), 3);
    // Publishing also disarms the cap; left running, it would give another snapshot of the same
    // state.
    EXPECT_EQ(clock->live(downloadsSnapshotCap), 0);
    kxtest::runFor(20);
    EXPECT_EQ(snapshots.size(), 2);

    // Changes that never pause still give a snapshot once the cap runs out.
    for (int i = 0; i < 5; ++i) {
        await(store->put(engineRecord(QStringLiteral("d%1").arg(i))));
        // Three delay timers were made earlier, so the change with index i makes number 4 + i.
        // Waiting for it ensures that each change was noticed before the next is written.
        ASSERT_TRUE(kxtest::runUntil([&] { return clock->made(downloadsPublishDelay) == 4 + i; }));
    }
    ASSERT_TRUE(clock->fire(downloadsSnapshotCap));
    ASSERT_TRUE(kxtest::runUntil([&] { return snapshots.size() == 3; }));
    // The 3 records from the burst and the 5 just added.
    EXPECT_EQ(snapshots.last().size(), 8);
    // The cap's snapshot already covers the latest change, so the delay still waiting is
    // cancelled.
    EXPECT_EQ(clock->live(downloadsPublishDelay), 0);
}

TEST_F(DownloadsEngineTest, ProgressIsPublishedOncePerDelayWithTheLatestOfEachDownload) {
    makeContainer();
    int publishes = 0;
    ProviderSubscription subscription =
        container->listen(downloadProgressProvider, [&](const DownloadProgressMap&) { ++publishes; });
    EXPECT_TRUE(container->read(downloadProgressProvider).isEmpty());
    std::shared_ptr<DownloadProgressHub> hub = container->read(downloadProgressHubProvider);
    // Odd steps report "a" and even ones "b". The last odd step is 99, giving 990 bytes, and the
    // last even one is 100, giving 1000.
    for (int i = 1; i <= 100; ++i)
        hub->add({i % 2 ? QStringLiteral("a") : QStringLiteral("b"), i * 10, 1000, 5.0});
    // A hundred reports share one timer. Unlike the snapshots, progress does not restart its wait,
    // so a steady stream of reports cannot keep putting off the publish.
    EXPECT_EQ(clock->timers.size(), 1);
    EXPECT_TRUE(container->read(downloadProgressProvider).isEmpty());

    ASSERT_TRUE(clock->fire(downloadsPublishDelay));
    kxtest::runFor(5);
    EXPECT_EQ(publishes, 1);
    const DownloadProgressMap published = container->read(downloadProgressProvider);
    EXPECT_EQ(published.value(QStringLiteral("a")).downloadedBytes, 990);
    EXPECT_EQ(published.value(QStringLiteral("b")).downloadedBytes, 1000);

    hub->add({QStringLiteral("a"), 1000, 1000, 5.0});
    // The list keeps timers that have run out, so 2 means that the first report after a publish
    // armed a new one.
    EXPECT_EQ(clock->timers.size(), 2);
    ASSERT_TRUE(clock->fire(downloadsPublishDelay));
    kxtest::runFor(5);
    EXPECT_EQ(publishes, 2);
    // The finished download's last report stays.
    EXPECT_EQ(container->read(downloadProgressProvider).size(), 2);
}

TEST_F(DownloadsEngineTest, TheBootstrapStartsTheQueueOnceForTheFirstUser) {
    makeContainer();
    std::shared_ptr<DownloadsBootstrap> bootstrap = container->read(downloadsBootstrapProvider);
    kxtest::runFor(20);
    // Only the bootstrap's own network listener: nobody signed in, so no queue start.
    EXPECT_FALSE(bootstrap->started());
    EXPECT_EQ(queueStreams(), 1);

    // The start succeeds, then applying the Wi-Fi rule fails.
    network->failFromAsk = 2;
    signIn(QStringLiteral("u1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return network->asked >= 2; }));
    kxtest::runFor(20);
    // One stream is the bootstrap's and the other the queue's, so the queue did start although the
    // start-up as a whole did not finish.
    EXPECT_EQ(queueStreams(), 2);
    EXPECT_FALSE(bootstrap->started());
    // The sync does not depend on the start-up succeeding: the user is recorded even while
    // started() is false.
    EXPECT_EQ(bootstrap->lastSyncedUserId(), QStringLiteral("u1"));

    // Another user tries the start-up again without starting the queue a second time.
    const int asked = network->asked;
    signIn(QStringLiteral("u2"));
    ASSERT_TRUE(kxtest::runUntil([&] { return network->asked > asked; }));
    kxtest::runFor(20);
    EXPECT_EQ(queueStreams(), 2);
    EXPECT_EQ(bootstrap->lastSyncedUserId(), QStringLiteral("u2"));

    // With the network answering again, the next user completes the start-up, still on the queue
    // started for the first one.
    network->failFromAsk = 0;
    signIn(QStringLiteral("u3"));
    ASSERT_TRUE(kxtest::runUntil([&] { return bootstrap->started(); }));
    EXPECT_EQ(queueStreams(), 2);
}

TEST_F(DownloadsEngineTest, SignOutCleanUpPausesDownloadsAndForgetsTheSyncedUser) {
    makeContainer();
    await(store->put(engineRecord(QStringLiteral("a"))));
    await(store->put(engineRecord(QStringLiteral("b"))));
    await(store->put(engineRecord(QStringLiteral("c"))));
    std::shared_ptr<DownloadsBootstrap> bootstrap = container->read(downloadsBootstrapProvider);
    signIn(QStringLiteral("u1"));
    std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
    // Waits until a download is really running, so that the clean-up has an active task to stop as
    // well as queued ones.
    ASSERT_TRUE(kxtest::runUntil([&] { return bootstrap->started() && queue->runningId().has_value(); }));

    await(container->read(userDataCleanupProvider)->run());
    ASSERT_TRUE(kxtest::runUntil([&] { return !queue->runningId(); }));
    EXPECT_FALSE(bootstrap->lastSyncedUserId().has_value());
    // Queued records have to be paused too; left queued, they could start under the next user.
    for (const QString episode : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        EXPECT_EQ(record(episode)->status, OfflineStatus::paused) << episode.toStdString();

    // Signing in again syncs but resumes nothing.
    signIn(QStringLiteral("u2"));
    // A start would come asynchronously, so the loop is given time before checking that nothing
    // runs.
    kxtest::runFor(50);
    EXPECT_FALSE(queue->runningId());
    EXPECT_EQ(record(QStringLiteral("a"))->status, OfflineStatus::paused);
}

TEST_F(DownloadsEngineTest, SyncIsSingleFlightAndTheNetworkComingBackSyncsAgain) {
    makeContainer();
    std::shared_ptr<DownloadsBootstrap> bootstrap = container->read(downloadsBootstrapProvider);
    int runs = 0;
    // Holds the sync work open until the test completes it, so that further requests arrive while
    // one is in flight.
    std::shared_ptr<Completion> gate = Completion::make();
    bootstrap->setSyncWork([&runs, gate](QString) -> QCoro::Task<> {
        ++runs;
        co_await *gate;
    });
    signIn(QStringLiteral("u1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return runs == 1; }));
    bool firstDone = false;
    bool secondDone = false;
    // Spawned, not awaited: the work cannot finish before the gate opens, so awaiting here would
    // block the test.
    spawn(bootstrap->syncNow(), [&] { firstDone = true; }, [](std::exception_ptr) {});
    // A network return during a running sync must join it as well; the count stays at 1 for this
    // and for both explicit calls.
    network->change(NetworkKind::wifi);
    spawn(bootstrap->syncNow(), [&] { secondDone = true; }, [](std::exception_ptr) {});
    kxtest::runFor(20);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(firstDone);
    gate->complete();
    // Both callers finish with the one shared run.
    ASSERT_TRUE(kxtest::runUntil([&] { return firstDone && secondDone; }));
    EXPECT_EQ(runs, 1);

    // Each return of the network forgets the last user and syncs again; none does not.
    network->change(NetworkKind::none);
    // Losing the network is a change too, but not one that may start a sync.
    kxtest::runFor(10);
    EXPECT_EQ(runs, 1);
    network->change(NetworkKind::cellular);
    ASSERT_TRUE(kxtest::runUntil([&] { return runs == 2; }));

    // An offline session never syncs.
    signIn(QStringLiteral("u9"), true);
    // The call still completes for an offline user, but without running the work.
    await(bootstrap->syncNow());
    EXPECT_EQ(runs, 2);
}

TEST_F(DownloadsEngineTest, WatchedDownloadsGoWhenTheQueueIsMade) {
    makeContainer(false);
    // Set before the provider is read, because the clean-up belongs to making the queue and would
    // otherwise find the setting off.
    await(container->notifier(appSettingsProvider).set(SettingKeys::autoDeleteWatched, true));
    // 570 of 600 s are 95 %, which counts as watched, so this record goes.
    OfflineItem watched = engineRecord(QStringLiteral("a"), OfflineStatus::completed);
    watched.meta.insert(QStringLiteral("positionSec"), 570);
    watched.meta.insert(QStringLiteral("durationSec"), 600);
    // 9 of 9.4 s are more than 95 %, yet the record stays: the share alone is not enough, and 9 s
    // is below the 10 s from which the shared watch text starts counting.
    OfflineItem clip = engineRecord(QStringLiteral("b"), OfflineStatus::completed);
    clip.meta.insert(QStringLiteral("positionSec"), 9);
    clip.meta.insert(QStringLiteral("durationSec"), 9.4);
    await(store->put(watched));
    await(store->put(clip));

    // Reading the provider makes the queue; it is not started here, so the removal does not depend
    // on a start.
    container->read(downloadQueueProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return !record(QStringLiteral("a")).has_value(); }));
    EXPECT_TRUE(record(QStringLiteral("b")).has_value());
}

TEST_F(DownloadsEngineTest, TwoPicksDownloadInOrderToTheServedBytes) {
    std::unique_ptr<devservice::DevService> service = kxtest::startService(false);
    devservice::DevOfflineDownloads served(*service, nullptr);
    QTemporaryDir media;
    // Before makeContainer, so that the container gets the real client and the links to the served
    // file.
    ASSERT_NO_FATAL_FAILURE(serveFile(served, media, 3 * 1024 * 1024, 74));
    makeContainer(false);

    QStringList finished;
    // The subscription must stay alive for the whole download. A completed record can be reported
    // more than once, so each episode is added only the first time and the list shows the
    // finishing order.
    OfflineChangeSubscription watching = store->listen([&finished](const OfflineItem& item) {
        if (item.status == OfflineStatus::completed && !finished.contains(item.episodeId))
            finished << item.episodeId;
    });
    std::shared_ptr<DownloadsService> downloads = container->read(downloadsServiceProvider);
    QList<DownloadPick> picks;
    for (const QString episode : {QStringLiteral("e1"), QStringLiteral("e2")}) {
        DownloadPick pick;
        pick.episode.id = episode;
        pick.episode.title = episode;
        pick.source.id = QStringLiteral("s1");
        pick.source.sizeBytes = served.fileSize();
        picks << pick;
    }
    const QTemporaryDir target;
    // The answer is the number of picks added to the queue.
    EXPECT_EQ(await(downloads->enqueue(target.path(), MovieDetail{}, picks, QStringLiteral("u1"))), 2);
    await(container->read(downloadQueueProvider)->start());

    ASSERT_TRUE(kxtest::runUntil([&] { return finished.size() == 2; }, 120000));
    EXPECT_EQ(finished, (QStringList{QStringLiteral("e1"), QStringLiteral("e2")}));
    for (const QString episode : {QStringLiteral("e1"), QStringLiteral("e2")}) {
        const OfflineItem item = *record(episode);
        EXPECT_EQ(item.status, OfflineStatus::completed);
        // Reads the file back from disk, so the check covers what was written and not merely the
        // record's status.
        const QByteArray written = kxtest::readFile(*item.filePath());
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex()),
                  served.fileSha256())
            << episode.toStdString();
    }
}

// The queue keeps the data meter alive: a download over a metered network adds its size
// to the month's data use, one over Wi-Fi adds nothing.
TEST_F(DownloadsEngineTest, ADownloadOnAMeteredNetworkCountsInTheMonthsDataUse) {
    std::unique_ptr<devservice::DevService> service = kxtest::startService(false);
    devservice::DevOfflineDownloads served(*service, nullptr);
    QTemporaryDir media;
    // The odd 123 bytes keep the size off a round boundary, so a count in whole MB or blocks would
    // not match.
    ASSERT_NO_FATAL_FAILURE(serveFile(served, media, 2 * 1024 * 1024 + 123, 75));

    const struct {
        QString episode;
        NetworkKind kind;
        NetworkInfo info;
        qint64 added;
    } cases[] = {
        {QStringLiteral("cell"), NetworkKind::cellular, NetworkInfo{NetKind::cellular, true}, served.fileSize()},
        {QStringLiteral("wifi"), NetworkKind::wifi, NetworkInfo{NetKind::wifi, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.episode.toStdString());
        // The kind and the network info come from separate providers, so each case sets both to
        // agree. The info is an override fixed at construction, which is why each case builds its
        // own container.
        network->kind = c.kind;
        makeContainer(false, {networkInfoSourceProvider.overrideWithValue(
                                 std::shared_ptr<NetworkInfoSource>(std::make_shared<kxtest::SteadyNetwork>(c.info)))});
        std::shared_ptr<MonthlyDataUsage> month = container->read(monthlyDataUsageProvider);
        // Only the difference is compared, so what was counted earlier cannot affect this case.
        const qint64 before = await(month->read());

        std::shared_ptr<DownloadsService> downloads = container->read(downloadsServiceProvider);
        DownloadPick pick;
        pick.episode.id = c.episode;
        pick.episode.title = c.episode;
        pick.source.id = QStringLiteral("s1");
        pick.source.sizeBytes = served.fileSize();
        const QTemporaryDir target;
        EXPECT_EQ(await(downloads->enqueue(target.path(), MovieDetail{}, {pick}, QStringLiteral("u1"), true)), 1);
        std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
        // The test has not read the meter itself, so its existence shows that making the queue
        // created it.
        EXPECT_TRUE(container->exists(offlineDataMeterProvider));
        await(queue->start());
        ASSERT_TRUE(kxtest::runUntil(
            [&] {
                const std::optional<OfflineItem> item = record(c.episode);
                return item && item->status == OfflineStatus::completed;
            },
            60000));

        // Flushed first, so that bytes the meter has not written yet are included in the month's
        // value.
        await(container->read(offlineDataMeterProvider)->flush());
        EXPECT_EQ(await(month->read()) - before, c.added);
        // Disposed by hand because the container is dropped here; TearDown then finds none and has
        // nothing left to dispose.
        await(queue->dispose());
        container.reset();
    }
}

TEST(DownloadServiceChannelTest, TheInactiveBridgeAnswersItsDefaults) {
    DownloadServiceChannel channel;
    // The window is given in minutes of the day, 23:00 to 6:00, so it runs past midnight.
    EXPECT_TRUE(await(channel.setNightWindow(DownloadWindow{23 * 60, 6 * 60})));
    EXPECT_TRUE(await(channel.setNightWindow(std::nullopt)));
    EXPECT_TRUE(await(channel.exactAlarmAllowed()));
    // The one default that is false: without a native side there is no settings page to open.
    EXPECT_FALSE(await(channel.openExactAlarmSettings()));
}

namespace {

// Notes the begin and end requests in order and keeps the expiring handler, so a test can play the
// system's part by calling it.
class EngineBackgroundTime final : public IosBackgroundTime {
public:
    bool grant = true;
    QStringList sent;
    OnExpiring onExpiring;
    QCoro::Task<bool> begin() override {
        sent << QStringLiteral("begin");
        co_return grant;
    }
    QCoro::Task<> end() override {
        sent << QStringLiteral("end");
        co_return;
    }
    void setOnExpiring(OnExpiring expiring) override { onExpiring = std::move(expiring); }
};

}  // namespace

// Puts the iOS keeper on the queue of the engine fixture. The keeper makes its own lifecycle
// object through a factory, and the fixture keeps a guarded pointer to it for sending the hidden
// and shown signals.
class IosBackgroundDownloadsTest : public DownloadsEngineTest {
public:
    void SetUp() override {
        DownloadsEngineTest::SetUp();
        makeContainer();
        queue = container->read(downloadQueueProvider);
        time = std::make_shared<EngineBackgroundTime>();
        // Ownership passes to the keeper, so the raw pointer is noted before the object is
        // returned.
        keeper = std::make_shared<IosBackgroundDownloads>(queue, time, [this] {
            auto made = std::make_unique<IosAppLifecycle>();
            lifecycle = made.get();
            return made;
        });
        keeper->start();
    }
    void TearDown() override {
        // The keeper goes first because it acts on the queue, which the base class then disposes.
        keeper->dispose();
        DownloadsEngineTest::TearDown();
    }
    void startRunning() {
        await(store->put(engineRecord(QStringLiteral("a"))));
        await(queue->start());
        ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId().has_value(); }));
    }

    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<EngineBackgroundTime> time;
    std::shared_ptr<IosBackgroundDownloads> keeper;
    QPointer<IosAppLifecycle> lifecycle;
};

TEST_F(IosBackgroundDownloadsTest, TwoHidesAskForTimeOnceAndShowGivesItBack) {
    startRunning();
    keeper->start();  // a second start installs nothing more
    emit lifecycle->hidden();
    emit lifecycle->hidden();
    kxtest::runFor(10);
    // The second hide finds the app already in the background and asks for nothing more.
    EXPECT_EQ(time->sent, QStringList{QStringLiteral("begin")});
    EXPECT_TRUE(keeper->holdingTime());
    EXPECT_FALSE(queue->isHeld());
    emit lifecycle->shown();
    // Giving the time back is asynchronous, so the test waits for the keeper to leave the
    // background before reading the requests.
    ASSERT_TRUE(kxtest::runUntil([&] { return !keeper->inBackground(); }));
    EXPECT_EQ(time->sent, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
}

TEST_F(IosBackgroundDownloadsTest, RefusedTimeHoldsTheQueueUntilTheAppComesBack) {
    startRunning();
    time->grant = false;
    emit lifecycle->hidden();
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->isHeld(); }));
    EXPECT_FALSE(keeper->holdingTime());
    emit lifecycle->shown();
    ASSERT_TRUE(kxtest::runUntil([&] { return !queue->isHeld(); }));
    // No "end" follows a refused "begin", since there is no time to give back.
    EXPECT_EQ(time->sent, QStringList{QStringLiteral("begin")});
}

TEST_F(IosBackgroundDownloadsTest, ExpiringHoldsAndEndsOnceAndTheNextShowSendsNoSecondEnd) {
    startRunning();
    emit lifecycle->hidden();
    ASSERT_TRUE(kxtest::runUntil([&] { return keeper->holdingTime(); }));
    ASSERT_TRUE(time->onExpiring);
    // Once this is awaited, the queue must already be held and the time returned.
    await(time->onExpiring());
    EXPECT_TRUE(queue->isHeld());
    EXPECT_FALSE(keeper->holdingTime());
    emit lifecycle->shown();
    ASSERT_TRUE(kxtest::runUntil([&] { return !queue->isHeld(); }));
    // The single "end" came from the expiry. Coming back only releases the queue.
    EXPECT_EQ(time->sent, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
}

TEST_F(IosBackgroundDownloadsTest, NoRunningDownloadAsksForNoTime) {
    // With nothing running there is no work to protect, so the keeper neither asks for time nor
    // holds the queue.
    emit lifecycle->hidden();
    kxtest::runFor(10);
    EXPECT_TRUE(time->sent.isEmpty());
    EXPECT_FALSE(queue->isHeld());
    emit lifecycle->shown();
    ASSERT_TRUE(kxtest::runUntil([&] { return !keeper->inBackground(); }));
    EXPECT_TRUE(time->sent.isEmpty());
}

TEST(MethodChannelIosBackgroundTimeTest, BeginIsTrueOnlyForAGrantAndExpiringRunsTheHandler) {
    // Joins the two ends of the channel in one process: the host end plays the native side and the
    // app end belongs to the class under test.
    MessengerLink link;
    MethodChannel host(QString::fromLatin1(iosBackgroundDownloadChannel), &link.hostEnd());
    QStringList calls;
    QVariant beginAnswer = true;
    bool failBegin = false;
    host.setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
        calls << call.method;
        if (call.method == QLatin1String("begin") && failBegin)
            result.error(QStringLiteral("NO_TIME"));
        else if (call.method == QLatin1String("begin"))
            result.success(beginAnswer);
        else
            result.success();
    });
    MethodChannelIosBackgroundTime time(
        std::make_shared<MethodChannel>(QString::fromLatin1(iosBackgroundDownloadChannel), &link.appEnd()));

    EXPECT_TRUE(await(time.begin()));
    // A null answer is not a grant. A platform error, set up next, also gives false and does not
    // throw.
    beginAnswer = QVariant();
    EXPECT_FALSE(await(time.begin()));
    failBegin = true;
    EXPECT_FALSE(await(time.begin()));
    await(time.end());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("begin"), QStringLiteral("begin"), QStringLiteral("begin"),
                                  QStringLiteral("end")}));

    int expired = 0;
    time.setOnExpiring([&expired]() -> QCoro::Task<> {
        ++expired;
        co_return;
    });
    // This call goes from the host to the app. It returns no value, so only the counter shows that
    // the handler ran; an unknown method leaves the counter alone.
    EXPECT_FALSE(await(host.invokeMethod(QStringLiteral("expiring"))).isValid());
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(await(host.invokeMethod(QStringLiteral("other"))).isValid());
    EXPECT_EQ(expired, 1);

    // Without a native side "begin" is refused and "end" does not fail.
    MethodChannelIosBackgroundTime alone(std::make_shared<MethodChannel>(QStringLiteral("kx.test/none"), &link.appEnd()));
    EXPECT_FALSE(await(alone.begin()));
    await(alone.end());
}

// Maps a session to the reduced user that the engine works with, one fresh container per case with
// only the session overridden.
TEST(DownloadsUserTest, TheSessionAsTheEngineSeesIt) {
    struct Case {
        const char* name;
        std::optional<SignedIn> session;
        std::optional<DownloadsUser> expected;
    };
    const QDateTime expiry(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    SignedIn vip;
    vip.user.id = QStringLiteral("u1");
    vip.vip.isVip = true;
    vip.vip.expiresAt = expiry;
    SignedIn admin;
    admin.user.id = QStringLiteral("u2");
    admin.vip.isSuperadmin = true;
    // Set on purpose although the result must not carry it: a super-administrator counts as VIP
    // without an expiry date.
    admin.vip.expiresAt = expiry;
    SignedIn offlineLast;
    offlineLast.offline = true;
    offlineLast.lastUserId = QStringLiteral("u3");
    SignedIn nobodyKnown;
    nobodyKnown.offline = true;
    // Being signed out gives no user at all, while an offline session gives one even when nobody
    // is known, with an empty id. An offline user takes the id from the last user and is not VIP.
    const QList<Case> cases{
        {"signed out", std::nullopt, std::nullopt},
        {"VIP", vip, DownloadsUser{QStringLiteral("u1"), true, expiry, false}},
        {"super-administrator", admin, DownloadsUser{QStringLiteral("u2"), true, std::nullopt, false}},
        {"offline, last user kept", offlineLast, DownloadsUser{QStringLiteral("u3"), false, std::nullopt, true}},
        {"offline, nobody known", nobodyKnown, DownloadsUser{QString(), false, std::nullopt, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProviderContainer container({signedInProvider.overrideWithValue(c.session)});
        EXPECT_EQ(container.read(downloadsUserProvider), c.expected);
    }
}
