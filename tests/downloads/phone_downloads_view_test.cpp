// The phone downloads screen over a seeded store, a queue that downloads nothing, a
// locator with two places and fake prompts: the layout pick, the rows and their actions,
// moving to another place, the storage re-reads, the Wi-Fi switch, playing and
// deleting, the other accounts' row, Tab and a reader round the page and pictures of
// the view.
#include "core/offline/download_progress.h"
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "core/offline/queue_wait.h"
#include "core/player/player_engine.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "services/settings/app_settings.h"
#include "services/downloads/wifi_only_applier.h"
#include "services/downloads/download_queue_provider.h"
#include "features/downloads/download_services.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_settings.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/offline_player.h"
#include "features/downloads/offline_player_providers.h"
#include "features/downloads/phone_downloads_prompts.h"
#include "features/downloads/phone_downloads_view.h"
#include "features/downloads/storage_locations.h"
#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"

#include "../storage/storage_fixture.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>

using namespace kx;
using kxtest::await;

namespace {

// The account that put() gives its records to by default and that the user member signs in.
// Records of "u2" stand for somebody else's downloads.
const QString phoneUser = QStringLiteral("u1");
// Bytes in one GiB, 1024 * 1024 * 1024. The move test also uses it as the free space that must
// remain on the target after a move.
constexpr qint64 phoneGiB = 1073741824;

class PhoneViewNoNetworkChanges final : public NetworkKindChanges {
public:
    // There is no subscription behind this object, so cancelling has nothing to release.
    void cancel() override {}
};

// The network the queue sees; no changes are ever reported.
class PhoneViewNetwork final : public NetworkKindProvider {
public:
    explicit PhoneViewNetwork(NetworkKind kind) : m_kind(kind) {}
    QCoro::Task<NetworkKind> current() override { co_return m_kind; }
    std::unique_ptr<NetworkKindChanges> changes() override { return std::make_unique<PhoneViewNoNetworkChanges>(); }

private:
    NetworkKind m_kind;
};

// Two places; counts its reads.
class PhoneViewLocator final : public StorageLocator {
public:
    // Mutable because list() is const but has to count. The re-read test compares it with exact
    // numbers.
    mutable int reads = 0;
    // Tests edit this list between reads. Each read hands out a copy, so an edit reaches the view
    // no earlier than the next read.
    QList<StorageLocation> places;
    QCoro::Task<QList<StorageLocation>> list() const override {
        ++reads;
        co_return places;
    }
};

// Answers questions as told and keeps what was asked and shown.
class PhoneViewPrompts final : public PhoneDownloadsPrompts {
public:
    QList<WinDownloadsQuestion> asked;
    QList<bool> answers;  // in turn; true once they run out
    // What the picker returns, whatever places it was offered. It is a copy of a place: after
    // changing freeBytes or folder in the locator, a test must assign it again or the view is
    // given the old figures.
    std::optional<StorageLocation> pick;
    int pickerShown = 0;
    int invites = 0;
    QStringList toasts;
    std::function<void()> onToast;

    QCoro::Task<bool> confirm(QQuickItem*, WinDownloadsQuestion question) override {
        asked << question;
        // With no answers queued, every question is confirmed, so a test that sets nothing walks
        // the accepting path through moves and deletions.
        co_return answers.isEmpty() ? true : answers.takeFirst();
    }
    QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem*, StorageLocation,
                                                            QList<StorageLocation>) override {
        ++pickerShown;
        co_return pick;
    }
    QCoro::Task<> vipInvite(QQuickItem*) override {
        ++invites;
        co_return;
    }
    void toast(QQuickItem*, QString text) override { toasts << text; }
};

// Starts with an empty map and changes only through push(), so a test decides which progress the
// view sees without a real transfer.
class PhoneViewProgress final : public DownloadProgressNotifier {
public:
    DownloadProgressMap build(Ref&) override { return {}; }
    // Replaces the whole map. An episode left out of the new map has no report any more.
    void push(DownloadProgressMap map) { setState(std::move(map)); }
};

// Runs until stopped without touching its record: the record stays queued while it runs.
// With a gate, a stopped run ends only once the gate opens.
class PhoneViewQuietTask final : public QueueDownloadTask {
public:
    explicit PhoneViewQuietTask(std::shared_ptr<Completion> gate) : m_gate(std::move(gate)) {}
    QCoro::Task<DownloadOutcome> run() override {
        // Both completions are copied into locals, which live in the coroutine frame. They stay
        // valid while the run is suspended, even if the task object is destroyed first.
        std::shared_ptr<Completion> release = m_release;
        std::shared_ptr<Completion> gate = m_gate;
        co_await *release;
        // The gate is awaited after the release, so stop() alone does not end a gated run. Whoever
        // waits for the run to finish waits until the test opens the gate.
        if (gate)
            co_await *gate;
        co_return DownloadOutcome::stopped;
    }
    void stop() override {
        // The check makes a second stop() do nothing, since a completion is to be completed once.
        if (!m_release->isCompleted())
            m_release->complete();
    }
    QCoro::Task<bool> refreshSubtitle() override { co_return false; }

private:
    // Null means no gate: the run ends as soon as it is stopped.
    std::shared_ptr<Completion> m_gate;
    std::shared_ptr<Completion> m_release = Completion::make();
};

// An engine on which each call finishes at once and plays nothing. That is enough for
// OfflinePlayer to take an episode as the current one.
class PhoneViewEngine final : public PlayerEngine {
public:
    QCoro::Task<> open(PlaybackRequest) override { co_return; }
    QCoro::Task<> replaceUrl(QString, double) override { co_return; }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> stop(std::optional<QString>) override { co_return; }
    QCoro::Task<> dispose() override { co_return; }
};

}  // namespace

// Common ground for the tests. A test first sets the members that overrides() reads (user,
// purchaseOpen, wait, player, stopGate), then builds the screen. It does so either through
// openState(), which drives a bare PhoneDownloadsViewState, or by making scope and fixture itself,
// where the QML page owns its state and the state member stays null.
class PhoneDownloadsViewTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        // The base goes first, because folders and tmpPath() used below come from it.
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        internalDir = tmpPath(QStringLiteral("trong/offline"));
        cardDir = tmpPath(QStringLiteral("the/offline"));
        // Only the first place's folder is created here. The card's folder does not exist until a
        // move or a test makes it.
        QDir().mkpath(internalDir);
        // The first place has 20 GiB free, which the header texts are checked against. The card's
        // free space is unknown (nullopt) until a test sets it.
        locator->places = {
            StorageLocation{QStringLiteral("internal"), StorageKind::internal, QStringLiteral("Bộ nhớ trong"),
                            internalDir, 20 * phoneGiB},
            StorageLocation{QStringLiteral("sd:/the"), StorageKind::sdCard, QStringLiteral("Thẻ nhớ"), cardDir,
                            std::nullopt},
        };
    }
    void TearDown() override {
        // Taken down from the outside in: the QML page and the view state let go of the container
        // before the scope ends it, and the queue is disposed before the store and the database it
        // works on are closed. Another order would leave a user of something already gone.
        fixture.reset();
        state.reset();
        scope.reset();
        // A test may have disposed of the queue itself, or failed before one was made; both are
        // skipped here.
        if (queue && !queue->isDisposed())
            await(queue->dispose());
        service.reset();
        store->dispose();
        db->close();
    }

    // The queue: no network downloads nothing; on Wi-Fi the first queued record runs until
    // it is stopped, its record left queued.
    void makeQueue(NetworkKind network = NetworkKind::none, bool wifiOnly = true) {
        // The gate is copied at this moment, so stopGate has to be set before makeQueue(). Setting
        // it later has no effect on the tasks of this queue.
        std::shared_ptr<Completion> gate = stopGate;
        DownloadTaskFactory factory = [gate](const QString&) -> std::shared_ptr<QueueDownloadTask> {
            return std::make_shared<PhoneViewQuietTask>(gate);
        };
        // The wifiOnly argument is the queue's own rule and is separate from the stored app
        // setting. A test can make the two differ, as the one for the cellular note does.
        queue = DownloadQueue::create(store, factory, std::make_shared<PhoneViewNetwork>(network),
                                      std::make_shared<OfflineItemRemover>(store), wifiOnly);
        service = std::make_shared<DownloadsService>(store, queue, nullptr);
    }

    // Stores one record and returns it. Its id is episode and source joined, so put("q1", ...) is
    // found as "q1_s1". No file is written: a test that needs one on disk creates it itself as
    // episode + ".mkv" in internalDir.
    OfflineItem put(const QString& episode, OfflineStatus status, const QString& owner = phoneUser,
                    qint64 size = 512LL * 1024 * 1024, const QString& movie = QStringLiteral("Phim mẫu")) {
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = internalDir;
        item.status = status;
        item.meta.insert(QStringLiteral("userId"), owner);
        item.meta.insert(QStringLiteral("movieTitle"), movie);
        item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập ") + episode);
        item.fileName = episode + QStringLiteral(".mkv");
        item.sizeBytes = size;
        // A record that is not completed counts as half downloaded. With a size of 2 GiB that is 1
        // GiB written, a figure the move and other-accounts tests build on.
        item.downloadedBytes = status == OfflineStatus::completed ? size : size / 2;
        // A failed record carries an error code. For another status with an error, a test updates
        // the record afterwards.
        if (status == OfflineStatus::failed)
            item.errorCode = QStringLiteral("NETWORK");
        // Waiting here means the record is in the store on return, so the order of put() calls is
        // the order of insertion.
        await(store->put(item));
        return item;
    }

    std::vector<Override> overrides() {
        // Makes the default queue, with no network and Wi-Fi only, unless the test made its own.
        // This has to come before the list below, which takes queue and service by value.
        if (!queue)
            makeQueue();
        // Values given with overrideWithValue are fixed now. The lambdas over this read user, wait
        // and player when the container builds the provider. Setting those members before the
        // screen opens is therefore what counts.
        return {
            databaseFoldersProvider.overrideWithValue(folders),
            appDatabaseProvider.overrideWithValue(db),
            offlineStoreProvider.overrideWithValue(store),
            downloadQueueProvider.overrideWithValue(queue),
            downloadsServiceProvider.overrideWithValue(service),
            downloadsUserProvider.overrideWith([this](Ref&) { return user; }),
            downloadsFeaturesProvider.overrideWithValue(DownloadsFeatures{true, purchaseOpen}),
            downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
            downloadProgressProvider.overrideWith([this] {
                // The container owns the notifier and progress merely points at it. The pointer is
                // null until something reads the provider and must not be used after the scope is
                // gone.
                auto made = std::make_unique<PhoneViewProgress>();
                progress = made.get();
                return made;
            }),
            queueWaitProvider.overrideWith([this](Ref&, StreamSink<QueueWait> sink) { sink.add(wait); }),
            storageLocatorProvider.overrideWithValue(std::shared_ptr<StorageLocator>(locator)),
            phoneDownloadsPromptsProvider.overrideWithValue(std::shared_ptr<PhoneDownloadsPrompts>(prompts)),
            offlinePlayerProvider.overrideWith([this](Ref&) { return player; }),
            // Records the setting as the app sees it when the applier runs.
            wifiOnlyApplierProvider.overrideWithValue(WifiOnlyApplier([this](bool on) -> QCoro::Task<> {
                // Booleans are written as 0 and 1, so switching off after the setting was stored
                // gives "apply 0, setting 0". Reading through scope needs the scope to exist when
                // the applier runs, not when the override is made.
                spy << QStringLiteral("apply %1, setting %2")
                           .arg(on)
                           .arg(scope->container().read(appSettingsValueProvider).wifiOnlyDownloads());
                // The co_return makes the lambda a coroutine, as its return type needs. The queue
                // itself is left untouched by this applier.
                co_return;
            })),
        };
    }

    // Opens the view state without QML and returns once it shows content and its storage place can
    // be used, so tests begin from a loaded screen.
    void openState(std::vector<Override> more = {}) {
        std::vector<Override> all = overrides();
        all.insert(all.end(), more.begin(), more.end());
        scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::phone, false, all);
        state = std::make_unique<PhoneDownloadsViewState>();
        state->open(scope->container(), nullptr);
        // A failed ASSERT in a helper returns from the helper alone. The test is marked as failed
        // but its body goes on.
        ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == QStringLiteral("content"); }));
        ASSERT_TRUE(kxtest::runUntil([&] { return state->placeEnabled(); }));
    }
    ProviderContainer& container() { return scope->container(); }
    // Counts what the phone screen lists: the unfinished rows plus the rows inside each finished
    // group. Other accounts' records are in neither, so they do not add to it.
    int rowCount() const {
        int count = state->queueRows().size();
        for (const QVariant& group : state->doneGroups())
            count += group.toMap().value(QStringLiteral("rows")).toList().size();
        return count;
    }
    void waitForCount(int count) {
        // The store reports changes in a later turn of the loop, so a record just put is not yet a
        // row. Waiting for the count stands in for waiting for that snapshot.
        ASSERT_TRUE(kxtest::runUntil([&] { return rowCount() == count; }));
    }
    // Looks a row up by record id in the list QML would get. With no such row the map is empty,
    // and its values then read as an empty text, 0 or false.
    QVariantMap queueRow(const QString& id) const {
        for (const QVariant& row : state->queueRows()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == id)
                return row.toMap();
        }
        return {};
    }
    std::optional<DownloadSettings> savedLocation() {
        const AsyncValue<DownloadSettings> value = container().read(downloadSettingsProvider);
        // Nullopt while the settings are still loading or have failed to load.
        return value.hasValue() ? std::optional<DownloadSettings>(value.value()) : std::nullopt;
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<DownloadsService> service;
    QString internalDir;
    QString cardDir;
    // The account id and whether it has VIP. Resuming a paused download depends on the flag.
    std::optional<DownloadsUser> user = DownloadsUser{phoneUser, true};
    // Whether buying VIP is offered, which decides between a button and a text saying that it will
    // come.
    bool purchaseOpen = false;
    // The one reason for waiting that the overridden stream sends, at the time it is built.
    QueueWait wait = QueueWait::noNetwork;
    std::shared_ptr<Completion> stopGate;  // holds a stopped run's end
    std::shared_ptr<PhoneViewLocator> locator = std::make_shared<PhoneViewLocator>();
    std::shared_ptr<PhoneViewPrompts> prompts = std::make_shared<PhoneViewPrompts>();
    // With no dependencies given, this is a placeholder for the tests that do not play. A test
    // that does must replace it before the screen opens.
    std::shared_ptr<OfflinePlayer> player = OfflinePlayer::create({});
    // Set when the container builds the progress provider, and owned by it.
    PhoneViewProgress* progress = nullptr;
    // What the Wi-Fi applier was called with, in order.
    QStringList spy;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<PhoneDownloadsViewState> state;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(PhoneDownloadsViewTest, ANarrowWindowGetsThePhoneViewAndAWideOneTheDesktopView) {
    // Made once up front, so that both passes of the loop run over the same queue and service.
    makeQueue();
    for (const auto& [width, shown] : {std::pair{600, "phone-downloads-view"}, std::pair{1000, "win-downloads-view"}}) {
        SCOPED_TRACE(width);
        // The device is a desktop in both passes. The width alone, 600 against 1000, decides which
        // view appears.
        scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, overrides());
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(width, 800));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "DownloadsScreenHost.qml")))
            << fixture->errors().toStdString();
        EXPECT_NE(fixture->find(QString::fromLatin1(shown)), nullptr);
        // The page goes before the container it reads from, and both before the next width builds
        // its own.
        fixture.reset();
        scope.reset();
    }
}

TEST_F(PhoneDownloadsViewTest, QueueRowsOfferTheActionTheRecordAllows) {
    put("f", OfflineStatus::failed);
    put("p", OfflineStatus::paused);
    put("q1", OfflineStatus::queued);
    put("q2", OfflineStatus::queued);
    put("x", OfflineStatus::queued, QStringLiteral("u2"));  // another account's: no row
    openState();
    // Five records are stored and four are awaited: the one of "u2" must not become a row.
    waitForCount(4);
    QStringList ids;
    for (const QVariant& row : state->queueRows())
        ids << row.toMap().value(QStringLiteral("id")).toString();
    // sortQueue: queued before paused before failed.
    EXPECT_EQ(ids, (QStringList{"q1_s1", "q2_s1", "p_s1", "f_s1"}));
    EXPECT_EQ(queueRow("f_s1").value("actionLabel").toString(), QStringLiteral("Thử tải lại"));
    EXPECT_TRUE(queueRow("f_s1").value("error").toBool());
    EXPECT_EQ(queueRow("p_s1").value("actionLabel").toString(), QStringLiteral("Tiếp tục tải"));
    EXPECT_FALSE(queueRow("p_s1").value("error").toBool());
    // There is no network, so neither queued record runs. The first in line offers to pause, and
    // one further back offers to go first instead.
    EXPECT_EQ(queueRow("q2_s1").value("actionLabel").toString(), QStringLiteral("Tải trước Phim mẫu · Tập q2"));
    // This label stands on q1 for being first in the queue, although its download has not begun.
    EXPECT_EQ(queueRow("q1_s1").value("actionLabel").toString(), QStringLiteral("Tạm dừng tải"));
    EXPECT_EQ(queueRow("q1_s1").value("cancelLabel").toString(), QStringLiteral("Hủy tải Phim mẫu · Tập q1"));

    // The buttons reach the engine; a VIP resumes.
    await(state->runQueueAction(QStringLiteral("q2_s1")));
    // q2 has now passed q1. Its button has changed meaning with its position, so the same call
    // made again below pauses it instead of moving it.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->queueRows().value(0).toMap().value("id") == "q2_s1"; }));
    await(state->runQueueAction(QStringLiteral("q2_s1")));
    ASSERT_TRUE(kxtest::runUntil([&] { return queueRow("q2_s1").value("actionLabel") == "Tiếp tục tải"; }));
    await(state->runQueueAction(QStringLiteral("f_s1")));
    // Retrying the failed record takes its error away. The row stays in the queue.
    ASSERT_TRUE(kxtest::runUntil([&] { return !queueRow("f_s1").value("error").toBool(); }));
    EXPECT_EQ(prompts->invites, 0);
}

TEST_F(PhoneDownloadsViewTest, TheRunningRecordsLineIgnoresTheWaitAndProgressFallsBackToTheSize) {
    makeQueue(NetworkKind::wifi);
    // With 500 of 1000 bytes written, the line reads "0 / 1 KB": in units of 1024 bytes these are
    // 0.49 and 0.98, shown as whole numbers.
    put("d", OfflineStatus::queued, phoneUser, 1000);
    put("q", OfflineStatus::queued, phoneUser, 1000);
    wait = QueueWait::waitingWindow;
    openState();
    await(queue->start());
    // The quiet task leaves the record's status at queued, so runningId() is what tells the
    // running record from the waiting one.
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId() == QStringLiteral("d_s1"); }));
    // The running record reads as waiting for nothing; the other one gives the queue's wait.
    EXPECT_EQ(queueRow("d_s1").value("line").toString(), QStringLiteral("Đang chờ · 0 / 1 KB"));
    EXPECT_EQ(queueRow("q_s1").value("line").toString(), QStringLiteral("Chờ giờ tải ban đêm · 0 / 1 KB"));
    EXPECT_EQ(queueRow("q_s1").value("actionLabel").toString(), QStringLiteral("Tải trước Phim mẫu · Tập q"));

    // A report without a total counts against the record's size; none: the record's bytes.
    ASSERT_NE(progress, nullptr);
    // 250 bytes with a total of 0: dividing by the record's 1000 gives 0.25. The record's own 500
    // bytes would give 0.5, so the awaited value shows that the report is used.
    progress->push({{QStringLiteral("d_s1"), DownloadProgress{QStringLiteral("d_s1"), 250, 0, 10}}});
    ASSERT_TRUE(kxtest::runUntil([&] { return queueRow("d_s1").value("fraction").toDouble() == 0.25; }));
    // q is not in the pushed map, so its bar comes from the record: 500 / 1000.
    EXPECT_DOUBLE_EQ(queueRow("q_s1").value("fraction").toDouble(), 0.5);
    // Disposing stops the run, which would otherwise wait for its release. TearDown sees the queue
    // as disposed and leaves it alone.
    await(queue->dispose());
}

TEST_F(PhoneDownloadsViewTest, FinishedEpisodesGroupByTitleInEpisodeOrder) {
    // Episode 10 is stored before 2 and also sorts before it as text, so the expected order 2, 10
    // can come from neither insertion nor plain string comparison.
    put("10", OfflineStatus::completed, phoneUser, 768LL * 1024 * 1024);
    put("2", OfflineStatus::completed, phoneUser, 768LL * 1024 * 1024);
    put("z", OfflineStatus::queued, phoneUser, 0);
    openState();
    waitForCount(3);
    const QVariantList groups = state->doneGroups();
    // The queued record z is one of the three counted rows but belongs to no finished group.
    ASSERT_EQ(groups.size(), 1);
    const QVariantMap group = groups[0].toMap();
    EXPECT_EQ(group.value("title").toString(), QStringLiteral("Phim mẫu"));
    // Twice 768 MiB is 1536 MiB, shown as 1.5 GB with a decimal comma.
    EXPECT_EQ(group.value("countText").toString(), QStringLiteral("2 tập · 1,5 GB"));
    const QVariantList rows = group.value("rows").toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value("title").toString(), QStringLiteral("Tập 2"));
    EXPECT_EQ(rows[1].toMap().value("title").toString(), QStringLiteral("Tập 10"));
    EXPECT_EQ(rows[0].toMap().value("playLabel").toString(), QStringLiteral("Xem Phim mẫu · Tập 2"));
    EXPECT_EQ(rows[0].toMap().value("meta").toString(), QStringLiteral("768 MB · chưa xem"));
    // A record of size 0 and no report: an empty bar.
    EXPECT_DOUBLE_EQ(queueRow("z_s1").value("fraction").toDouble(), 0.0);
    // The header: the current place's figures.
    EXPECT_EQ(state->usedText(), QStringLiteral("Phim đã tải: 1,5 GB"));
    EXPECT_EQ(state->freeText(), QStringLiteral("Còn trống 20,0 GB"));
    EXPECT_EQ(state->placeText(), QStringLiteral("Bộ nhớ trong · còn 20,0 GB"));
    EXPECT_EQ(state->storageLabel(), QStringLiteral("Phim đã tải 1,5 GB, còn trống 20,0 GB"));
    // The bar is used space over used plus free: 1.5 / (1.5 + 20), about 0.07. Space taken by
    // anything else on the disk is not part of it.
    EXPECT_NEAR(state->storageFraction(), 1.5 / 21.5, 1e-9);
}

TEST_F(PhoneDownloadsViewTest, ADownloadPausedForSpaceReadsTheFreeSpaceAgain) {
    put("d", OfflineStatus::downloading, phoneUser, 2 * phoneGiB);
    openState();
    waitForCount(1);
    // The old figure has to be on screen first. Otherwise the first read could pick up the changed
    // number and the later check would prove nothing about reading again.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->freeText() == QStringLiteral("Còn trống 20,0 GB"); }));

    // The disk filled while it downloaded; the run stops for lack of space.
    locator->places[0].freeBytes = 600 * 1024;
    // The update goes straight to the store, as a run that stops would leave it. It changes
    // neither the number of records nor a completed size, so the new read has to come from the
    // stop for lack of space.
    await(store->update(QStringLiteral("d_s1"), [](const OfflineItem& current) {
        OfflineItem::Changes changes;
        changes.status = OfflineStatus::paused;
        changes.errorCode = QStringLiteral("NO_SPACE");
        changes.errorMessage = QStringLiteral("Nơi lưu đã hết chỗ. Đã tạm dừng tải.");
        return current.copyWith(changes);
    }));
    ASSERT_TRUE(kxtest::runUntil([&] { return state->freeText() == QStringLiteral("Còn trống 600 KB"); }))
        << state->freeText().toStdString();
    EXPECT_EQ(state->placeText(), QStringLiteral("Bộ nhớ trong · còn 600 KB"));
}

TEST_F(PhoneDownloadsViewTest, MovingToAnotherPlaceChecksTheRoomFirst) {
    put("a", OfflineStatus::completed, phoneUser, phoneGiB);
    // Half of 2 GiB is written, and that half is what a move has to carry.
    put("b", OfflineStatus::paused, phoneUser, 2 * phoneGiB);  // 1 GiB written
    put("x", OfflineStatus::completed, QStringLiteral("u2"));  // another account's stays
    openState();
    waitForCount(2);
    // What is on disk: 1 GiB of a plus the 1 GiB written of b, not b's full size. With the 1 GiB
    // reserve the card needs 3221225472 bytes free; 3221225471 is refused.
    const qint64 size = 2 * phoneGiB;

    struct Case {
        const char* name;
        qint64 free;
        bool moves;
    };
    // One byte less than the size and the reserve refuses; exactly that allows.
    for (const Case& c : {Case{"one byte short", size + phoneGiB - 1, false}, Case{"just enough", size + phoneGiB, true}}) {
        SCOPED_TRACE(c.name);
        prompts->asked.clear();
        // The free space is changed in the locator and then copied into pick, so the place offered
        // and the place returned agree.
        locator->places[1].freeBytes = c.free;
        prompts->pick = locator->places[1];
        QStringList shownTexts;
        // The progress text exists only during the move and is empty again once runPickLocation()
        // returns. Collecting it from the changed signal is the way to see what was shown in
        // between.
        QMetaObject::Connection watching = QObject::connect(state.get(), &PhoneDownloadsViewState::changed, [&] {
            if (!state->moveText().isEmpty() && !shownTexts.contains(state->moveText()))
                shownTexts << state->moveText();
        });
        await(state->runPickLocation());
        // The lambda refers to shownTexts, which ends with this pass of the loop, while the state
        // lives on and keeps emitting.
        QObject::disconnect(watching);
        // The place is saved whatever the answer on the room.
        ASSERT_TRUE(savedLocation().has_value());
        EXPECT_EQ(savedLocation()->dir, cardDir);
        EXPECT_EQ(savedLocation()->storageId, QStringLiteral("sd:/the"));
        // Stops the test here if nothing was asked, since the lines below index the list.
        ASSERT_GE(prompts->asked.size(), 1);
        EXPECT_EQ(prompts->asked[0].title, QStringLiteral("Chuyển các tập cũ sang Thẻ nhớ?"));
        EXPECT_EQ(prompts->asked[0].message, QStringLiteral("Có 2 tập (2,0 GB) ở nơi lưu cũ. Tập mới sẽ tải vào Thẻ nhớ."));
        EXPECT_EQ(prompts->asked[0].confirmLabel, QStringLiteral("Chuyển 2 tập"));
        EXPECT_EQ(prompts->asked[0].cancelLabel, QStringLiteral("Để nguyên"));
        if (!c.moves) {
            // The refusal comes as a second question, after the user has agreed to move. Its
            // answer does not start a move.
            ASSERT_EQ(prompts->asked.size(), 2);
            EXPECT_EQ(prompts->asked[1].title, QStringLiteral("Không đủ chỗ để chuyển"));
            EXPECT_EQ(prompts->asked[1].confirmLabel, QStringLiteral("Đã hiểu"));
            EXPECT_TRUE(prompts->toasts.isEmpty());
            // After a refusal the records keep pointing at the old folder, although new downloads
            // already go to the card.
            EXPECT_EQ(await(store->get(QStringLiteral("a_s1")))->dirPath, internalDir);
            // Back on the first place for the next case.
            await(container().notifier(downloadSettingsProvider).setLocation(internalDir, QStringLiteral("internal")));
        } else {
            EXPECT_EQ(prompts->asked.size(), 1);
            // The count goes up per finished episode, so "1/2" shows that the text was updated
            // midway and not just set at the start.
            EXPECT_TRUE(shownTexts.contains(QStringLiteral("Đang chuyển 1/2 tập…"))) << shownTexts.join('|').toStdString();
            EXPECT_EQ(prompts->toasts, QStringList{QStringLiteral("Đã chuyển 2 tập sang Thẻ nhớ")});
            EXPECT_EQ(state->moveText(), QString());
            EXPECT_EQ(await(store->get(QStringLiteral("a_s1")))->dirPath, cardDir);
            // The other account's record still names the first place: the move takes the signed-in
            // account's episodes alone, as the question's count of 2 said.
            EXPECT_EQ(await(store->get(QStringLiteral("x_s1")))->dirPath, internalDir);
        }
    }

    // The current place again: nothing asked.
    prompts->asked.clear();
    // The view must have caught up with the saved place. Before that, picking the card would still
    // look like a change.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->placeText().startsWith(QStringLiteral("Thẻ nhớ")); }));
    prompts->pick = locator->places[1];
    await(state->runPickLocation());
    EXPECT_TRUE(prompts->asked.isEmpty());
}

TEST_F(PhoneDownloadsViewTest, AMoveWithFailuresCountsThemAndAThrowingMoveClearsItsText) {
    put("a", OfflineStatus::completed, phoneUser, 1000);
    OfflineItem broken = put("b", OfflineStatus::completed, phoneUser, 1000);
    // Real files of the recorded size are needed here, because the outcome depends on what happens
    // on disk.
    kxtest::writeFile(internalDir + QStringLiteral("/a.mkv"), QByteArray(1000, 'v'));
    kxtest::writeFile(internalDir + QStringLiteral("/b.mkv"), QByteArray(1000, 'v'));
    // A folder where b's file should go: b cannot move.
    kxtest::writeFile(cardDir + QStringLiteral("/b.mkv/x"), "in the way");
    openState();
    waitForCount(2);
    // The card's free space is still unknown in this test. That does not refuse the move: no
    // second question comes and the episodes are tried.
    prompts->pick = locator->places[1];
    await(state->runPickLocation());
    ASSERT_EQ(prompts->toasts.size(), 1);
    // One failure does not end the move. The toast gives both numbers, and the failed episode
    // keeps its old folder and stays findable there.
    EXPECT_EQ(prompts->toasts[0], QStringLiteral("Đã chuyển 1 tập, 1 tập lỗi"));
    EXPECT_EQ(await(store->get(broken.id()))->dirPath, internalDir);

    // A move that throws: the text goes and nothing escapes.
    await(container().notifier(downloadSettingsProvider).setLocation(internalDir, QStringLiteral("internal")));
    // Back on the first place in the view too, so that the next pick counts as a change.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->placeText().startsWith(QStringLiteral("Bộ nhớ trong")); }));
    // A plain file stands where a parent folder is needed, so "tep/offline" cannot be created on
    // any platform.
    kxtest::writeFile(tmpPath(QStringLiteral("tep")), "not a folder");
    locator->places[1].folder = tmpPath(QStringLiteral("tep")) + QStringLiteral("/offline");
    prompts->pick = locator->places[1];
    prompts->toasts.clear();
    await(state->runPickLocation());
    EXPECT_EQ(state->moveText(), QString());
    // The place can be picked again after the failure. Were the state left as moving, the control
    // would stay locked.
    EXPECT_TRUE(state->placeEnabled());
}

TEST_F(PhoneDownloadsViewTest, StoragePlacesAreReadAgainOnlyWhenRecordsOrCompletedSizesChange) {
    put("a", OfflineStatus::downloading, phoneUser, 1000);
    openState();
    waitForCount(1);
    // That something does not happen cannot be awaited, so the loop runs for a while to give a
    // surplus read time to show up.
    kxtest::runFor(400);
    EXPECT_EQ(locator->reads, 1);  // the first read; the first snapshot adds none

    // Progress alone: none.
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        // The downloaded bytes go from 500 to 900 while the record stays unfinished, so the
        // completed sizes do not change.
        return current.copyWith({.downloadedBytes = 900});
    }));
    kxtest::runFor(500);
    EXPECT_EQ(locator->reads, 1);

    // A new record: one.
    put("b", OfflineStatus::queued, phoneUser, 1000);
    // The second read in all: the first from opening, this one from the record count going from 1
    // to 2.
    ASSERT_TRUE(kxtest::runUntil([&] { return locator->reads == 2; }));
    // A new completed size: one.
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        // With the status completed, a's 1000 bytes join the completed sizes, which triggers the
        // read even though the number of records stays at 2.
        return current.copyWith({.status = OfflineStatus::completed});
    }));
    ASSERT_TRUE(kxtest::runUntil([&] { return locator->reads == 3; }));
    // Runs on after the third read to see that one change does not lead to several.
    kxtest::runFor(400);
    EXPECT_EQ(locator->reads, 3);
}

TEST_F(PhoneDownloadsViewTest, ResumingWithoutVipInvitesAndTheSwitchStoresBeforeApplying) {
    // Set before openState(), since the provider takes the user when it is built.
    user = DownloadsUser{phoneUser, false};
    put("p", OfflineStatus::paused);
    openState();
    waitForCount(1);
    EXPECT_TRUE(state->vipNotice());
    EXPECT_EQ(state->vipText(), QStringLiteral("Cần VIP để tải thêm. Mua VIP trong app sắp mở."));
    // Purchases are not open here, so there is a text but no button. The pictures test opens them.
    EXPECT_FALSE(state->vipButton());
    await(state->runQueueAction(QStringLiteral("p_s1")));
    EXPECT_EQ(prompts->invites, 1);
    // The invitation replaces the resume: the record in the store has not moved on from paused.
    EXPECT_EQ(await(store->get(QStringLiteral("p_s1")))->status, OfflineStatus::paused);

    EXPECT_TRUE(state->wifiOnly());
    await(state->runSetWifiOnly(false));
    // "setting 0" is the point: the applier already finds the new value. Applied before storing,
    // the entry would read "apply 0, setting 1".
    EXPECT_EQ(spy, QStringList{QStringLiteral("apply 0, setting 0")});
    // Loaded from the settings store and not from the provider, to show that the value was written
    // and not just held in memory.
    const AppSettings stored = await(container().read(appSettingsStoreProvider)->load());
    EXPECT_FALSE(stored.wifiOnlyDownloads());
    EXPECT_FALSE(state->wifiOnly());
}

TEST_F(PhoneDownloadsViewTest, TheCellularNoteShowsWhileTheQueueAllowsMobileData) {
    // The queue allows mobile data while the stored setting keeps its default of Wi-Fi only. The
    // switch follows the setting and the note follows the queue, so both are true below.
    makeQueue(NetworkKind::none, false);
    openState();
    EXPECT_TRUE(state->wifiOnly());
    EXPECT_TRUE(state->cellularNote());
    // The applier in this fixture only records its calls, so the test changes the queue itself
    // before it runs the switch.
    await(queue->setWifiOnly(true));
    await(state->runSetWifiOnly(true));
    EXPECT_FALSE(state->cellularNote());
}

TEST_F(PhoneDownloadsViewTest, PlayFailuresShowTheirMessageAndOtherErrorsEndQuietly) {
    // A completed record without a file, which makes playing it fail with the file error. The
    // other episode has a file of the recorded size.
    OfflineItem missing = put("m", OfflineStatus::completed, phoneUser, 4096);
    OfflineItem present = put("p", OfflineStatus::completed, phoneUser, 4096);
    kxtest::writeFile(internalDir + QStringLiteral("/p.mkv"), QByteArray(4096, 'v'));
    // Captured by reference, so flipping it later changes what the same factory does without a new
    // player.
    bool engineThrows = true;
    // Replaced before openState(), because the player provider hands out whatever the member holds
    // when it is built.
    player = OfflinePlayer::create(OfflinePlayerDeps{
        .engineFactory = [&engineThrows]() -> std::shared_ptr<PlayerEngine> {
            if (engineThrows)
                throw std::runtime_error("no engine");
            return std::make_shared<PhoneViewEngine>();
        }});
    openState();
    waitForCount(2);

    await(state->runPlay(missing.id()));
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].title, QStringLiteral("Không mở được tập này"));
    EXPECT_EQ(prompts->asked[0].message, OfflinePlayer::fileErrorText);
    EXPECT_EQ(prompts->asked[0].confirmLabel, QStringLiteral("Đã hiểu"));
    EXPECT_EQ(prompts->asked[0].cancelLabel, QStringLiteral("Đóng"));
    // The opening mark is cleared on failure as well. If it stayed, the episode would look as if
    // it were still starting.
    EXPECT_FALSE(state->opening());

    // Not a play failure: the mark is cleared, no dialog, nothing escapes.
    await(state->runPlay(present.id()));
    // Still the one dialog from the missing file: an error from the engine factory is not shown to
    // the user.
    EXPECT_EQ(prompts->asked.size(), 1);
    EXPECT_FALSE(state->opening());

    // Deleting what plays stops it first.
    engineThrows = false;
    await(state->runPlay(present.id()));
    ASSERT_EQ(player->currentItemId(), present.id());
    // The deletion asks first, and the fake prompts say yes. The player is then stopped before the
    // record goes, so nothing is left playing a file that is being removed.
    await(state->runDeleteDone(present.id()));
    EXPECT_EQ(prompts->asked.last().title, QStringLiteral("Xóa tập đã tải?"));
    EXPECT_EQ(prompts->asked.last().message,
              QStringLiteral("Phim mẫu · Tập p (4 KB) sẽ bị xóa khỏi máy. Muốn xem offline lại phải tải lại."));
    // No current item is left in the player, and the next check finds no record in the store.
    EXPECT_FALSE(player->currentItemId().has_value());
    EXPECT_FALSE(await(store->get(present.id())).has_value());
}

TEST_F(PhoneDownloadsViewTest, OnlyOtherAccountsRecordsShowTheEmptyStateAndTheirRow) {
    // Together these take 1.5 GiB: the finished one its full 1 GiB and the queued one the half it
    // has written. The row counts bytes on disk, not final sizes.
    put("x1", OfflineStatus::completed, QStringLiteral("u2"), phoneGiB);
    put("x2", OfflineStatus::queued, QStringLiteral("u2"), phoneGiB);
    openState();
    ASSERT_TRUE(kxtest::runUntil([&] { return !state->othersText().isEmpty(); }));
    EXPECT_TRUE(state->mineEmpty());
    EXPECT_EQ(state->othersText(),
              QStringLiteral("Có 2 tập của tài khoản khác trên máy (1,5 GB). Chỉ tài khoản đó xem được."));
    // Declared before the subscription, so it outlives the listener that appends to it.
    QStringList removed;
    OfflineChangeSubscription watching = store->listen([&](const OfflineItem& item) { removed << item.id(); });
    await(state->runDeleteOthers());
    EXPECT_EQ(prompts->asked.last().title, QStringLiteral("Xóa tập của tài khoản khác?"));
    EXPECT_EQ(prompts->asked.last().message,
              QStringLiteral("Xóa 2 tập (1,5 GB) do tài khoản khác tải trên máy này để lấy lại chỗ trống."));
    // The store tells its listeners in a later turn of the loop.
    EXPECT_TRUE(kxtest::runUntil([&] { return removed.size() >= 2; }));
    // Exactly the two ids, once each, in the order they were stored.
    EXPECT_EQ(removed, (QStringList{"x1_s1", "x2_s1"}));
}

TEST_F(PhoneDownloadsViewTest, TabReachesEveryControlInScreenOrderAndTheSwitchIsACheckBox) {
    // openState() is not used: the QML host makes its own view state from the container in this
    // scope.
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::phone, false, overrides());
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(480, 844));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "PhoneDownloadsHost.qml")))
        << fixture->errors().toStdString();
    // The state the page itself uses. The fixture's state member is null here, so rowCount() and
    // queueRow() cannot be used in this test.
    auto* shown = fixture->find(QStringLiteral("phone-downloads-view"))->property("downloads").value<PhoneDownloadsViewState*>();
    ASSERT_NE(shown, nullptr);
    // Loading, the storage read and the empty state each change which controls can take focus, so
    // the keys are sent after all three have settled.
    ASSERT_TRUE(kxtest::runUntil([&] {
        return shown->bodyView() == QStringLiteral("content") && shown->placeEnabled() && shown->mineEmpty();
    }));
    // Key focus needs an active window; without it activeFocusItem() would not follow Tab.
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    fixture->settle();
    QQuickView& view = fixture->view();
    // Compares by accessible name, so the check covers what a reader would say at each stop and
    // not just where focus lands.
    const auto focusName = [&] {
        QQuickItem* item = view.activeFocusItem();
        return item ? kxtest::accessibleName(item) : QString();
    };
    const QString place = QStringLiteral("Nơi lưu: Bộ nhớ trong · còn 20,0 GB");
    const QString wifi = QStringLiteral("Chỉ tải khi có Wi-Fi");
    const QString find = QStringLiteral("Tìm phim");

    // Round the page both ways: every control once, in the order they stand.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QStringList order;
    } rounds[] = {
        {Qt::NoModifier, {place, wifi, find}},
        {Qt::ShiftModifier, {find, wifi, place}},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
        // Each round starts from the root, so the second does not depend on where the first ended.
        fixture->root()->forceActiveFocus();
        QStringList reached;
        // A bound for a page that does not lead back to its first control. Three stops and the
        // return need four steps.
        for (int step = 0; step < 8; ++step) {
            kxtest::pressKey(&view, Qt::Key_Tab, round.modifiers);
            fixture->settle();
            // The first control has come round again, so the round is complete. It is not added
            // twice, and a control reached twice in between would still show up as an extra name.
            if (!reached.isEmpty() && focusName() == reached.first())
                break;
            reached << focusName();
        }
        EXPECT_EQ(reached, round.order);
    }

    // The switch is a check box that tells its state; Space flips it and keeps the focus.
    QQuickItem* switchItem = fixture->find(QStringLiteral("phone-downloads-wifi"));
    switchItem->forceActiveFocus(Qt::TabFocusReason);
    // Qt keeps and owns this interface, so it is not deleted here. Its state is asked anew at each
    // check.
    QAccessibleInterface* switchNode = QAccessible::queryAccessibleInterface(switchItem);
    ASSERT_NE(switchNode, nullptr);
    EXPECT_EQ(switchNode->role(), QAccessible::CheckBox);
    EXPECT_TRUE(switchNode->state().checkable);
    EXPECT_TRUE(switchNode->state().checked);
    kxtest::pressKey(&view, Qt::Key_Space);
    // Storing the setting is asynchronous, so the state is awaited before the check box is read.
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown->wifiOnly(); }));
    fixture->settle();
    EXPECT_FALSE(switchNode->state().checked);
    EXPECT_EQ(view.activeFocusItem(), switchItem);

    // What a control says is not said again by the text beside it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&view);
    // The two full labels are each found once. The caption and the value that make up the place
    // label must not be found by themselves, or a reader would hear them twice.
    for (const QString& name : {wifi, place, QStringLiteral("Nơi lưu"), QStringLiteral("Bộ nhớ trong · còn 20,0 GB")})
        EXPECT_EQ(kxtest::readableNamed(window, name).size(), name == wifi || name == place ? 1 : 0)
            << name.toStdString();
}

TEST_F(PhoneDownloadsViewTest, AFinishedEpisodesPictureIsATabStopBeforeItsDelete) {
    put("1", OfflineStatus::completed, phoneUser, 4096);
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::phone, false, overrides());
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(480, 844));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "PhoneDownloadsHost.qml")))
        << fixture->errors().toStdString();
    auto* shown = fixture->find(QStringLiteral("phone-downloads-view"))->property("downloads").value<PhoneDownloadsViewState*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] {
        return shown->bodyView() == QStringLiteral("content") && shown->placeEnabled() && shown->doneGroups().size() == 1;
    }));
    // The state having the group does not mean the row exists yet: the QML item is created later
    // and has to be awaited too.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find(QStringLiteral("done-play")) != nullptr; }));
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    fixture->settle();
    // Starts from the Wi-Fi switch, the stop before the finished rows here, since there is nothing
    // in the queue.
    fixture->find(QStringLiteral("phone-downloads-wifi"))->forceActiveFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int step = 0; step < 2; ++step) {
        kxtest::pressKey(&fixture->view(), Qt::Key_Tab);
        fixture->settle();
        QQuickItem* focused = fixture->view().activeFocusItem();
        // Object name and accessible name together, so one check covers both which item has focus
        // and what it is called. No focus gives an empty text.
        reached << (focused ? focused->objectName() + QStringLiteral(" ") + kxtest::accessibleName(focused) : QString());
    }
    ASSERT_EQ(reached.size(), 2);
    EXPECT_TRUE(reached[0].startsWith(QStringLiteral("done-play Xem "))) << reached[0].toStdString();
    EXPECT_TRUE(reached[1].startsWith(QStringLiteral("done-delete "))) << reached[1].toStdString();
}

TEST_F(PhoneDownloadsViewTest, PicturesOfThePhoneView) {
    user = DownloadsUser{phoneUser, false};
    purchaseOpen = true;
    wait = QueueWait::waitingWifi;
    // d runs; moving it first waits for its run to stop, which the gate holds.
    stopGate = Completion::make();
    // After the gate is made, because makeQueue() copies it into the task factory. The Wi-Fi
    // network lets d run once the queue is started.
    makeQueue(NetworkKind::wifi);
    put("d", OfflineStatus::queued);
    // put() adds an error code to failed records only, so the paused one gets its lack-of-space
    // error through the update that follows.
    OfflineItem failed = put("f", OfflineStatus::paused);
    await(store->update(failed.id(), [](const OfflineItem& current) {
        return current.copyWith({.errorCode = QStringLiteral("NO_SPACE"), .errorMessage = QStringLiteral("Hết chỗ")});
    }));
    put("1", OfflineStatus::completed, phoneUser, 700LL * 1024 * 1024, QStringLiteral("Hành trình xa"));
    put("2", OfflineStatus::completed, phoneUser, 800LL * 1024 * 1024, QStringLiteral("Hành trình xa"));
    put("9", OfflineStatus::completed, phoneUser, 1500LL * 1024 * 1024, QStringLiteral("Mùa hè"));
    put("x", OfflineStatus::completed, QStringLiteral("u2"));
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::phone, false, overrides());
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(390, 844));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "PhoneDownloadsHost.qml")))
        << fixture->errors().toStdString();
    auto* shown = fixture->find(QStringLiteral("phone-downloads-view"))->property("downloads").value<PhoneDownloadsViewState*>();
    ASSERT_NE(shown, nullptr);
    // Two titles give two groups, although three episodes are finished. The fourth finished one
    // belongs to "u2".
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->doneGroups().size() == 2 && shown->placeEnabled(); }));
    // 300000000 of 536870912 bytes, about 56%. The total equals the 512 MiB size that put() gives
    // d, so the bar and the size text agree.
    progress->push({{QStringLiteral("d_s1"), DownloadProgress{QStringLiteral("d_s1"), 300000000, 536870912, 2000000}}});
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find(QStringLiteral("queue-d_s1")) != nullptr; }));
    EXPECT_TRUE(fixture->find(QStringLiteral("phone-downloads-vip"))->isVisible());
    EXPECT_TRUE(fixture->find(QStringLiteral("phone-downloads-others"))->isVisible());
    fixture->grab(QStringLiteral("phone_downloads_content.png"));

    // Scrolled down to the finished rows and the other accounts' row.
    auto* page = qobject_cast<QQuickItem*>(fixture->find(QStringLiteral("phone-downloads-page")));
    page->setProperty("contentY", 420);
    fixture->grab(QStringLiteral("phone_downloads_finished.png"));
    page->setProperty("contentY", 0);

    // A move under way.
    await(queue->start());
    // d must be running before the move starts. Otherwise there is no run to stop, the gate holds
    // nothing and the move could be over before the picture.
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId() == QStringLiteral("d_s1"); }));
    prompts->pick = locator->places[1];
    // Started without waiting for it: the move cannot end until the gate opens further down, so
    // awaiting it here would never return.
    shown->pickLocation();
    ASSERT_TRUE(kxtest::runUntil([&] { return !shown->moveText().isEmpty(); }));
    EXPECT_FALSE(shown->placeEnabled());
    // Five are to move: d, f, 1, 2 and 9, without the other account's. None is done, because the
    // move is still waiting for d's run to end.
    EXPECT_EQ(shown->moveText(), QStringLiteral("Đang chuyển 0/5 tập…"));
    fixture->grab(QStringLiteral("phone_downloads_moving.png"));
    // Lets the stopped run finish, which lets the move go on to the end.
    stopGate->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->moveText().isEmpty(); }));
    EXPECT_EQ(prompts->toasts, QStringList{QStringLiteral("Đã chuyển 5 tập sang Thẻ nhớ")});

    // Nothing of the account's own: the empty state.
    for (const char* id : {"d_s1", "f_s1", "1_s1", "2_s1", "9_s1", "x_s1"})
        await(store->remove(QString::fromLatin1(id)));
    // Both are awaited, since the other account's row has to go too for the picture of a fully
    // empty screen.
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->mineEmpty() && shown->othersText().isEmpty(); }));
    EXPECT_TRUE(fixture->find(QStringLiteral("phone-downloads-empty"))->isVisible());
    fixture->grab(QStringLiteral("phone_downloads_empty.png"));
}

TEST_F(PhoneDownloadsViewTest, PicturesOfLoadingAndError) {
    // Holds the stream's sink outside the provider, so the test decides when the snapshot stream
    // speaks. It is shared because the override's lambda keeps it as well, and empty until the
    // provider is built.
    std::shared_ptr<std::optional<StreamSink<OfflineSnapshot>>> sink =
        std::make_shared<std::optional<StreamSink<OfflineSnapshot>>>();
    std::vector<Override> all = overrides();
    // Takes the place of the store's snapshots. Nothing is sent at first, which keeps the screen
    // loading for as long as the picture needs.
    all.push_back(offlineSnapshotProvider.overrideWith(
        [sink](Ref&, StreamSink<OfflineSnapshot> given) { sink->emplace(given); }));
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::phone, false, all);
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(390, 844));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "PhoneDownloadsHost.qml")))
        << fixture->errors().toStdString();
    auto* shown = fixture->find(QStringLiteral("phone-downloads-view"))->property("downloads").value<PhoneDownloadsViewState*>();
    EXPECT_EQ(shown->bodyView(), QStringLiteral("loading"));
    EXPECT_TRUE(fixture->find(QStringLiteral("phone-downloads-loading"))->isVisible());
    fixture->grab(QStringLiteral("phone_downloads_loading.png"));
    // Filled once the page has asked for the snapshot. Checked before use, because reading an
    // empty optional is undefined.
    ASSERT_TRUE(sink->has_value());
    (*sink)->addError(std::make_exception_ptr(std::runtime_error("Ổ đĩa không đọc được")));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->bodyView() == QStringLiteral("error"); }));
    // The detail shown is the exception's own message, passed through the stream unchanged.
    EXPECT_EQ(shown->errorDetail(), QStringLiteral("Ổ đĩa không đọc được"));
    fixture->grab(QStringLiteral("phone_downloads_error.png"));
}
