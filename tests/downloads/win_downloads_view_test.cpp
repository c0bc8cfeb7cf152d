// The desktop downloads screen over a seeded store and a stopped queue, with fake row
// actions, folder picker, probe and prompts: the sections, header action, row and folder
// flows, opening an episode, the disk look-ups and pictures of the view.
#include "core/offline/download_progress.h"
#include "core/offline/download_queue.h"
#include "core/offline/file_system_error.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "core/offline/queue_wait.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "features/downloads/download_services.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_service.h"
#include "services/downloads/downloads_state_providers.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_downloads_prompts.h"
#include "features/downloads/win_downloads_view.h"
#include "features/downloads/win_folder_mover.h"
#include "features/downloads/win_offline_player_launcher.h"
#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"

#include "../storage/storage_fixture.h"
#include "device_scope.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTcpSocket>
#include <QUrl>

#include <cerrno>

using namespace kx;
using kxtest::await;

namespace {

// The account that the overridden user provider reports as signed in and the default owner in
// `put`, so records stored without naming an owner count as the user's own.
const QString winViewUser = QStringLiteral("u1");

class WinViewTask final : public QueueDownloadTask {
public:
    // Ends at once as stopped. The queue needs a factory that makes tasks, but no download may run
    // for real in these tests.
    QCoro::Task<DownloadOutcome> run() override { co_return DownloadOutcome::stopped; }
    void stop() override {}
    QCoro::Task<bool> refreshSubtitle() override { co_return false; }
};

class WinViewNoNetworkChanges final : public NetworkKindChanges {
public:
    void cancel() override {}
};

// No network: the queue never starts a download.
class WinViewNoNetwork final : public NetworkKindProvider {
public:
    QCoro::Task<NetworkKind> current() override { co_return NetworkKind::none; }
    // Gives the caller a subscription object that reports nothing, so the network stays absent for
    // the whole test.
    std::unique_ptr<NetworkKindChanges> changes() override { return std::make_unique<WinViewNoNetworkChanges>(); }
};

// Records each call; open hands out what the test lines up.
class WinViewActions final : public WinDownloadsActions {
public:
    QStringList calls;
    // Must be set before an episode is opened, since calling an empty std::function throws. The
    // coroutine lambdas put here read their captures from the closure stored in this field, so it
    // must not be replaced while an opening is suspended.
    std::function<QCoro::Task<std::shared_ptr<WinOfflineSession>>(OfflineItem)> opener;
    // When set, `pauseAll` waits on it after noting its call, so a test can look at the busy state
    // in between.
    std::shared_ptr<Completion> bulkGate;
    bool bulkFails = false;
    // Handed back by `moveAll` as it stands. No file or record moves, so tests set here what the
    // view should believe.
    MoveReport report;

    QCoro::Task<std::shared_ptr<WinOfflineSession>> open(OfflineItem item) override {
        // The call is noted before anything can suspend, so it is visible even while the opener is
        // held.
        calls << QStringLiteral("open ") + item.id();
        QCoro::Task<std::shared_ptr<WinOfflineSession>> opening = opener(item);
        co_return co_await std::move(opening);
    }
    QCoro::Task<> remove(QString id) override {
        calls << QStringLiteral("remove ") + id;
        co_return;
    }
    QCoro::Task<> savePosition(QString id, double, double) override {
        calls << QStringLiteral("save ") + id;
        co_return;
    }
    QCoro::Task<> pause(QString id) override {
        calls << QStringLiteral("pause ") + id;
        co_return;
    }
    QCoro::Task<> resume(QString id) override {
        calls << QStringLiteral("resume ") + id;
        co_return;
    }
    QCoro::Task<> prioritize(QString id) override {
        calls << QStringLiteral("prioritize ") + id;
        co_return;
    }
    QCoro::Task<> pauseAll(QList<OfflineItem> items) override {
        calls << QStringLiteral("pauseAll %1").arg(items.size());
        // The gate comes before the failure, so a test can first see the flag set and then see the
        // error clear it.
        if (bulkGate)
            co_await *bulkGate;
        if (bulkFails)
            throw std::runtime_error("bulk");
    }
    QCoro::Task<> resumeAll(QList<OfflineItem> items) override {
        calls << QStringLiteral("resumeAll %1").arg(items.size());
        co_return;
    }
    QCoro::Task<MoveReport> moveAll(QString folder, QList<OfflineItem> items) override {
        // Holds the target folder and the number of records, which shows whether other accounts'
        // records were included.
        calls << QStringLiteral("moveAll %1 %2").arg(folder).arg(items.size());
        co_return report;
    }
};

// Answers questions as told and keeps what was asked.
class WinViewPrompts final : public WinDownloadsPrompts {
public:
    QList<WinDownloadsQuestion> asked;
    QStringList notices;
    // One answer for every question until the test changes it. The default agrees.
    bool answer = true;
    // Runs after the question is noted and before it is answered, so a test can look at the state
    // at that very moment.
    std::function<void()> onAsk;

    QCoro::Task<bool> confirm(QQuickItem*, WinDownloadsQuestion question) override {
        asked << question;
        if (onAsk)
            onAsk();
        co_return answer;
    }
    QCoro::Task<> notice(QQuickItem*, QString message, QString title) override {
        // The title is put first in the entry although it is the second text argument.
        notices << title + QStringLiteral(" | ") + message;
        co_return;
    }
};

class WinViewPicker final : public FolderPicker {
public:
    // `pick` is const, so the counter has to be mutable. It rises before the gate, so a picker
    // still open is counted.
    mutable int asked = 0;
    std::optional<QString> folder;
    std::shared_ptr<Completion> gate;
    QCoro::Task<std::optional<QString>> pick(std::optional<QString>) const override {
        ++asked;
        if (gate)
            co_await *gate;
        // No folder set means the user closed the picker without choosing.
        co_return folder;
    }
};

class WinViewDisk final : public DiskSpaceSource {
public:
    mutable int queries = 0;
    QCoro::Task<std::optional<DiskSpace>> query(const QString&) const override {
        ++queries;
        // The figures are fixed, so the number of queries is the only thing that tells one look-up
        // from the next.
        co_return DiskSpace{42LL * 1024 * 1024 * 1024, 500LL * 1024 * 1024 * 1024};
    }
};

// The progress map, pushed by the test.
class WinViewProgress final : public DownloadProgressNotifier {
public:
    DownloadProgressMap build(Ref&) override { return {}; }
    // Replaces the whole map, so an episode left out of it has no progress any more.
    void push(DownloadProgressMap map) { setState(std::move(map)); }
};

}  // namespace

class WinDownloadsViewTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // Built from the bottom up: the store needs the database, the queue needs the store, and
        // the service needs both.
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        DownloadTaskFactory factory = [](const QString&) -> std::shared_ptr<QueueDownloadTask> {
            return std::make_shared<WinViewTask>();
        };
        // The no-network provider keeps the queue idle, so the statuses that a test stores are not
        // changed by downloads starting.
        queue = DownloadQueue::create(store, factory, std::make_shared<WinViewNoNetwork>(),
                                      std::make_shared<OfflineItemRemover>(store), true);
        service = std::make_shared<DownloadsService>(store, queue, nullptr);
        oldDir = tmpPath(QStringLiteral("cu"));
        // The records point to this folder, and it really exists, so a test can place a video file
        // in it.
        QDir().mkpath(oldDir);
    }
    void TearDown() override {
        // Taken down in the reverse order of use. The view and its state go before the scope whose
        // container they read, the queue goes before the store it works on, and the database
        // closes last.
        fixture.reset();
        state.reset();
        scope.reset();
        // The queue may have been disposed of earlier, so it is asked first and disposed of only
        // once.
        if (!queue->isDisposed())
            await(queue->dispose());
        service.reset();
        store->dispose();
        db->close();
    }

    // Own records are the user's; others belong to "u2".
    OfflineItem put(const QString& episode, OfflineStatus status, const QString& owner = winViewUser,
                    qint64 size = 512LL * 1024 * 1024) {
        // The id comes from the episode and the source: "a" and "s1" give "a_s1", the form used
        // throughout these tests.
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = oldDir;
        item.status = status;
        item.meta.insert(QStringLiteral("userId"), owner);
        item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phim mẫu"));
        item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập ") + episode);
        item.fileName = episode + QStringLiteral(".mkv");
        item.sizeBytes = size;
        // A completed record has all its bytes and any other has half. That half is what an
        // unfinished record adds to sums of used space.
        item.downloadedBytes = status == OfflineStatus::completed ? size : size / 2;
        if (status == OfflineStatus::failed)
            item.errorCode = QStringLiteral("NETWORK");
        // Awaited, so that records lie in the store in the order of the calls, which the section
        // tests depend on.
        await(store->put(item));
        return item;
    }

    std::vector<Override> overrides() {
        return {
            databaseFoldersProvider.overrideWithValue(folders),
            // The app has one connection: a second one on the same file can find it locked.
            appDatabaseProvider.overrideWithValue(db),
            offlineStoreProvider.overrideWithValue(store),
            downloadsServiceProvider.overrideWithValue(service),
            downloadsUserProvider.overrideWithValue(std::optional<DownloadsUser>(DownloadsUser{winViewUser, true})),
            downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
            downloadProgressProvider.overrideWith([this] {
                // The container owns the notifier and the fixture keeps a plain pointer to push
                // through. It is null until the provider is first built and must not be used after
                // the scope is gone.
                auto made = std::make_unique<WinViewProgress>();
                progress = made.get();
                return made;
            }),
            queueWaitProvider.overrideWithValue(QueueWait::none),
            winDownloadsActionsProvider.overrideWithValue(std::shared_ptr<WinDownloadsActions>(actions)),
            winDownloadsPromptsProvider.overrideWithValue(std::shared_ptr<WinDownloadsPrompts>(prompts)),
            windowsDiskSpaceProvider.overrideWithValue(std::shared_ptr<DiskSpaceSource>(disk)),
            folderPickerProvider.overrideWithValue(std::shared_ptr<const FolderPicker>(picker)),
            folderWritableCheckProvider.overrideWithValue(FolderWritableCheck(
                [this](QString folder) -> QCoro::Task<std::optional<QString>> {
                    // Notes the folder and gives the prepared answer without touching the disk. An
                    // empty answer means the folder is writable, so chosen folders need not exist.
                    probed << folder;
                    co_return probeAnswer;
                })),
        };
    }

    void openState() {
        // The overrides must be in place before the state opens, because opening starts reading
        // the providers.
        scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, overrides());
        state = std::make_unique<WinDownloadsViewState>();
        state->open(scope->container(), nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return state->bodyView() == QStringLiteral("content"); }));
    }
    ProviderContainer& container() { return scope->container(); }
    // Waits for the list to show the store after a change.
    void waitForCount(int count) {
        // Other accounts' records appear in neither list, so the count covers the user's own
        // alone.
        ASSERT_TRUE(kxtest::runUntil([&] { return state->queueRows().size() + state->doneCards().size() == count; }));
    }
    QStringList keys(const QVariantList& rows) const {
        QStringList out;
        for (const QVariant& row : rows)
            out << row.toMap().value(QStringLiteral("key")).toString();
        return out;
    }
    std::optional<QString> savedFolder() {
        // A folder that is still loading or failed to load counts as none.
        const AsyncValue<std::optional<QString>> value = container().read(winDownloadFolderProvider);
        return value.hasValue() ? value.value() : std::nullopt;
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<DownloadsService> service;
    QString oldDir;
    std::shared_ptr<WinViewActions> actions = std::make_shared<WinViewActions>();
    std::shared_ptr<WinViewPrompts> prompts = std::make_shared<WinViewPrompts>();
    std::shared_ptr<WinViewPicker> picker = std::make_shared<WinViewPicker>();
    std::shared_ptr<WinViewDisk> disk = std::make_shared<WinViewDisk>();
    WinViewProgress* progress = nullptr;
    QStringList probed;
    std::optional<QString> probeAnswer;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<WinDownloadsViewState> state;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(WinDownloadsViewTest, SplitsOwnRecordsFromOtherAccountsInStoreOrder) {
    put("q", OfflineStatus::queued);
    put("c1", OfflineStatus::completed);
    put("d", OfflineStatus::downloading);
    put("x1", OfflineStatus::completed, QStringLiteral("u2"), 1024LL * 1024 * 1024);
    put("p", OfflineStatus::paused);
    put("f", OfflineStatus::failed);
    put("x2", OfflineStatus::queued, QStringLiteral("u2"), 1024LL * 1024 * 1024);
    put("c2", OfflineStatus::completed);
    openState();
    // Six of the eight records belong to the user; the two of "u2" are summed up in a line of
    // their own.
    waitForCount(6);
    EXPECT_EQ(keys(state->queueRows()), (QStringList{"queue-q_s1", "queue-d_s1", "queue-p_s1", "queue-f_s1"}));
    EXPECT_EQ(keys(state->doneCards()), (QStringList{"done-c1_s1", "done-c2_s1"}));
    // The other account's queued record counts what it has written: 1 GB + 0.5 GB.
    EXPECT_EQ(state->othersText(), QStringLiteral("Có 2 tập của tài khoản khác trên máy (1,5 GB). Chỉ tài khoản đó "
                                                  "xem được."));
    EXPECT_FALSE(state->mineEmpty());
    EXPECT_EQ(state->bulkLabel(), QStringLiteral("Tạm dừng tất cả"));
    // The fourth queue row is the failed one. It is marked as an error, and its cancel label names
    // the episode so that rows can be told apart.
    const QVariantMap failed = state->queueRows().at(3).toMap();
    EXPECT_TRUE(failed.value(QStringLiteral("error")).toBool());
    EXPECT_EQ(failed.value(QStringLiteral("cancelLabel")).toString(), QStringLiteral("Hủy tải Phim mẫu · Tập f"));
}

TEST_F(WinDownloadsViewTest, HeaderActionFollowsTheOwnQueue) {
    struct Case {
        const char* name;
        QList<OfflineStatus> statuses;
        QString label;
    };
    // One queued record is enough to offer pausing everything. With only paused ones left the
    // offer turns into resuming, and failed ones alone offer nothing.
    const QList<Case> cases{
        {"queued and paused", {OfflineStatus::paused, OfflineStatus::queued}, QStringLiteral("Tạm dừng tất cả")},
        {"paused only", {OfflineStatus::paused, OfflineStatus::completed}, QStringLiteral("Tiếp tục tất cả")},
        {"failed only", {OfflineStatus::failed}, QString()},
    };
    // This record stays in the store during all the cases, so each of them also shows that it does
    // not affect the header.
    put("khac", OfflineStatus::queued, QStringLiteral("u2"));
    openState();
    // Another account's queue offers nothing here.
    EXPECT_EQ(state->bulkLabel(), QString());
    EXPECT_TRUE(state->mineEmpty());
    // Runs on across the cases, so that no id is used twice.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (OfflineStatus status : c.statuses)
            ids << put(QStringLiteral("e%1").arg(n++), status).id();
        waitForCount(ids.size());
        EXPECT_EQ(state->bulkLabel(), c.label);
        // Each case starts from an empty list of its own. A record left over would change both the
        // count and the label of the next one.
        for (const QString& id : ids)
            await(store->remove(id));
        waitForCount(0);
    }
}

TEST_F(WinDownloadsViewTest, BulkRunsOnceAtATimeAndAFailureClearsTheFlag) {
    put("q", OfflineStatus::queued);
    openState();
    waitForCount(1);
    actions->bulkGate = Completion::make();
    actions->bulkFails = true;
    // The flag is set before this call returns, so the very next line can check it and a second
    // press cannot get in between.
    state->bulk();
    EXPECT_TRUE(state->bulkBusy());
    state->bulk();  // ignored while the first runs
    actions->bulkGate->complete();
    // The action fails once the gate opens. If the error skipped the reset, the header action
    // would stay blocked for good.
    ASSERT_TRUE(kxtest::runUntil([&] { return !state->bulkBusy(); }));
    EXPECT_EQ(actions->calls, QStringList{"pauseAll 1"});
}

TEST_F(WinDownloadsViewTest, RowButtonsReachTheQueueAndDeletesAskFirst) {
    put("d", OfflineStatus::downloading);
    put("q", OfflineStatus::queued);
    put("p", OfflineStatus::paused);
    put("f", OfflineStatus::failed);
    put("c", OfflineStatus::completed);
    put("x1", OfflineStatus::completed, QStringLiteral("u2"));
    put("x2", OfflineStatus::paused, QStringLiteral("u2"));
    openState();
    waitForCount(5);
    // The queued row is prioritised because d is downloading. The failed row ends in a resume
    // call: its retry has no action of its own.
    for (const char* id : {"d_s1", "q_s1", "p_s1", "f_s1"})
        await(state->runQueueAction(QString::fromLatin1(id)));
    EXPECT_EQ(actions->calls, (QStringList{"pause d_s1", "prioritize q_s1", "resume p_s1", "resume f_s1"}));

    actions->calls.clear();
    prompts->answer = false;
    // Both questions are asked and declined, and no call may reach the actions.
    await(state->runCancel(QStringLiteral("q_s1")));
    await(state->runDeleteDone(QStringLiteral("c_s1")));
    EXPECT_TRUE(actions->calls.isEmpty());
    ASSERT_EQ(prompts->asked.size(), 2);
    EXPECT_EQ(prompts->asked[0].title, QStringLiteral("Hủy tải tập này?"));
    EXPECT_EQ(prompts->asked[0].message, QStringLiteral("Phim mẫu · Tập q: phần đã tải sẽ bị xóa."));
    EXPECT_EQ(prompts->asked[0].cancelLabel, QStringLiteral("Tải tiếp"));
    EXPECT_TRUE(prompts->asked[0].destructive);
    EXPECT_EQ(prompts->asked[1].title, QStringLiteral("Xóa tập đã tải?"));

    prompts->answer = true;
    // The faked removal only notes the call, so q and c are still in the store afterwards.
    await(state->runCancel(QStringLiteral("q_s1")));
    await(state->runDeleteDone(QStringLiteral("c_s1")));
    EXPECT_EQ(actions->calls, (QStringList{"remove q_s1", "remove c_s1"}));

    QStringList removed;
    // Other accounts' records are deleted in the store itself and not through the faked actions,
    // so the store is watched here. The subscription is kept in a variable for as long as the
    // changes are awaited.
    OfflineChangeSubscription watching = store->listen([&](const OfflineItem& item) { removed << item.id(); });
    await(state->runDeleteOthers());
    EXPECT_EQ(prompts->asked.last().title, QStringLiteral("Xóa tập của tài khoản khác?"));
    // The store tells its listeners in a later turn of the loop.
    EXPECT_TRUE(kxtest::runUntil([&] { return removed.size() >= 2; }));
    EXPECT_EQ(removed, (QStringList{"x1_s1", "x2_s1"}));
    EXPECT_FALSE(await(store->get(QStringLiteral("x1_s1"))).has_value());
    EXPECT_FALSE(await(store->get(QStringLiteral("x2_s1"))).has_value());
    // The user's own completed record is still there, so the deletion kept to the records of "u2".
    EXPECT_TRUE(await(store->get(QStringLiteral("c_s1"))).has_value());
}

TEST_F(WinDownloadsViewTest, ChangingTheFolderSavesFirstThenOffersTheMove) {
    put("a", OfflineStatus::completed);
    put("b", OfflineStatus::completed);
    put("x", OfflineStatus::completed, QStringLiteral("u2"));  // every account's records move
    openState();
    waitForCount(2);
    const QString fresh = tmpPath(QStringLiteral("moi"));
    picker->folder = fresh;
    std::optional<QString> savedAtQuestion;
    // Reads the saved folder at the moment of the question, which proves that saving does not wait
    // for the answer about moving.
    prompts->onAsk = [&] { savedAtQuestion = savedFolder(); };
    actions->report.moved = QStringList{"a_s1", "b_s1", "x_s1"};

    await(state->runChangeFolder());
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].title, QStringLiteral("Chuyển tập đã tải sang thư mục mới?"));
    // Three records of 512 MB make the 1.5 GB. The one of "u2" is counted although the user's own
    // list shows only two.
    EXPECT_EQ(prompts->asked[0].message, QStringLiteral("Có 3 tập (1,5 GB) đang ở thư mục cũ. Tập đang tải sẽ tạm dừng "
                                                        "trong lúc chuyển rồi tải tiếp."));
    EXPECT_EQ(prompts->asked[0].confirmLabel, QStringLiteral("Chuyển"));
    EXPECT_EQ(prompts->asked[0].cancelLabel, QStringLiteral("Để ở thư mục cũ"));
    EXPECT_EQ(savedAtQuestion, fresh);
    EXPECT_EQ(actions->calls, QStringList{QStringLiteral("moveAll %1 3").arg(fresh)});
    EXPECT_EQ(state->noticeText(), QStringLiteral("Đã chuyển 3 tập sang thư mục mới."));
    EXPECT_FALSE(state->noticeIsError());
    // The flag must be clear again, or the next change of folder would be ignored.
    EXPECT_FALSE(state->folderBusy());

    // Declined: the folder stays chosen and the records stay where they are.
    const QString other = tmpPath(QStringLiteral("khac"));
    picker->folder = other;
    // The records still point to the old folder because the faked move changed nothing, so the
    // question comes up again.
    prompts->answer = false;
    await(state->runChangeFolder());
    EXPECT_EQ(state->noticeText(), QStringLiteral("Tập tải sau sẽ lưu vào thư mục mới. Tập cũ vẫn ở thư mục cũ."));
    EXPECT_EQ(savedFolder(), other);

    // Some not moved.
    prompts->answer = true;
    // One id was moved, and the other two lists hold one each. The notice adds those two together:
    // 1 moved, 2 not moved.
    actions->report = MoveReport{{"a_s1"}, {"b_s1"}, {"x_s1"}, std::nullopt};
    picker->folder = tmpPath(QStringLiteral("ba"));
    await(state->runChangeFolder());
    EXPECT_EQ(state->noticeText(),
              QStringLiteral("Đã chuyển 1 tập; 2 tập chưa chuyển được, vẫn xem được ở thư mục cũ."));
    EXPECT_TRUE(state->noticeIsError());
}

TEST_F(WinDownloadsViewTest, AFolderTheProbeRefusesIsNotSavedAndASecondPressIsIgnored) {
    put("a", OfflineStatus::completed);
    openState();
    waitForCount(1);
    // The picker will return a folder, but the probe answers with a message, which has to stop the
    // flow before saving.
    probeAnswer = folderNotWritableMessage();
    picker->folder = tmpPath(QStringLiteral("khoa"));
    // Holds the picker open, so that the second press arrives in the middle of the first flow.
    picker->gate = Completion::make();
    state->changeFolder();
    state->changeFolder();  // the first flow still waits for the picker
    picker->gate->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return !state->noticeText().isEmpty(); }));
    EXPECT_EQ(picker->asked, 1);
    EXPECT_EQ(state->noticeText(), folderNotWritableMessage());
    EXPECT_TRUE(state->noticeIsError());
    EXPECT_FALSE(state->folderBusy());
    // Nothing is saved and no move is offered: the probe comes before both.
    EXPECT_EQ(savedFolder(), std::nullopt);
    EXPECT_TRUE(prompts->asked.isEmpty());

    // Nothing chosen: nothing happens, and the notice stays.
    picker->gate.reset();
    picker->folder.reset();
    // Closing the picker ends the flow without a new notice, so the refusal from before is still
    // shown.
    await(state->runChangeFolder());
    EXPECT_EQ(state->noticeText(), folderNotWritableMessage());
}

TEST_F(WinDownloadsViewTest, OpeningAMissingFileOffersToDeleteAndASecondCardWaits) {
    put("a", OfflineStatus::completed);
    put("b", OfflineStatus::completed);
    openState();
    waitForCount(2);
    std::shared_ptr<Completion> gate = Completion::make();
    // The gate keeps the opening pending until the second card has been pressed. ENOENT is the
    // error that tells a missing file from other failures.
    actions->opener = [gate](OfflineItem item) -> QCoro::Task<std::shared_ptr<WinOfflineSession>> {
        co_await *gate;
        throw FileSystemError(QStringLiteral("open"), item.dirPath + QStringLiteral("/a.mkv"), ENOENT);
    };
    state->play(QStringLiteral("a_s1"));
    // The id is set before `play` returns, which is what lets the press on b be ignored.
    EXPECT_EQ(state->openingId(), QStringLiteral("a_s1"));
    EXPECT_TRUE(state->doneCards().at(0).toMap().value(QStringLiteral("opening")).toBool());
    state->play(QStringLiteral("b_s1"));  // ignored while a opens
    gate->complete();
    // The default answer agrees to the deletion, so the second call is the removal of a. An
    // opening of b would show up in the same list.
    ASSERT_TRUE(kxtest::runUntil([&] { return actions->calls.size() == 2; }));
    EXPECT_EQ(actions->calls, (QStringList{"open a_s1", "remove a_s1"}));
    EXPECT_EQ(state->openingId(), QString());
    ASSERT_EQ(prompts->asked.size(), 1);
    EXPECT_EQ(prompts->asked[0].title, QStringLiteral("Không thấy file đã tải"));
    EXPECT_EQ(prompts->asked[0].confirmLabel, QStringLiteral("Xóa tập này"));
    EXPECT_EQ(prompts->asked[0].cancelLabel, QStringLiteral("Để sau"));

    // Any other failure: a notice alone.
    actions->opener = [](OfflineItem) -> QCoro::Task<std::shared_ptr<WinOfflineSession>> {
        throw OfflinePlaybackError("no port");
        // Not reached, but a co_return makes the lambda a coroutine. The error then travels
        // through the task and is thrown at the await, as it would be from a real opening.
        co_return std::shared_ptr<WinOfflineSession>();
    };
    await(state->runPlay(QStringLiteral("b_s1")));
    // The entry holds the title and then the message. This failure says nothing about the file
    // being gone, so it leads to a notice and not to the offer to delete.
    EXPECT_EQ(prompts->notices, QStringList{"Không mở được tập này | Có lỗi khi mở bản đã tải. Hãy thử lại."});
}

TEST_F(WinDownloadsViewTest, AnOpeningThatEndsAfterTheScreenIsGoneIsClosedAtOnce) {
    OfflineItem item = put("a", OfflineStatus::completed, winViewUser, 4096);
    // The session opened below is a real one, so the file has to exist under the record's folder
    // and name, with the 4096 bytes the record states.
    kxtest::writeFile(oldDir + QStringLiteral("/a.mkv"), QByteArray(4096, 'v'));
    openState();
    waitForCount(1);
    std::shared_ptr<Completion> gate = Completion::make();
    // The test keeps its own reference to the session, so dropping the view's reference is not
    // enough to end it. It has to be closed explicitly.
    std::shared_ptr<WinOfflineSession> opened = std::make_shared<WinOfflineSession>(OfflinePlayback::open(item));
    actions->opener = [gate, opened](OfflineItem) -> QCoro::Task<std::shared_ptr<WinOfflineSession>> {
        co_await *gate;
        co_return opened;
    };
    const QUrl served(opened->videoUrl());
    // A first connection shows that the address is being served, which gives the later refusal its
    // meaning.
    QTcpSocket before;
    before.connectToHost(served.host(), served.port());
    ASSERT_TRUE(before.waitForConnected(5000));
    before.abort();
    state->play(item.id());
    // The order matters: the screen closes while the opening still waits at the gate, and only
    // then does the session arrive.
    state->close();
    gate->complete();
    kxtest::runFor(100);
    // The served address is dead: the session was closed.
    const QUrl address(opened->videoUrl());
    QTcpSocket socket;
    socket.connectToHost(address.host(), address.port());
    // The connection must fail now, although the test still holds the session object.
    EXPECT_FALSE(socket.waitForConnected(2000));
    EXPECT_EQ(actions->calls, QStringList{"open a_s1"});
}

TEST_F(WinDownloadsViewTest, DiskSpaceIsAskedAgainOnlyWhenTheRecordsOrCompletionsChange) {
    put("a", OfflineStatus::downloading);
    put("b", OfflineStatus::completed);
    openState();
    waitForCount(2);
    ASSERT_TRUE(kxtest::runUntil([&] { return disk->queries == 1 && state->statsSubline().contains(u"còn trống"); }));
    ASSERT_NE(progress, nullptr);
    // Neither progress events nor newly written bytes on a record that is still downloading may
    // cause a look-up, as they arrive all the time during a download.
    for (int i = 1; i <= 3; ++i)
        progress->push({{QStringLiteral("a_s1"), DownloadProgress{QStringLiteral("a_s1"), i * 1000, 10000, 100}}});
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        return current.copyWith({.downloadedBytes = 300000000});
    }));
    // An unwanted query cannot be waited for, so the loop is given time in which one would show
    // up.
    kxtest::runFor(400);
    EXPECT_EQ(disk->queries, 1);
    // A completed download changes what the stats line reports, so the free space is asked for
    // once more.
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        return current.copyWith({.status = OfflineStatus::completed});
    }));
    ASSERT_TRUE(kxtest::runUntil([&] { return state->doneCards().size() == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return disk->queries == 2; }));
    // Gives a possible third query time to appear, since one completion should lead to one
    // look-up.
    kxtest::runFor(200);
    EXPECT_EQ(disk->queries, 2);
}

TEST_F(WinDownloadsViewTest, GridFitsColumnsToTheWidth) {
    // As many columns as fit: 1200 holds four of 260 and five of 220. A width too small for one
    // still gives one. With the last argument true, the third argument limits the result, so 2
    // cuts five down to two.
    EXPECT_EQ(winDownloadsGridColumns(1200, 260, 10, false), 4);
    EXPECT_EQ(winDownloadsGridColumns(100, 260, 10, false), 1);
    EXPECT_EQ(winDownloadsGridColumns(1200, 220, 2, true), 2);
    EXPECT_EQ(winDownloadsGridColumns(1200, 220, 2, false), 5);
}

TEST_F(WinDownloadsViewTest, PicturesOfTheDesktopView) {
    put("q", OfflineStatus::downloading);
    put("p", OfflineStatus::paused);
    put("c1", OfflineStatus::completed);
    put("c2", OfflineStatus::completed);
    put("c3", OfflineStatus::completed);
    put("x1", OfflineStatus::completed, QStringLiteral("u2"));
    // The state is not opened by hand here, because the view makes its own. The scope still has to
    // exist before the QML is loaded.
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, overrides());
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "WinDownloadsHost.qml"))) << fixture->errors().toStdString();
    QQuickItem* view = fixture->find(QStringLiteral("win-downloads-view"));
    ASSERT_NE(view, nullptr);
    // The checks use the state that belongs to the loaded view, not the fixture's `state`, which
    // stays null.
    auto* shown = view->property("downloads").value<WinDownloadsViewState*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->doneCards().size() == 3 && shown->queueRows().size() == 2; }));
    // Pushed only after the rows are there, since `progress` is set when its provider is first
    // built.
    progress->push({{QStringLiteral("q_s1"), DownloadProgress{QStringLiteral("q_s1"), 250000000, 500000000, 2000000}}});
    // The items of a list are created after its data changes, so the row is waited for and not
    // simply looked up.
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find(QStringLiteral("queue-q_s1")) != nullptr; }));
    QQuickItem* others = fixture->find(QStringLiteral("win-downloads-others-delete"));
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->property("semanticsLabel").toString(), QStringLiteral("Xóa khỏi máy"));
    fixture->grab(QStringLiteral("win_downloads_queue.png"));

    // Only another account's episodes: the empty state, then their row.
    for (const char* id : {"q_s1", "p_s1", "c1_s1", "c2_s1", "c3_s1"})
        await(store->remove(QString::fromLatin1(id)));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->mineEmpty(); }));
    EXPECT_TRUE(fixture->find(QStringLiteral("win-downloads-empty"))->isVisible());
    EXPECT_TRUE(fixture->find(QStringLiteral("win-downloads-others"))->isVisible());
    fixture->grab(QStringLiteral("win_downloads_empty.png"));
}

TEST_F(WinDownloadsViewTest, PicturesOfLoadingAndError) {
    // Shared with the provider's lambda, which fills it when the view first asks for the records.
    // The test then feeds the stream in place of the store.
    std::shared_ptr<std::optional<StreamSink<QList<OfflineItem>>>> sink =
        std::make_shared<std::optional<StreamSink<QList<OfflineItem>>>>();
    std::vector<Override> all = overrides();
    // Added to the usual overrides, so that only the source of the list differs from the other
    // tests.
    all.push_back(winOfflineItemsProvider.overrideWith(
        [sink](Ref&, StreamSink<QList<OfflineItem>> given) { sink->emplace(given); }));
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, all);
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "WinDownloadsHost.qml"))) << fixture->errors().toStdString();
    auto* shown = fixture->find(QStringLiteral("win-downloads-view"))->property("downloads").value<WinDownloadsViewState*>();
    // Nothing has been sent yet, so the view is still in its first state.
    EXPECT_EQ(shown->bodyView(), QStringLiteral("loading"));
    EXPECT_TRUE(fixture->find(QStringLiteral("win-downloads-skeleton"))->isVisible());
    fixture->grab(QStringLiteral("win_downloads_loading.png"));
    // An empty sink would mean that the view did not ask for the list, and the next line reads
    // through it.
    ASSERT_TRUE(sink->has_value());
    (*sink)->addError(std::make_exception_ptr(std::runtime_error("disk")));
    ASSERT_TRUE(kxtest::runUntil([&] { return shown->bodyView() == QStringLiteral("error"); }));
    fixture->grab(QStringLiteral("win_downloads_error.png"));
}

TEST_F(WinDownloadsViewTest, PressesInTheViewReachItsState) {
    put("q", OfflineStatus::downloading);
    put("c1", OfflineStatus::completed);
    // Declining leaves both records in place, so the later cases still find their items.
    prompts->answer = false;
    // Left incomplete on purpose: the opening stays pending, so no player has to start. That is
    // why the play case stands last in the table.
    std::shared_ptr<Completion> never = Completion::make();
    actions->opener = [never](OfflineItem) -> QCoro::Task<std::shared_ptr<WinOfflineSession>> {
        co_await *never;
        co_return std::shared_ptr<WinOfflineSession>();
    };
    scope = std::make_unique<kxtest::DeviceScope>(DeviceKind::desktop, false, overrides());
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "WinDownloadsHost.qml"))) << fixture->errors().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find(QStringLiteral("done-c1_s1")) != nullptr; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find(QStringLiteral("queue-q_s1")) != nullptr; }));
    struct Case {
        const char* item;
        const char* signal;
        QString asked;  // the question it asks, or empty
        QString call;   // the action it reaches, or empty
    };
    // Each case names either a question or a call, and the empty one selects which of the two is
    // waited for.
    const Case cases[] = {
        {"queue-q_s1", "act", {}, "pause q_s1"},
        {"queue-q_s1", "cancel", "Hủy tải tập này?", {}},
        {"done-c1_s1", "remove", "Xóa tập đã tải?", {}},
        {"done-c1_s1", "play", {}, "open c1_s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.signal);
        // Cleared for each case, so that a question or call from the one before cannot satisfy the
        // wait.
        prompts->asked.clear();
        actions->calls.clear();
        QQuickItem* item = fixture->find(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        // Calling the signal by name emits it as a press would. The call returns false when the
        // item has no such signal, so a renamed one fails here.
        ASSERT_TRUE(QMetaObject::invokeMethod(item, c.signal));
        if (!c.asked.isEmpty()) {
            ASSERT_TRUE(kxtest::runUntil([&] { return !prompts->asked.isEmpty(); }));
            EXPECT_EQ(prompts->asked.first().title, c.asked);
        } else {
            ASSERT_TRUE(kxtest::runUntil([&] { return actions->calls.contains(c.call); }));
        }
    }
}
