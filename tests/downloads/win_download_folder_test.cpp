// The desktop download folder: path and drive rules, the write probe, the chooser's start
// folder (also when a test hangs on a dead mount), and the holder that saves the choice.
#include "core/offline/file_system_error.h"
#include "core/offline/win_paths.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "features/downloads/download_services.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/win_disk_space.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_file_ops.h"

#include "../storage/storage_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStandardPaths>

#include <cerrno>

using namespace kx;
using kxtest::await;

namespace {

// File operations with single steps replaced.
class FolderTestOps final : public WinFileOps {
public:
    // Makes `remove` throw after the write has gone through, which is how a folder that accepts
    // files but will not let them go looks to the probe.
    bool failRemove = false;
    std::shared_ptr<QSemaphore> hangExists;  // when set, every existence test waits on it
    // The overrides are const, so what they change has to be mutable.
    mutable QMutex mutex;
    mutable QStringList written;

    bool exists(const QString& path) const override {
        // The permit is handed back as soon as it is taken, so a single release by the test lets
        // every waiting existence test through, one after another.
        if (hangExists) {
            hangExists->acquire();
            hangExists->release();
        }
        return WinFileOps::exists(path);
    }
    void writeNew(const QString& path, const QByteArray& bytes) const override {
        {
            // The lock covers the list alone and is dropped before the real write, so no disk work
            // runs under it. The entry is made first, so a write that fails is listed too.
            QMutexLocker lock(&mutex);
            written << path + QStringLiteral("=") + QString::number(bytes.size());
        }
        WinFileOps::writeNew(path, bytes);
    }
    void remove(const QString& path) const override {
        if (failRemove)
            throw FileSystemError(QStringLiteral("unlink"), path, EBUSY);
        WinFileOps::remove(path);
    }
};

}  // namespace

TEST(WinFolderPaths, SameFolderAndDriveNames) {
    struct SameCase {
        const char* a;
        const char* b;
        bool same;
    };
    // Letter case, outer spaces and trailing slashes do not matter, but the root stays "/".
    // Backslashes are not turned into slashes here, so "D:\Phim" and "D:/Phim" count as different
    // folders.
    const SameCase same[] = {
        {"D:/Phim", "d:/phim/", true},     {"/home/u/Tai", " /home/u/tai// ", true},
        {"/", "/", true},                  {"/home/u/a", "/home/u/b", false},
        {"D:\\Phim", "D:/Phim", false},    {"/home/u/Phim", "/home/u/Phim/x", false},
    };
    for (const SameCase& c : same)
        EXPECT_EQ(sameWinDir(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " | " << c.b;

    struct DriveCase {
        const char* path;
        std::optional<QString> drive;
    };
    // A drive letter comes back in upper case with its colon. A network path is cut after the
    // share, gets backslashes and keeps its letter case; mixed or doubled slashes are accepted. A
    // server without a share, a Unix path and a digit before the colon have no drive.
    const DriveCase drives[] = {
        {"d:/x", QStringLiteral("D:")},
        {"C:", QStringLiteral("C:")},
        {"//srv/share/x", QStringLiteral("\\\\srv\\share")},
        {"\\\\Srv\\Share\\phim", QStringLiteral("\\\\Srv\\Share")},
        {"\\/srv//share", QStringLiteral("\\\\srv\\share")},
        {"//srv", std::nullopt},
        {"/home/u", std::nullopt},
        {"/Users/u/Movies", std::nullopt},
        {"1:/x", std::nullopt},
    };
    for (const DriveCase& c : drives)
        EXPECT_EQ(driveOf(QString::fromUtf8(c.path)), c.drive) << c.path;

    // The environment value is put in upper case, and "C:" is the answer when the variable is not
    // set.
    qputenv("SystemDrive", "e:");
    EXPECT_EQ(systemDrive(), QStringLiteral("E:"));
    qunsetenv("SystemDrive");
    EXPECT_EQ(systemDrive(), QStringLiteral("C:"));

    // A path without a drive gives no figures instead of an error.
    EXPECT_EQ(await(WindowsDiskSpace().query(QStringLiteral("/"))), std::nullopt);
}

TEST(WinFolderProbe, WritesAndDeletesOneProbeFileElseAnswersTheMessage) {
    QTemporaryDir tmp;
    auto ops = std::make_shared<FolderTestOps>();
    // Neither "moi" nor "moi/sau" exists yet, so the check has to create both levels before it can
    // write.
    const QString folder = tmp.filePath(QStringLiteral("moi/sau"));

    EXPECT_EQ(await(checkFolderWritable(ops, folder)), std::nullopt);
    EXPECT_TRUE(QDir(folder).exists());
    // The probe's name starts with a dot, so without the Hidden filter a file left behind would go
    // unnoticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_EQ(ops->written.size(), 1);
    // The folder is escaped because a temporary path may hold characters with a meaning in a
    // pattern. The number has at most ten digits and no leading zero, and "=2" is the byte count
    // that `writeNew` adds to each entry.
    const QRegularExpression probeName(QRegularExpression::escape(folder) +
                                       QStringLiteral("/\\.korvanta-ghi-thu-(0|[1-9][0-9]{0,9})\\.tmp=2$"));
    EXPECT_TRUE(probeName.match(ops->written.first()).hasMatch()) << ops->written.first().toStdString();

    // A folder that would have to be made under a file.
    kxtest::writeFile(tmp.filePath(QStringLiteral("tep")), "x");
    EXPECT_EQ(await(checkFolderWritable(ops, tmp.filePath(QStringLiteral("tep/con")))), folderNotWritableMessage());

    // Written but not deleted: not a folder the app can keep files in.
    ops->failRemove = true;
    EXPECT_EQ(await(checkFolderWritable(ops, folder)), folderNotWritableMessage());
    EXPECT_EQ(folderNotWritableMessage(), QStringLiteral("Không ghi được vào thư mục này. Hãy chọn thư mục khác "
                                                         "(ví dụ trong ổ D: hoặc thư mục Video)."));
}

TEST(WinFolderStart, NearestExistingAncestorWithinSixLevels) {
    QTemporaryDir tmp;
    auto ops = std::make_shared<FolderTestOps>();
    // "o-dia" exists and "phim" below it does not, which makes "o-dia" the nearest ancestor for
    // the first cases.
    const QString kept = tmp.filePath(QStringLiteral("o-dia"));
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/phim")));
    QDir(kept + QStringLiteral("/phim")).removeRecursively();  // the volume's folder is gone

    struct Case {
        std::optional<QString> current;
        std::optional<QString> start;
    };
    // The folder itself counts as the first test. For "phim/a/b/c/d" the tests run d, c, b, a,
    // phim, o-dia and the sixth succeeds; one level deeper they end at phim. Blank text counts as
    // no folder, and a network share gives no start folder.
    const Case cases[] = {
        {kept + QStringLiteral("/phim/"), kept},
        {kept + QStringLiteral("/phim/a/b/c/d"), kept},            // the sixth test finds it
        {kept + QStringLiteral("/phim/a/b/c/d/e"), std::nullopt},  // six tests fail
        {kept, kept},
        {std::nullopt, std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("\\\\may-chu\\chia-se"), std::nullopt},
        {QStringLiteral("/khong-co-o-nay"), QStringLiteral("/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(safeInitialFolder(ops, c.current)), c.start) << c.current.value_or("<none>").toStdString();
}

// Without a folder of the user's own the chooser opens in the first place that exists
// (the user's Videos, then Downloads), not in the app's private data folder; a folder
// chosen before wins.
TEST(WinFolderStart, WithoutAChosenFolderTheFirstExistingPlace) {
    QTemporaryDir tmp;
    auto ops = std::make_shared<FolderTestOps>();
    const QString videos = tmp.filePath(QStringLiteral("Videos"));
    const QString downloads = tmp.filePath(QStringLiteral("Downloads"));
    const QString appData = tmp.filePath(QStringLiteral("app/KORVANTA"));
    const QString chosen = tmp.filePath(QStringLiteral("Phim"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    ASSERT_TRUE(QDir().mkpath(appData));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // Videos is listed first but has not been created, so Downloads is the first place that
    // exists.
    const QStringList places{videos, downloads, appData};

    struct Case {
        std::optional<QString> current;
        QStringList places;
        std::optional<QString> start;
    };
    // Blank text counts as nothing chosen, and an empty place in the list is passed over. When no
    // place exists the search climbs from the last one, here from Videos to the temporary folder.
    const Case cases[] = {
        {std::nullopt, places, downloads},                  // no Videos folder here
        {QStringLiteral("  "), places, downloads},
        {chosen, places, chosen},
        {std::nullopt, {QString(), appData}, appData},
        {std::nullopt, {videos}, tmp.path()},  // none there: the last one's nearest parent
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(pickerStartFolder(ops, c.current, c.places)), c.start)
            << c.current.value_or("<none>").toStdString() << " " << c.places.join(",").toStdString();

    // Once Videos exists it wins over Downloads with the same list, so the places are tested anew
    // on each call.
    ASSERT_TRUE(QDir().mkpath(videos));
    EXPECT_EQ(await(pickerStartFolder(ops, std::nullopt, places)), videos);
}

// The places come from the user's own folders first; the app's folder is only the last.
TEST(WinFolderStart, ThePlacesAreVideosThenDownloadsThenTheAppsFolder) {
    const QStringList places = pickerStartPlaces();
    ASSERT_GE(places.size(), 2);
    // The order matters because the chooser takes the first place that exists. With the app's own
    // folder earlier in the list, it would open there instead of in the user's folders.
    EXPECT_EQ(places.at(0), QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
    EXPECT_EQ(places.at(1), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

TEST(WinFolderStart, HungTestGivesNoStartFolderAfterItsLimitWhileTheLoopRuns) {
    QTemporaryDir tmp;
    auto ops = std::make_shared<FolderTestOps>();
    // With no permits the existence test blocks until the release further down, like a mount that
    // does not answer.
    ops->hangExists = std::make_shared<QSemaphore>(0);
    int ticks = 0;
    QTimer ticker;
    // The timer lives on this thread and ticks only while its event loop runs. At 50 ms a wait of
    // 1800 ms has room for about 36 ticks, so five is a low bar that a blocked loop would still
    // miss.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    // The 30 second allowance is far above the lower bound checked below, so it is the function's
    // own limit that ends the wait.
    const std::optional<QString> start = await(safeInitialFolder(ops, tmp.path()), 30000);
    const qint64 took = clock.elapsed();
    ops->hangExists->release();  // lets the stuck worker end
    EXPECT_EQ(start, std::nullopt);
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(took, 1800);
    EXPECT_GE(ticks, 5) << "the UI loop stood still while the test hung";
}

class WinFolderControllerTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The database lies in the fixture's temporary folder, and the access keeper only notes
        // each folder it is given in `kept`.
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseFoldersProvider.overrideWithValue(folders),
            folderAccessKeeperProvider.overrideWithValue(FolderAccessKeeper([this](QString folder) -> QCoro::Task<> {
                kept << folder;
                co_return;
            })),
        });
    }
    // The keeper's lambda writes to `kept`, which is declared after the container and would be
    // destroyed before it. Ending the container here keeps that lambda from outliving its list.
    void TearDown() override { container.reset(); }

    void store(const char* json) {
        // The raw JSON goes straight to the container's database and past the notifier, so a test
        // can start from any saved state.
        std::shared_ptr<AppDatabase> db = container->read(appDatabaseProvider);
        await(db->setValue(kvkeys::offlineSettings, QString::fromUtf8(json)));
    }
    AsyncValue<std::optional<QString>> folder() { return container->read(winDownloadFolderProvider); }
    void waitLoaded() {
        ASSERT_TRUE(kxtest::runUntil([this] { return !folder().isLoading(); }));
    }
    // Reads the entry from the database file instead of through the container, so it shows what
    // was really saved. A missing entry becomes an empty object.
    QJsonObject stored() const {
        const std::optional<kxtest::RawEntry> entry = kxtest::rawEntry(databaseFile(), kvkeys::offlineSettings);
        return entry ? QJsonDocument::fromJson(entry->value.toUtf8()).object() : QJsonObject();
    }

    std::unique_ptr<ProviderContainer> container;
    QStringList kept;
};

TEST_F(WinFolderControllerTest, ReadsTheSavedFolderNormalised) {
    // The outer spaces and the doubled slash at the end are there to be removed on loading.
    store(R"({"dir":"  /home/u/Phim// ","storageId":"win-folder"})");
    waitLoaded();
    ASSERT_TRUE(folder().hasValue());
    EXPECT_EQ(folder().value(), QStringLiteral("/home/u/Phim"));

    store(R"({"dir":"   "})");
    // The provider has already loaded the first value, so it must be made to load again to see the
    // new entry. A blank path then means no folder, not an empty one.
    container->invalidate(winDownloadFolderProvider);
    waitLoaded();
    EXPECT_EQ(folder().value(), std::nullopt);
}

TEST_F(WinFolderControllerTest, SetKeepsAccessSavesAndPublishesAndAFailedSaveKeepsTheOldFolder) {
    // The entry also holds a night window and another storage id, to tell a save that merges its
    // changes from one that replaces the whole entry.
    store(R"({"dir":"/cu","storageId":"internal","night":{"start":1380,"end":360}})");
    waitLoaded();
    const QString target = tmpPath(QStringLiteral("x"));
    await(container->notifier(winDownloadFolderProvider).set(target + QStringLiteral("//")));

    // The trailing slashes are removed before access is kept, so the kept, published and saved
    // paths are all the same text.
    EXPECT_EQ(kept, QStringList{target});
    EXPECT_EQ(folder().value(), target);
    const QJsonObject saved = stored();
    EXPECT_EQ(saved.value("dir").toString(), target);
    EXPECT_EQ(saved.value("storageId").toString(), QStringLiteral("win-folder"));
    // The night window survives the change of folder; only "dir" and "storageId" are rewritten.
    EXPECT_EQ(saved.value("night").toObject().value("start").toInt(), 1380);
    EXPECT_TRUE(container->read(downloadSettingsProvider).hasValue());
    // The general download settings must show the new folder as well, since both providers draw on
    // the same saved entry.
    EXPECT_EQ(container->read(downloadSettingsProvider).value().dir, target);

    // Closing the database makes the next save fail. The error reaches the caller, and the folder
    // is still the earlier one because a new folder is not published when its save fails.
    container->read(appDatabaseProvider)->close();
    EXPECT_ANY_THROW(await(container->notifier(winDownloadFolderProvider).set(tmpPath(QStringLiteral("y")))));
    EXPECT_EQ(folder().value(), target);
}
