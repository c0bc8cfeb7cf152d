// The downloads service over a real offline store and queue, with stand-in download tasks
// and network: queueing for one account at a time, the sign-out step, removing from this
// device, re-downloading, and moving a record's files (also across volumes, and back when
// one file cannot move).
#include "services/downloads/downloads_service.h"

#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "platform/async/completion.h"

#include "../storage/storage_fixture.h"
#include "test_support.h"
#include "download_queue_fakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {


// Registers nothing that could report a change, so cancel() has nothing to undo.
class ServiceTestChanges final : public NetworkKindChanges {
public:
    void cancel() override {}
};

// Tests switch the network by assigning kind directly. The assignment announces nothing, so the
// new value is seen the next time current() runs.
class ServiceTestNetwork final : public NetworkKindProvider {
public:
    // Starts as none. The tests that need a running download set it to wifi before queue->start(),
    // because makeQueue() builds a Wi-Fi-only queue by default.
    NetworkKind kind = NetworkKind::none;
    QCoro::Task<NetworkKind> current() override { co_return kind; }
    std::unique_ptr<NetworkKindChanges> changes() override { return std::make_unique<ServiceTestChanges>(); }
};

// The title and thumbnail are derived from the id, so "e4" gives the title "Tập e4" that the
// enqueue test looks for. The source id "s1" must stay the same as the one in putFinished() and
// record(), since a record's key is made from the episode id and the source id.
Episode serviceEpisode(const QString& id) {
    Episode episode;
    episode.id = id;
    episode.title = QStringLiteral("Tập ") + id;
    episode.thumb = QStringLiteral("https://img.test/") + id + QStringLiteral(".jpg");
    episode.skipIntroSec = 85;
    EpisodeSource source;
    source.id = QStringLiteral("s1");
    source.sizeBytes = 1000;
    source.durationSec = 1440;
    episode.sources << source;
    return episode;
}

// The card title is the same string that putFinished() stores as movieTitle.
MovieDetail serviceTitle() {
    MovieDetail title;
    title.card.id = QStringLiteral("m1");
    title.card.alias = QStringLiteral("phim-mau");
    title.card.title = QStringLiteral("Phim mẫu");
    title.card.poster = QStringLiteral("https://img.test/poster.jpg");
    return title;
}

// The "1080p" label is what the enqueue test expects to find under the record's "variant" key.
DownloadPick servicePick(const QString& episode) {
    const Episode e = serviceEpisode(episode);
    return {e, e.sources.first(), QStringLiteral("1080p")};
}

// Folders are listed along with files, so a stray directory shows up in a comparison too, and
// sorting lets two listings be compared with ==. A folder that does not exist gives an empty list,
// so an emptiness check passes whether the folder was emptied or removed.
QStringList serviceFileNames(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace

// The fixture never starts the queue. A test that needs a download in progress calls
// queue->start() itself, and the others look at records that stay as the service wrote them.
class DownloadsServiceTest : public kxtest::StorageTest {
public:
    // The order follows the dependencies: the base fixture first, then the database, the store
    // over it and the network, which makeQueue() hands to the queue. The downloads path is only
    // named here, not created.
    void SetUp() override {
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        network = std::make_shared<ServiceTestNetwork>();
        makeQueue();
        downloads = files.filePath(QStringLiteral("downloads"));
    }
    // The queue is disposed and waited for while the store and database are still open, so work it
    // is finishing can still reach them. The service is dropped before the queue it was given, and
    // the database is closed last.
    void TearDown() override {
        if (queue && !queue->isDisposed())
            await(queue->dispose());
        service.reset();
        queue.reset();
        store->dispose();
        db->close();
    }

    // Ends the current queue before replacing it, so two queues never work on the same store at
    // once. The service is rebuilt as well, because the old one was created with the old queue.
    // The records stay in the store, which is how a test imitates a later sign-in.
    void makeQueue(bool wifiOnly = true) {
        if (queue && !queue->isDisposed())
            await(queue->dispose());
        // The factory captures the fixture itself, so a queue must not make tasks after the
        // fixture is gone; disposing it in TearDown() keeps to that.
        DownloadTaskFactory factory = [this](const QString& id) -> std::shared_ptr<QueueDownloadTask> {
            ++tasksMade;
            return std::make_shared<kxtest::HeldDownloadTask>(store, id);
        };
        queue = DownloadQueue::create(store, factory, network, std::make_shared<OfflineItemRemover>(store), wifiOnly);
        service = std::make_shared<DownloadsService>(store, queue, nullptr);
    }

    // A finished record of `owner` with its video, partial file, three subtitles and a
    // subtitle refresh left behind, all in `folder`.
    OfflineItem putFinished(const QString& episode, const QString& owner, const QString& folder,
                            OfflineStatus status = OfflineStatus::completed) {
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = folder;
        item.status = status;
        item.meta.insert(QStringLiteral("userId"), owner);
        item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phim mẫu"));
        item.fileName = episode + QStringLiteral(".mkv");
        item.subtitleFileName = episode + QStringLiteral(".sub.vtt");
        item.dialogSubtitleFileName = episode + QStringLiteral(".thoai.vtt");
        item.infoSubtitleFileName = episode + QStringLiteral(".thong-tin.vtt");
        item.sizeBytes = 1000;
        // An unfinished record has 10 of its 1000 bytes, which makes a count reset to 0
        // distinguishable from one left alone.
        item.downloadedBytes = status == OfflineStatus::completed ? 1000 : 10;
        if (status == OfflineStatus::failed)
            item.errorCode = QStringLiteral("NETWORK");
        // The paths are dereferenced without a check, so the file names have to be set on the item
        // first. Each file contains its own name, which lets the move test tell that the right
        // content arrived under the right name.
        for (const std::optional<QString>& path : {item.filePath(), item.partPath(), item.subtitlePath(),
                                                   item.dialogSubtitlePath(), item.infoSubtitlePath()})
            kxtest::writeFile(*path, QFileInfo(*path).fileName().toUtf8());
        // This is the sixth file, "e1.sub.vtt.moi" for episode e1. No field of the record is set
        // to its name, so a delete or a move has to find it from the subtitle's path.
        kxtest::writeFile(*item.subtitlePath() + QStringLiteral(".moi"), "new");
        await(store->put(item));
        return item;
    }
    // Looks the record up afresh on each call and is empty once the record is deleted. Tests that
    // expect a record dereference the result directly.
    std::optional<OfflineItem> record(const QString& episode) {
        return await(store->get(OfflineItem::makeId(episode, QStringLiteral("s1"))));
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    std::shared_ptr<ServiceTestNetwork> network;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<DownloadsService> service;
    QTemporaryDir files;
    QString downloads;
    // Counts the tasks made by all queues of one test; makeQueue() does not reset it.
    int tasksMade = 0;
};

// One call covers four cases: e1 belongs to another account, e2 is the user's own failed download,
// e3 is the user's finished one and e4 has no record yet.
TEST_F(DownloadsServiceTest, EnqueueReplacesAnotherAccountsDownloadAndRequeuesOnlyTheUsersUnfinishedOnes) {
    const QString folder = downloads + QStringLiteral("/cu");
    const OfflineItem foreign = putFinished(QStringLiteral("e1"), QStringLiteral("khac"), folder);
    putFinished(QStringLiteral("e2"), QStringLiteral("u1"), folder, OfflineStatus::failed);
    const OfflineItem done = putFinished(QStringLiteral("e3"), QStringLiteral("u1"), folder);

    const QString target = downloads + QStringLiteral("/moi");
    const int answered = await(service->enqueue(
        target, serviceTitle(), {servicePick(QStringLiteral("e1")), servicePick(QStringLiteral("e2")),
                                 servicePick(QStringLiteral("e3")), servicePick(QStringLiteral("e4"))},
        QStringLiteral("u1")));
    // The answer counts all four picks, including e3, which is left untouched.
    EXPECT_EQ(answered, 4);

    // Another account's download: its files are gone and a fresh record of this user is queued.
    EXPECT_FALSE(QFileInfo::exists(*foreign.filePath()));
    EXPECT_FALSE(QFileInfo::exists(*foreign.dialogSubtitlePath()));
    // The old record of e1 had a file name and 1000 downloaded bytes. Both must be gone, which
    // shows that the record was replaced and not just given a new owner.
    const OfflineItem replaced = *record(QStringLiteral("e1"));
    EXPECT_EQ(replaced.status, OfflineStatus::queued);
    EXPECT_EQ(replaced.dirPath, target);
    EXPECT_EQ(replaced.meta.value(QStringLiteral("userId")).toString(), QStringLiteral("u1"));
    EXPECT_EQ(replaced.downloadedBytes, 0);
    EXPECT_FALSE(replaced.fileName.has_value());

    // The same user's failed one is queued again in its old folder, its error cleared.
    const OfflineItem requeued = *record(QStringLiteral("e2"));
    EXPECT_EQ(requeued.status, OfflineStatus::queued);
    EXPECT_EQ(requeued.dirPath, folder);
    EXPECT_FALSE(requeued.errorCode.has_value());

    // A finished one stays as it was, files and all.
    EXPECT_EQ(*record(QStringLiteral("e3")), done);
    EXPECT_TRUE(QFileInfo::exists(*done.filePath()));

    // The expected values come from serviceEpisode(), serviceTitle() and servicePick(), so a
    // change there has to be repeated here.
    const OfflineItem fresh = *record(QStringLiteral("e4"));
    EXPECT_EQ(fresh.sizeBytes, 1000);
    EXPECT_EQ(fresh.meta.value(QStringLiteral("movieTitle")).toString(), QStringLiteral("Phim mẫu"));
    EXPECT_EQ(fresh.meta.value(QStringLiteral("episodeTitle")).toString(), QStringLiteral("Tập e4"));
    EXPECT_EQ(fresh.meta.value(QStringLiteral("variant")).toString(), QStringLiteral("1080p"));
    EXPECT_EQ(fresh.meta.value(QStringLiteral("durationSec")).toDouble(), 1440);
    EXPECT_EQ(fresh.meta.value(QStringLiteral("skipIntroSec")).toInteger(), 85);
}

TEST_F(DownloadsServiceTest, EnqueueWithoutAUserWritesNothing) {
    try {
        await(service->enqueue(downloads, serviceTitle(), {servicePick(QStringLiteral("e1"))}, QString()));
        // FAIL() returns from the test, so the check that the store is empty is reached only after
        // the expected exception.
        FAIL() << "queued without a user";
    } catch (const DownloadsStateError& error) {
        EXPECT_EQ(error.userMessage(), QStringLiteral("Chưa biết tài khoản"));
    }
    EXPECT_TRUE(await(store->all()).isEmpty());
}

TEST_F(DownloadsServiceTest, AllowCellularLiftsOnlyTheRunningQueuesRule) {
    await(service->enqueue(downloads, serviceTitle(), {servicePick(QStringLiteral("e1"))}, QStringLiteral("u1")));
    EXPECT_TRUE(queue->wifiOnly());
    // The last argument allows cellular data. The call before it leaves the argument out, and the
    // rule stays on.
    await(service->enqueue(downloads, serviceTitle(), {servicePick(QStringLiteral("e2"))}, QStringLiteral("u1"), true));
    EXPECT_FALSE(queue->wifiOnly());
    // A queue built later starts from the setting again.
    makeQueue(true);
    EXPECT_TRUE(queue->wifiOnly());
}

TEST_F(DownloadsServiceTest, SignOutPausesTheRunningAndQueuedDownloadsAndNothingResumesThem) {
    // The queue is Wi-Fi only, so without this no download would start and the wait for a running
    // one would fail.
    network->kind = NetworkKind::wifi;
    for (const QString episode : {QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")})
        putFinished(episode, QStringLiteral("u1"), downloads, OfflineStatus::queued);
    await(queue->start());
    // Waiting for a running download makes sure that sign-out meets both kinds: one in progress
    // and others still queued.
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId().has_value(); }));

    await(service->lockForSignOut());
    // The running id is polled because it may still be set for a moment after the awaited call
    // returns.
    ASSERT_TRUE(kxtest::runUntil([&] { return !queue->runningId(); }));
    for (const QString episode : {QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")})
        EXPECT_EQ(record(episode)->status, OfflineStatus::paused) << episode.toStdString();

    // The next sign-in starts a queue that finds nothing to run.
    const int madeBefore = tasksMade;
    makeQueue();
    await(queue->start());
    // Gives the event loop time to start a download by mistake; checking at once could pass too
    // early.
    kxtest::runFor(50);
    EXPECT_EQ(tasksMade, madeBefore);
    EXPECT_FALSE(queue->runningId());
}

TEST_F(DownloadsServiceTest, DeleteLocalRemovesEveryFileOfTheRecordAndTheRecord) {
    const OfflineItem item = putFinished(QStringLiteral("e1"), QStringLiteral("khac"), downloads);
    // A file in the same folder that belongs to no record. It must survive, so deletion has to go
    // by the record's own files and not by the folder.
    kxtest::writeFile(downloads + QStringLiteral("/khac.txt"), "x");
    await(service->deleteLocal(item.id()));
    EXPECT_FALSE(record(QStringLiteral("e1")).has_value());
    EXPECT_EQ(serviceFileNames(downloads), QStringList{QStringLiteral("khac.txt")});
    await(service->deleteLocal(item.id()));  // a missing record is nothing to do
}

TEST_F(DownloadsServiceTest, RedownloadStartsWatchingFromTheBeginningAndSavePositionNeedsADuration) {
    const OfflineItem item = putFinished(QStringLiteral("e1"), QStringLiteral("u1"), downloads);
    // A duration of 0 counts as unknown: the position is saved, but no watchedDurationSec is
    // written. The second call passes 1400 and does write it.
    await(service->saveWatchPosition(item.id(), 300, 0));
    OfflineItem watched = *record(QStringLiteral("e1"));
    EXPECT_EQ(watched.meta.value(QStringLiteral("positionSec")).toDouble(), 300);
    EXPECT_FALSE(watched.meta.contains(QStringLiteral("watchedDurationSec")));
    await(service->saveWatchPosition(item.id(), 400, 1400));
    watched = *record(QStringLiteral("e1"));
    EXPECT_EQ(watched.meta.value(QStringLiteral("watchedDurationSec")).toDouble(), 1400);
    // Saving a position for an id without a record must finish without throwing.
    await(service->saveWatchPosition(QStringLiteral("missing"), 1, 2));

    const QString other = downloads + QStringLiteral("/khac");
    // The record keeps its id and its title data but loses both watch keys, and the old video is
    // deleted even though the new download goes to a different folder.
    await(service->redownload(watched, other));
    const OfflineItem fresh = *record(QStringLiteral("e1"));
    EXPECT_EQ(fresh.status, OfflineStatus::queued);
    EXPECT_EQ(fresh.dirPath, other);
    EXPECT_EQ(fresh.downloadedBytes, 0);
    EXPECT_FALSE(fresh.fileName.has_value());
    EXPECT_FALSE(fresh.meta.contains(QStringLiteral("positionSec")));
    EXPECT_FALSE(fresh.meta.contains(QStringLiteral("watchedDurationSec")));
    EXPECT_EQ(fresh.meta.value(QStringLiteral("movieTitle")).toString(), QStringLiteral("Phim mẫu"));
    EXPECT_FALSE(QFileInfo::exists(*item.filePath()));
}

TEST_F(DownloadsServiceTest, MoveItemsTakesEveryFileOfTheRecordAlong) {
    // The same volume, then another one when /dev/shm is a volume of its own.
    QStringList targets{downloads + QStringLiteral("/dich")};
    // The directory is invalid where /dev/shm is missing or not writable, and the test then covers
    // just the first target.
    QTemporaryDir shm(QStringLiteral("/dev/shm/kx-move-XXXXXX"));
    if (shm.isValid())
        targets << shm.filePath(QStringLiteral("dich"));
    const OfflineItem item = putFinished(QStringLiteral("e1"), QStringLiteral("u1"), downloads + QStringLiteral("/cu"));
    const QStringList names = serviceFileNames(item.dirPath);
    // The video, the partial file, three subtitles and the leftover subtitle refresh. The check
    // keeps the later comparisons of names from passing on an incomplete set.
    ASSERT_EQ(names.size(), 6);
    QString from = item.dirPath;
    // Each round starts where the last one ended, so the record is read again to get its current
    // folder, and from follows the target.
    for (const QString& target : targets) {
        QList<std::pair<int, int>> progress;
        const MoveSummary summary = await(service->moveItems(
            {*record(QStringLiteral("e1"))}, target, [&](int done, int total) { progress << std::pair(done, total); }));
        EXPECT_EQ(summary.moved, 1) << target.toStdString();
        EXPECT_TRUE(summary.failedIds.isEmpty());
        // Progress counts records, not files: {0, 1} before the move and {1, 1} after it, although
        // six files were moved.
        EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 1}, {1, 1}}));
        EXPECT_EQ(serviceFileNames(target), names);
        EXPECT_TRUE(serviceFileNames(from).isEmpty());
        EXPECT_EQ(kxtest::readFile(target + QStringLiteral("/e1.thoai.vtt")), QByteArray("e1.thoai.vtt"));
        EXPECT_EQ(record(QStringLiteral("e1"))->dirPath, target);
        from = target;
    }

    // Already there: nothing moves, the progress still ends.
    QList<std::pair<int, int>> progress;
    // The target is the folder the record is already in. Such a record is left out of the total,
    // so the one report is {0, 0}.
    const MoveSummary none = await(service->moveItems({*record(QStringLiteral("e1"))}, from,
                                                      [&](int done, int total) { progress << std::pair(done, total); }));
    EXPECT_EQ(none.moved, 0);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 0}}));
}

TEST_F(DownloadsServiceTest, AFileThatCannotMovePutsTheOthersBackAndListsTheRecord) {
    const QString oldDir = downloads + QStringLiteral("/cu");
    const OfflineItem item = putFinished(QStringLiteral("e1"), QStringLiteral("u1"), oldDir);
    const OfflineItem second = putFinished(QStringLiteral("e2"), QStringLiteral("u1"), oldDir);
    const QStringList before = serviceFileNames(oldDir);
    const QString target = downloads + QStringLiteral("/dich");
    // A folder where the first record's main subtitle should go: the video and the
    // partial file move before it fails.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/e1.sub.vtt")));

    // The failing record comes first in the list, so this also shows that a failure does not stop
    // the records after it.
    const MoveSummary summary = await(service->moveItems({item, second}, target));
    EXPECT_EQ(summary.moved, 1);
    EXPECT_EQ(summary.failedIds, QStringList{item.id()});
    EXPECT_EQ(record(QStringLiteral("e1"))->dirPath, oldDir);
    EXPECT_EQ(record(QStringLiteral("e2"))->dirPath, target);
    // All six files of e1 must be in the old folder again, both those that had moved and those
    // that were never reached.
    for (const QString& name : before) {
        if (name.startsWith(QStringLiteral("e1")))
            EXPECT_TRUE(QFileInfo::exists(oldDir + QLatin1Char('/') + name)) << name.toStdString();
    }
    // The video had already reached the target when the subtitle failed, so it has to be moved
    // back, not merely copied back.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/e1.mkv")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/e2.mkv")));
}

TEST_F(DownloadsServiceTest, MovingTheRunningDownloadPausesItAndQueuesItAgain) {
    network->kind = NetworkKind::wifi;
    const OfflineItem item = putFinished(QStringLiteral("e1"), QStringLiteral("u1"), downloads, OfflineStatus::queued);
    await(queue->start());
    ASSERT_TRUE(kxtest::runUntil([&] { return queue->runningId() == item.id(); }));
    network->kind = NetworkKind::none;  // what was resumed waits instead of running at once
    const MoveSummary summary = await(service->moveItems({item}, downloads + QStringLiteral("/dich")));
    EXPECT_EQ(summary.moved, 1);
    // A record that was paused for the move and then forgotten would still read paused here.
    EXPECT_EQ(record(QStringLiteral("e1"))->status, OfflineStatus::queued);
}

TEST(DownloadsWatchedTest, WatchedNeedsTenSecondsAndNinetyFivePercent) {
    struct Case {
        double position;
        // Left empty, the key is not written at all, which is a different case from a stored 0.
        std::optional<double> watched;
        double duration;
        bool expected;
    };
    // 570 of 600 is exactly 95% and counts, while 569 is about 94.8% and does not. 9 of 9.4 is
    // over 95% but under ten seconds. 95 with a watched duration of 100 counts although
    // durationSec is 1440, so the watched duration comes first. A watched duration of 0 falls back
    // to durationSec, where 20 of 21 is about 95.2%. A zero duration is never watched.
    const QList<Case> cases{{570, std::nullopt, 600, true},  {9, std::nullopt, 9.4, false},
                            {569, std::nullopt, 600, false}, {95, 100, 1440, true},
                            {20, 0, 21, true},               {0, std::nullopt, 0, false}};
    for (const Case& c : cases) {
        OfflineItem item;
        item.status = OfflineStatus::completed;
        item.meta.insert(QStringLiteral("positionSec"), c.position);
        if (c.watched)
            item.meta.insert(QStringLiteral("watchedDurationSec"), *c.watched);
        item.meta.insert(QStringLiteral("durationSec"), c.duration);
        EXPECT_EQ(isOfflineItemWatched(item), c.expected) << c.position << " of " << c.duration;
    }
}

TEST_F(DownloadsServiceTest, DeleteWatchedDownloadsRemovesOnlyFinishedWatchedOnesAndSkipsFailures) {
    // Stores a record without writing any files, so the deletions in this test also have to cope
    // with files that do not exist.
    auto put = [&](const QString& episode, OfflineStatus status, double position, double duration) {
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = downloads;
        item.status = status;
        item.meta.insert(QStringLiteral("positionSec"), position);
        item.meta.insert(QStringLiteral("durationSec"), duration);
        await(store->put(item));
    };
    // Only a should go. b is past 95% but under ten seconds, c is far enough along but paused, and
    // d qualifies but its removal throws.
    put(QStringLiteral("a"), OfflineStatus::completed, 570, 600);
    put(QStringLiteral("b"), OfflineStatus::completed, 9, 9.4);
    put(QStringLiteral("c"), OfflineStatus::paused, 590, 600);
    put(QStringLiteral("d"), OfflineStatus::completed, 600, 600);
    auto remover = std::make_shared<OfflineItemRemover>(store);
    // This lambda is not a coroutine, since it has no co_await or co_return. The exception for d
    // therefore leaves the call itself before any task exists, and deleteWatchedDownloads() has to
    // catch it there too. The check relies on a record id beginning with the episode id.
    const int removed = await(deleteWatchedDownloads(store, [remover](QString id) -> QCoro::Task<> {
        if (id.startsWith(QLatin1Char('d')))
            throw std::runtime_error("busy");
        return remover->deleteItem(id);
    }));
    // Counts successful removals, so the failed attempt on d is not included, and its record
    // stays.
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(record(QStringLiteral("a")).has_value());
    EXPECT_TRUE(record(QStringLiteral("b")).has_value());
    EXPECT_TRUE(record(QStringLiteral("c")).has_value());
    EXPECT_TRUE(record(QStringLiteral("d")).has_value());
}
