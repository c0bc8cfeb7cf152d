// Moving downloads to a new desktop folder (renames on one volume, checked copies to
// /dev/shm, put-backs on a clash or a short copy, the space check), and the desktop
// actions over a recording queue: pause and resume all, move all, open.
#include "core/offline/file_system_error.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_file_ops.h"
#include "features/downloads/win_folder_mover.h"

#include "../storage/storage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

using namespace kx;
using kxtest::await;

namespace {

// Gives one fixed answer for whatever folder is asked, so a test chooses the outcome of the space
// check itself. An empty value means the free space is unknown; the tests that pass it expect the
// move to go ahead.
class MoverTestFreeSpace final : public FreeSpaceProvider {
public:
    explicit MoverTestFreeSpace(std::optional<qint64> free) : m_free(free) {}
    QCoro::Task<std::optional<qint64>> freeBytes(const QString&) const override { co_return m_free; }

private:
    std::optional<qint64> m_free;
};

// File operations with single steps spoiled.
class MoverTestOps final : public WinFileOps {
public:
    QString shortCopyOf;      // a copy whose target has this name comes out one byte short
    bool deviceFails = false;  // reading a device number fails with an error not of the file system
    QString unreadable;       // opening this file for reading fails

    // The real copy runs first and its target is then cut, so the caller sees a copy that ended
    // without an error but lost its last byte. The match is on the target's file name, so a test
    // has to name the file as it is called while being copied.
    void copyToNew(const QString& from, const QString& to) const override {
        WinFileOps::copyToNew(from, to);
        if (!shortCopyOf.isEmpty() && QFileInfo(to).fileName() == shortCopyOf)
            ::truncate(to.toLocal8Bit().constData(), WinFileOps::length(to) - 1);
    }
    // A runtime_error rather than a FileSystemError, so a test can see what happens to an error
    // that is not about one record's files.
    quint64 deviceOf(const QString& path) const override {
        if (deviceFails)
            throw std::runtime_error("device unknown");
        return WinFileOps::deviceOf(path);
    }
    // Compares the whole path, not just the name as the copy above does, so the test has to give
    // the file's place in the new folder.
    void ensureReadable(const QString& path) const override {
        if (path == unreadable)
            throw FileSystemError(QStringLiteral("open"), path, EACCES);
        WinFileOps::ensureReadable(path);
    }
};

// Every file under a folder, relative, with its bytes.
QMap<QString, QByteArray> moverTreeOf(const QString& root) {
    // QMap keeps its keys sorted, so two trees compare equal whatever order the disk lists them
    // in, and keys() can be checked against a fixed list. Folders themselves are not recorded: an
    // empty folder and a missing one both give an empty map.
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(root).relativeFilePath(path), kxtest::readFile(path));
    }
    return tree;
}

// The second volume the copy tests move to; none when this machine has no such one.
std::optional<QString> moverOtherVolume(const QString& from) {
    // A rename works only inside one volume, so a different device number is what forces the mover
    // to copy. Both stat calls have to succeed before the numbers are compared, as a failed one
    // would leave a zero that looks like another device.
    struct stat here {}, there {};
    if (::stat(from.toLocal8Bit().constData(), &here) != 0 || ::stat("/dev/shm", &there) != 0)
        return std::nullopt;
    if (here.st_dev == there.st_dev || ::access("/dev/shm", W_OK) != 0)
        return std::nullopt;
    return QStringLiteral("/dev/shm");
}

// Runs the mover over a real database and real files in the test's temporary folder.
// WinActionsTest below builds on the same setup, so a change to the records or to the teardown
// order here reaches both groups of tests.
class WinMoverTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        // The base class goes first because the database folders and tmpPath used below come from
        // it.
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        oldDir = tmpPath(QStringLiteral("cu"));
        ASSERT_TRUE(QDir().mkpath(oldDir));
    }
    void TearDown() override {
        // The store was created over the database, so it is disposed before the database closes.
        // The folder on the second volume lies outside the temporary folder and has to be removed
        // here by hand.
        store->dispose();
        db->close();
        if (shm)
            QDir(*shm).removeRecursively();
    }

    // A record of `oldDir`; `files` names which of its files exist on the disk.
    OfflineItem record(const QString& episode, OfflineStatus status, const QStringList& files,
                       bool named = true) {
        // Stores a record and writes its files. The id seen in reports joins episode and source,
        // so "a" becomes "a_s1". All four names are set even when `files` lists fewer, which gives
        // records whose named files are not on the disk.
        OfflineItem item;
        item.episodeId = episode;
        item.sourceId = QStringLiteral("s1");
        item.dirPath = oldDir;
        item.status = status;
        // Without names the record is like a queued episode that has not started: there is nothing
        // on the disk to move, only its folder to change.
        if (named) {
            item.fileName = episode + QStringLiteral(".mkv");
            item.subtitleFileName = episode + QStringLiteral(".ass");
            item.dialogSubtitleFileName = episode + QStringLiteral("-thoai.ass");
            item.infoSubtitleFileName = episode + QStringLiteral("-thong-tin.ass");
        }
        // The bytes hold the episode and the file name, so a file that ends up under another's
        // name shows in a tree comparison. For "a" and "a.mkv" the text "a:a.mkv" has 7 bytes,
        // repeated to 700.
        for (const QString& name : files)
            kxtest::writeFile(oldDir + QLatin1Char('/') + name, (episode + QLatin1Char(':') + name).toUtf8().repeated(100));
        await(store->put(item));
        return item;
    }
    QList<OfflineItem> all() { return await(store->all()); }
    // Reads the stored record, not a copy the test holds, so it shows what the mover wrote. The id
    // must exist, since the result is used without a check.
    QString dirOf(const QString& id) { return await(store->get(id))->dirPath; }
    // A fresh folder on the second volume, or none (the test then skips).
    std::optional<QString> otherVolumeFolder() {
        // Remembers the folder in `shm` before handing out a path below it, so the teardown clears
        // it even when the test stops halfway.
        const std::optional<QString> volume = moverOtherVolume(oldDir);
        if (!volume)
            return std::nullopt;
        // The process id and the fixture's address keep test runs that share /dev/shm apart.
        // Anything left under the same name is removed first, since a leftover file would count as
        // a clash.
        shm = *volume + QStringLiteral("/korvanta-chuyen-") + QString::number(QCoreApplication::applicationPid()) +
              QLatin1Char('-') + QString::number(quintptr(this));
        QDir(*shm).removeRecursively();
        // This subfolder does not exist yet, so the mover has to create it together with its
        // parent.
        return *shm + QStringLiteral("/moi");
    }
    // Hands the mover every record in the store, read at the time of the call, so records put by a
    // test count without being passed along.
    MoveReport move(const QString& target, std::optional<qint64> free, std::shared_ptr<const WinFileOps> ops,
                    std::optional<QString> runningId = std::nullopt) {
        return await(moveOfflineItems(std::make_shared<MoverTestFreeSpace>(free), all(), runningId, store, target,
                                      std::move(ops)),
                     60000);
    }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<OfflineStore> store;
    QString oldDir;
    std::optional<QString> shm;
};

// The four names that record() sets for episode "a", so a record written with this list has every
// one of its files on the disk.
const QStringList moverAllFiles{"a.mkv", "a.ass", "a-thoai.ass", "a-thong-tin.ass"};

}  // namespace

TEST_F(WinMoverTest, OneVolumeRenamesEveryKindOfRecordWithoutCountingItsBytes) {
    record("a", OfflineStatus::completed, moverAllFiles);
    record("b", OfflineStatus::paused, {"b.mkv.part"});
    record("c", OfflineStatus::queued, {}, false);
    // "d" and "e" stay behind for different reasons: "d" by its downloading status, "e" because it
    // is named as the running id although its status is still queued.
    record("d", OfflineStatus::downloading, {"d.mkv.part"});
    record("e", OfflineStatus::queued, {"e.mkv.part"});
    const QString target = tmpPath(QStringLiteral("Moi"));
    // Already in the target apart from a trailing slash. It is put a second time because record()
    // stored it with the old folder. It must turn up in none of the report's lists.
    OfflineItem already = record("f", OfflineStatus::completed, {});
    already.dirPath = target + QStringLiteral("/");
    await(store->put(already));
    const QMap<QString, QByteArray> before = moverTreeOf(oldDir);

    // One byte of free space is far less than the files need, so the move succeeds only if renames
    // skip the space check. The extra slashes on the target must not reach the stored folder,
    // which is compared below with the plain path.
    const MoveReport report = move(target + QStringLiteral("//"), 1, std::make_shared<WinFileOps>(), QStringLiteral("e_s1"));

    // "c" counts as moved although it has no files: its stored folder changes, and that is what
    // later downloads of it depend on.
    EXPECT_EQ(report.moved, (QStringList{"a_s1", "b_s1", "c_s1"}));
    EXPECT_EQ(report.skipped, (QStringList{"d_s1", "e_s1"}));
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_EQ(report.error, std::nullopt);
    // The expected target is the old tree minus the two partial files that stay, so a lost,
    // changed or extra file fails the comparison.
    QMap<QString, QByteArray> moved = before;
    moved.remove(QStringLiteral("d.mkv.part"));
    moved.remove(QStringLiteral("e.mkv.part"));
    EXPECT_EQ(moverTreeOf(target), moved);
    EXPECT_EQ(moverTreeOf(oldDir).keys(), (QStringList{"d.mkv.part", "e.mkv.part"}));
    for (const char* id : {"a_s1", "b_s1", "c_s1"})
        EXPECT_EQ(dirOf(id), target) << id;
    EXPECT_EQ(dirOf("d_s1"), oldDir);
    // The slash is still there, which shows the record was left as it was and not rewritten in a
    // tidier form.
    EXPECT_EQ(dirOf("f_s1"), target + QStringLiteral("/"));
}

TEST_F(WinMoverTest, NothingOutsideTheTargetTouchesNothing) {
    const QString target = tmpPath(QStringLiteral("moi"));
    // With no records the report equals a default one, even with zero bytes free, and the target
    // folder is not created.
    EXPECT_EQ(move(target, 0, std::make_shared<WinFileOps>()), MoveReport{});
    EXPECT_FALSE(QFileInfo::exists(target));

    // The same folder in other letter case and with a trailing "/" counts as the target.
    record("a", OfflineStatus::completed, {"a.mkv"});
    // On a file system that tells letter case apart this path names a different folder. If it is
    // still missing after the move, the mover decided from the paths alone and created nothing.
    const QString sameFolder = oldDir.toUpper() + QStringLiteral("/");
    EXPECT_EQ(move(sameFolder, 0, std::make_shared<WinFileOps>()), MoveReport{});
    EXPECT_FALSE(QFileInfo::exists(sameFolder));
    EXPECT_EQ(dirOf("a_s1"), oldDir);
}

TEST_F(WinMoverTest, ToAnotherVolumeCopiesExactlyAndLeavesNoPartialCopy) {
    const std::optional<QString> target = otherVolumeFolder();
    if (!target)
        GTEST_SKIP() << "/dev/shm is not a second writable volume here";
    record("a", OfflineStatus::completed, moverAllFiles);
    record("b", OfflineStatus::paused, {"b.mkv.part"});
    const QMap<QString, QByteArray> before = moverTreeOf(oldDir);

    // Free space is unknown here, which must not stop a copy to another volume.
    const MoveReport report = move(*target, std::nullopt, std::make_shared<WinFileOps>());

    EXPECT_EQ(report.moved, (QStringList{"a_s1", "b_s1"}));
    // Comparing the whole tree also rules out a leftover file under the temporary copy name,
    // because it would be one key too many.
    EXPECT_EQ(moverTreeOf(*target), before);
    EXPECT_TRUE(moverTreeOf(oldDir).isEmpty());
    EXPECT_EQ(dirOf("a_s1"), *target);
}

TEST_F(WinMoverTest, ShortCopyFailsTheRecordAndPutsItsFilesBack) {
    const std::optional<QString> target = otherVolumeFolder();
    if (!target)
        GTEST_SKIP() << "/dev/shm is not a second writable volume here";
    record("a", OfflineStatus::completed, moverAllFiles);
    // A second record after the spoiled one shows that one failure does not end the whole move.
    record("b", OfflineStatus::completed, {"b.mkv"});
    const QMap<QString, QByteArray> before = moverTreeOf(oldDir);
    auto ops = std::make_shared<MoverTestOps>();
    // While a file is being copied it carries moveCopySuffix() after its name, so the spoiled name
    // needs the suffix too; plain "a.ass" would match no copy and the test would fail.
    ops->shortCopyOf = QStringLiteral("a.ass") + moveCopySuffix();

    const MoveReport report = move(*target, std::nullopt, ops);

    EXPECT_EQ(report.failed, QStringList{"a_s1"});
    EXPECT_EQ(report.moved, QStringList{"b_s1"});
    QMap<QString, QByteArray> stayed = before;
    // take() removes b.mkv from the expected old tree and returns its bytes, which are then the
    // only thing expected in the target. What remains is the four files of "a", all back in place
    // with their full content.
    const QByteArray b = stayed.take(QStringLiteral("b.mkv"));
    EXPECT_EQ(moverTreeOf(oldDir), stayed);
    EXPECT_EQ(moverTreeOf(*target), (QMap<QString, QByteArray>{{QStringLiteral("b.mkv"), b}}));
    EXPECT_EQ(dirOf("a_s1"), oldDir);
}

TEST_F(WinMoverTest, ClashOnTheSecondFilePutsTheFirstBackAndLeavesTheTargetAlone) {
    record("a", OfflineStatus::completed, moverAllFiles);
    const QString target = tmpPath(QStringLiteral("moi"));
    // Someone else's file already has the name of the record's subtitle. The video can move but
    // the subtitle cannot, so the record has to go back as a whole.
    kxtest::writeFile(target + QStringLiteral("/a.ass"), "cua nguoi khac");
    const QMap<QString, QByteArray> before = moverTreeOf(oldDir);

    const MoveReport report = move(target, std::nullopt, std::make_shared<WinFileOps>());

    EXPECT_EQ(report.failed, QStringList{"a_s1"});
    EXPECT_TRUE(report.moved.isEmpty());
    EXPECT_EQ(moverTreeOf(oldDir), before);
    // The foreign file keeps its own text: a clash neither overwrites it nor leaves the record's
    // video beside it.
    EXPECT_EQ(moverTreeOf(target), (QMap<QString, QByteArray>{{QStringLiteral("a.ass"), "cua nguoi khac"}}));
    EXPECT_EQ(dirOf("a_s1"), oldDir);
}

TEST_F(WinMoverTest, StopsBeforeTouchingAnythingWhenRoomOrFolderIsMissing) {
    record("a", OfflineStatus::completed, moverAllFiles);
    const QMap<QString, QByteArray> before = moverTreeOf(oldDir);

    // A plain file stands where a parent folder would be needed, so "tep/moi" cannot be created.
    // This part needs no second volume and runs before the possible skip below.
    kxtest::writeFile(tmpPath(QStringLiteral("tep")), "x");
    const MoveReport notMade = move(tmpPath(QStringLiteral("tep/moi")), std::nullopt, std::make_shared<WinFileOps>());
    EXPECT_EQ(notMade.error, QStringLiteral("Không tạo được thư mục mới."));
    // A stop of this kind fills `error` and leaves both lists empty, unlike a failed record, which
    // is listed while the move goes on.
    EXPECT_TRUE(notMade.moved.isEmpty() && notMade.failed.isEmpty());
    EXPECT_EQ(moverTreeOf(oldDir), before);

    const std::optional<QString> target = otherVolumeFolder();
    if (!target)
        GTEST_SKIP() << "/dev/shm is not a second writable volume here";
    // For "a" the four files have 700, 700, 1300 and 1700 bytes, 4400 in all. With 4399 free the
    // move is refused before any file is copied.
    qint64 total = 0;
    for (const QByteArray& bytes : before)
        total += bytes.size();
    const MoveReport noRoom = move(*target, total - 1, std::make_shared<WinFileOps>());
    EXPECT_EQ(noRoom.error, QStringLiteral("Ổ mới không đủ chỗ để chuyển các tập đã tải."));
    EXPECT_TRUE(noRoom.moved.isEmpty() && noRoom.failed.isEmpty());
    EXPECT_TRUE(moverTreeOf(*target).isEmpty());
    EXPECT_EQ(moverTreeOf(oldDir), before);

    // Exactly 4400 bytes free is enough, so the limit itself is allowed. The same target is used
    // again, which also shows that the refused attempt left nothing in the way.
    EXPECT_EQ(move(*target, total, std::make_shared<WinFileOps>()).moved, QStringList{"a_s1"});
}

// ---------------------------------------------------------------- actions

namespace {

// Writes each call down as a verb and an id, in order, so tests can check the sequence and not
// just which episodes were touched.
class ActionsTestQueue final : public WinDownloadQueue {
public:
    QStringList calls;
    std::optional<QString> running;

    QCoro::Task<> pause(QString id) override {
        calls << QStringLiteral("pause ") + id;
        // Pausing the running episode clears it, so code that asks for the running id after the
        // pause gets none. Resuming does not set it again; a test that needs a running episode
        // sets it itself.
        if (id == running)
            running.reset();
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
    std::optional<QString> runningId() const override { return running; }
};

// Builds a record for the list argument only: it is not stored and has no files. Its source is
// "s", so ids such as "q_s" cannot be confused with stored ones such as "a_s1".
OfflineItem actionsRecord(const char* episode, OfflineStatus status) {
    OfflineItem item;
    item.episodeId = QString::fromUtf8(episode);
    item.sourceId = QStringLiteral("s");
    item.dirPath = QStringLiteral("/tmp/cu");
    item.status = status;
    return item;
}

}  // namespace

// Reads the desktop actions from a container whose queue, store, file operations and free space
// are the test's own. The queue only records, while moves change the real store and real files.
class WinActionsTest : public WinMoverTest {
protected:
    void SetUp() override {
        WinMoverTest::SetUp();
        queue = std::make_shared<ActionsTestQueue>();
        ops = std::make_shared<MoverTestOps>();
        // `queue` and `ops` are shared with the fixture, so a test can spoil a step or read the
        // calls after the actions were created.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            winDownloadQueueProvider.overrideWithValue(std::shared_ptr<WinDownloadQueue>(queue)),
            offlineStoreProvider.overrideWithValue(store),
            freeSpaceProvider.overrideWithValue(std::shared_ptr<FreeSpaceProvider>(std::make_shared<MoverTestFreeSpace>(std::nullopt))),
            winFileOpsProvider.overrideWithValue(std::shared_ptr<const WinFileOps>(ops)),
            downloadsServiceProvider.overrideWithValue(std::make_shared<DownloadsService>(store, nullptr, nullptr)),
        });
        actions = container->read(winDownloadsActionsProvider);
    }
    void TearDown() override {
        // The actions and the container let go of the store before the base class disposes it and
        // closes its database.
        actions.reset();
        container.reset();
        WinMoverTest::TearDown();
    }

    std::shared_ptr<ActionsTestQueue> queue;
    std::shared_ptr<MoverTestOps> ops;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<WinDownloadsActions> actions;
};

TEST_F(WinActionsTest, PauseAllGoesQueuedThenRunningThenStillDownloading) {
    const QList<OfflineItem> list{actionsRecord("q1", OfflineStatus::queued), actionsRecord("d", OfflineStatus::downloading),
                                  actionsRecord("p", OfflineStatus::paused), actionsRecord("q2", OfflineStatus::queued),
                                  actionsRecord("f", OfflineStatus::failed)};
    // The running episode is paused even though the list does not hold it. The two queued ones go
    // first in list order, then the running one, then "d", which is still marked as downloading;
    // "p" and "f" get no call.
    queue->running = QStringLiteral("ngoai_s");  // not in the list
    await(actions->pauseAll(list));
    EXPECT_EQ(queue->calls, (QStringList{"pause q1_s", "pause q2_s", "pause ngoai_s", "pause d_s"}));

    queue->calls.clear();
    queue->running = QStringLiteral("d_s");  // the running one is paused once, in its own pass
    await(actions->pauseAll(list));
    EXPECT_EQ(queue->calls, (QStringList{"pause q1_s", "pause q2_s", "pause d_s"}));

    queue->calls.clear();
    // The queue cleared its running id when "d_s" was paused above, so an empty list now leaves
    // nothing to pause.
    await(actions->pauseAll({}));
    EXPECT_TRUE(queue->calls.isEmpty());
}

TEST_F(WinActionsTest, ResumeAllResumesPausedOnlyAndSingleActionsReachTheQueue) {
    await(actions->resumeAll({actionsRecord("a", OfflineStatus::paused), actionsRecord("f", OfflineStatus::failed),
                              actionsRecord("q", OfflineStatus::queued), actionsRecord("b", OfflineStatus::paused)}));
    // Single actions pass the id on unchanged and need no stored record: "x", "y" and "z" are not
    // in the store.
    await(actions->pause(QStringLiteral("x")));
    await(actions->resume(QStringLiteral("y")));
    await(actions->prioritize(QStringLiteral("z")));
    EXPECT_EQ(queue->calls, (QStringList{"resume a_s", "resume b_s", "pause x", "resume y", "prioritize z"}));
}

TEST_F(WinActionsTest, MoveAllPausesMovesAndResumesAlsoWhenTheMoverThrows) {
    // The stored "a_s1" is what gets moved, while the list below only decides which episodes are
    // paused and resumed around the move.
    record("a", OfflineStatus::paused, {"a.mkv.part"});
    const QList<OfflineItem> list{actionsRecord("q", OfflineStatus::queued), actionsRecord("d", OfflineStatus::downloading),
                                  actionsRecord("p", OfflineStatus::paused)};
    const QString target = tmpPath(QStringLiteral("moi"));

    ops->deviceFails = true;
    // The error has to reach the caller, but only after the paused episodes were resumed;
    // otherwise a failed move would leave the downloads standing still. "p" was paused beforehand
    // and is not resumed.
    EXPECT_THROW(await(actions->moveAll(target, list)), std::runtime_error);
    EXPECT_EQ(queue->calls, (QStringList{"pause q_s", "pause d_s", "resume q_s", "resume d_s"}));
    EXPECT_EQ(dirOf("a_s1"), oldDir);

    ops->deviceFails = false;
    queue->calls.clear();
    const MoveReport report = await(actions->moveAll(target, list));
    EXPECT_EQ(report.moved, QStringList{"a_s1"});
    EXPECT_EQ(queue->calls, (QStringList{"pause q_s", "pause d_s", "resume q_s", "resume d_s"}));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/a.mkv.part")));
}

TEST_F(WinActionsTest, OpenServesTheStoredRecordAndMissingFilesAreFileSystemErrors) {
    // This copy keeps the old folder while the move below changes the stored record. The old
    // folder no longer holds the files, so opening succeeds only if the stored record is read by
    // its id.
    OfflineItem item = record("a", OfflineStatus::completed, moverAllFiles);
    // The list still has the old folder; the record was moved since.
    const QString target = tmpPath(QStringLiteral("moi"));
    ASSERT_EQ(move(target, std::nullopt, std::make_shared<WinFileOps>()).moved, QStringList{"a_s1"});

    std::shared_ptr<WinOfflineSession> session = await(actions->open(item));
    // Only the start of the address is fixed, as the port can differ on each run.
    EXPECT_TRUE(session->videoUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(session->subtitleUrl().has_value());
    EXPECT_TRUE(session->dialogSubtitleUrl().has_value());
    EXPECT_TRUE(session->infoSubtitleUrl().has_value());
    session->close();

    ops->unreadable = target + QStringLiteral("/a.mkv");
    // The errors are kept as exception pointers because describeOpenError takes one and tells the
    // types apart itself.
    std::exception_ptr unreadable;
    try {
        await(actions->open(item));
    } catch (...) {
        unreadable = std::current_exception();
    }
    // Cleared so that the second failure comes from the deleted file and not from the refused read
    // again.
    ops->unreadable.clear();
    QFile::remove(target + QStringLiteral("/a.mkv"));
    std::exception_ptr missing;
    try {
        await(actions->open(item));
    } catch (...) {
        missing = std::current_exception();
    }
    const OpenErrorInfo gone{QStringLiteral("Không thấy file đã tải"),
                             QStringLiteral("File đã bị xóa hoặc ổ chứa thư mục tải đã rút. Hãy cắm lại ổ, hoặc xóa "
                                            "tập này và tải lại."),
                             true};
    // An error that is not of the file system gets the general text, even the playback's own type,
    // since it says nothing about the file being gone.
    const OpenErrorInfo other{QStringLiteral("Không mở được tập này"), QStringLiteral("Có lỗi khi mở bản đã tải. Hãy thử lại."),
                              false};
    EXPECT_EQ(describeOpenError(unreadable), gone);
    EXPECT_EQ(describeOpenError(missing), gone);
    EXPECT_EQ(describeOpenError(std::make_exception_ptr(OfflinePlaybackError("no port"))), other);
    EXPECT_EQ(describeOpenError(std::make_exception_ptr(std::runtime_error("x"))), other);
}

TEST_F(WinActionsTest, ItemsProviderReadsAgainAfterEachStoreChange) {
    record("a", OfflineStatus::queued, {});
    // The subscription keeps the provider listened to for the whole test. Its callback does
    // nothing, as the values are polled through ids().
    ProviderSubscription watching = container->listen(winOfflineItemsProvider, [](const AsyncValue<QList<OfflineItem>>&) {});
    auto ids = [this] {
        const AsyncValue<QList<OfflineItem>> value = container->read(winOfflineItemsProvider);
        QStringList out;
        // No value yet gives an empty list, so the waits below go on until the provider has loaded
        // instead of failing on the first read.
        if (value.hasValue()) {
            for (const OfflineItem& item : value.value())
                out << item.id() + QLatin1Char(':') + offlineStatusName(item.status);
        }
        return out;
    };
    ASSERT_TRUE(kxtest::runUntil([&] { return ids() == QStringList{"a_s1:queued"}; }));
    record("b", OfflineStatus::paused, {});
    // A new record and an update follow each other with no wait between them; the list must end up
    // showing both.
    await(store->update(QStringLiteral("a_s1"), [](const OfflineItem& current) {
        return current.copyWith({.status = OfflineStatus::downloading});
    }));
    EXPECT_TRUE(kxtest::runUntil([&] { return ids() == QStringList{"a_s1:downloading", "b_s1:paused"}; }))
        << ids().join(' ').toStdString();
}

TEST_F(WinActionsTest, SavePositionWritesOnlyAPositionAboveZero) {
    record("a", OfflineStatus::completed, {});
    // Reads the record anew on each call, so every check sees what was written and not an older
    // copy.
    auto meta = [this] { return await(store->get(QStringLiteral("a_s1")))->meta; };
    // At position 0 nothing is saved, although a duration is given.
    await(actions->savePosition(QStringLiteral("a_s1"), 0, 1400));
    EXPECT_FALSE(meta().contains(QStringLiteral("positionSec")));
    // A duration of 0 is left out while the position is still saved. The next call gives both
    // values, and both are written.
    await(actions->savePosition(QStringLiteral("a_s1"), 312.5, 0));
    EXPECT_EQ(meta().value(QStringLiteral("positionSec")).toDouble(), 312.5);
    EXPECT_FALSE(meta().contains(QStringLiteral("watchedDurationSec")));
    await(actions->savePosition(QStringLiteral("a_s1"), 320, 1400));
    EXPECT_EQ(meta().value(QStringLiteral("watchedDurationSec")).toDouble(), 1400);
}
