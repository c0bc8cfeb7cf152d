#include "core/device/apple_free_space.h"
#include "core/device/mac_folder_access.h"
#include "kx_apple_storage.h"
#include "platform/channel/channel_errors.h"
#include "platform/channel/messenger_link.h"
#include "platform/channel/standard_message_codec.h"
#include "platform/channel/standard_method_codec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

#include <sys/xattr.h>

using namespace kx;
using korvanta_host::KxAppleStorage;

namespace {

// The App's side of the storage channel, talking to the real handler.
class KxAppleStorageTest : public ::testing::Test {
protected:
    void SetUp() override { KxAppleStorage::registerOn(link.hostEnd()); }

    QVariant call(const QString& method, const QVariant& arguments) {
        return kxtest::await(app.invokeMethod(method, arguments));
    }
    static QVariantMap at(const QString& path) { return {{QStringLiteral("path"), path}}; }
    static QVariantMap resolving(const QVariant& bookmark) {
        return {{QStringLiteral("path"), QStringLiteral("/unused")}, {QStringLiteral("bookmark"), bookmark}};
    }
    QString bookmarkOf(const QString& path) { return call(QStringLiteral("bookmarkCreate"), at(path)).toString(); }
    QVariantMap resolve(const QString& bookmark) {
        return call(QStringLiteral("bookmarkResolve"), resolving(bookmark)).toMap();
    }

    QTemporaryDir dir;
    MessengerLink link;
    MethodChannel app{QString::fromLatin1(KxAppleStorage::channelName), &link.appEnd()};
};

// df's figure for a folder, in bytes.
qint64 dfAvailable(const QString& path, bool total = false) {
    QProcess df;
    df.start(QStringLiteral("df"), {QStringLiteral("--output=%1").arg(total ? "size" : "avail"), QStringLiteral("-B1"), path});
    if (!df.waitForFinished(10000) || df.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = df.readAllStandardOutput().trimmed().split('\n');
    return lines.size() == 2 ? lines[1].trimmed().toLongLong() : -1;
}

TEST_F(KxAppleStorageTest, EveryMethodRefusesABadPathFirst) {
    ChannelMap otherKeys;
    otherKeys.entries = {{1, QStringLiteral("/tmp")}, {QStringLiteral("path"), QStringLiteral("/tmp")}};
    const QVariant badArguments[] = {
        QVariant(),
        QStringLiteral("/tmp"),
        QVariantMap{},
        QVariantList{QStringLiteral("/tmp")},
        QVariant::fromValue(otherKeys),
        QVariantMap{{QStringLiteral("folder"), QStringLiteral("/tmp")}},
        at(QString()),
        at(QStringLiteral("Movies")),
        QVariantMap{{QStringLiteral("path"), 5}},
        QVariantMap{{QStringLiteral("path"), QByteArray("/tmp")}},
    };
    const QString methods[] = {QStringLiteral("freeBytes"), QStringLiteral("space"), QStringLiteral("bookmarkCreate"),
                               QStringLiteral("bookmarkResolve"), QStringLiteral("excludeFromBackup"),
                               QStringLiteral("noSuchMethod")};
    for (const QString& method : methods) {
        for (const QVariant& arguments : badArguments) {
            try {
                call(method, arguments);
                ADD_FAILURE() << method.toStdString() << " answered instead of refusing";
            } catch (const PlatformChannelError& error) {
                EXPECT_EQ(error.code(), QStringLiteral("BAD_ARGS"));
                EXPECT_EQ(error.message(), QStringLiteral("Thiếu đường dẫn"));
                EXPECT_FALSE(error.details().isValid());
            }
        }
    }
    // A good path with an unknown method: not implemented.
    EXPECT_THROW(call(QStringLiteral("noSuchMethod"), at(QStringLiteral("/tmp"))), MissingPluginError);
    EXPECT_THROW(call(QStringLiteral("FreeBytes"), at(QStringLiteral("/tmp"))), MissingPluginError);
}

TEST_F(KxAppleStorageTest, FindsTheNearestExistingFolder) {
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/a/b"));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {root + QStringLiteral("/a/b"), root + QStringLiteral("/a/b")},
        {root + QStringLiteral("/a/b/c/d"), root + QStringLiteral("/a/b")},
        {root + QStringLiteral("/a/x/"), root + QStringLiteral("/a")},
        {QStringLiteral("/no-such-top/x"), QStringLiteral("/")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto& test : cases)
        EXPECT_EQ(KxAppleStorage::existingPath(test.in), test.out) << test.in.toStdString();
}

TEST_F(KxAppleStorageTest, SpaceOfAMissingFolderIsThatOfItsVolumeAsDfSeesIt) {
    const QString missing = dir.filePath(QStringLiteral("not/yet/made"));
    const qint64 before = dfAvailable(dir.path());
    const QVariant free = call(QStringLiteral("freeBytes"), at(missing));
    const QVariantMap space = call(QStringLiteral("space"), at(missing)).toMap();
    const qint64 after = dfAvailable(dir.path());
    ASSERT_GE(before, 0);
    ASSERT_EQ(free.metaType().id(), QMetaType::LongLong);
    // Other programs write meanwhile: within what df saw before and after, give or take.
    const qint64 slack = 64 << 20;
    EXPECT_GE(free.toLongLong(), std::min(before, after) - slack);
    EXPECT_LE(free.toLongLong(), std::max(before, after) + slack);
    EXPECT_NEAR(double(space.value(QStringLiteral("free")).toLongLong()), double(free.toLongLong()), double(slack));
    EXPECT_EQ(space.value(QStringLiteral("total")).toLongLong(), dfAvailable(dir.path(), true));
    EXPECT_FALSE(QFileInfo::exists(missing));  // asking does not create it
}

TEST_F(KxAppleStorageTest, BookmarksFollowTheFolderAndFailWhenItIsGone) {
    const QString folder = dir.filePath(QStringLiteral("Phim tải về"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bookmark = bookmarkOf(folder);
    ASSERT_FALSE(bookmark.isEmpty());
    EXPECT_TRUE(QByteArray::fromBase64Encoding(bookmark.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));

    const QVariantMap same{{QStringLiteral("path"), folder}, {QStringLiteral("stale"), false}, {QStringLiteral("ok"), true}};
    EXPECT_EQ(resolve(bookmark), same);
    EXPECT_EQ(resolve(bookmark), same);  // a second time: still usable

    // Renamed within its parent: found at the new name, stale.
    const QString renamed = dir.filePath(QStringLiteral("Phim"));
    ASSERT_TRUE(QDir().rename(folder, renamed));
    EXPECT_EQ(resolve(bookmark),
              (QVariantMap{{QStringLiteral("path"), renamed}, {QStringLiteral("stale"), true}, {QStringLiteral("ok"), true}}));

    // Another folder now stands at the old path: stale, at that path.
    ASSERT_TRUE(QDir().rmdir(renamed));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(resolve(bookmark),
              (QVariantMap{{QStringLiteral("path"), folder}, {QStringLiteral("stale"), true}, {QStringLiteral("ok"), true}}));

    // Gone: no answer.
    ASSERT_TRUE(QDir().rmdir(folder));
    EXPECT_FALSE(call(QStringLiteral("bookmarkResolve"), resolving(bookmark)).isValid());
}

TEST_F(KxAppleStorageTest, BookmarkArgumentsAndFailures) {
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Only an existing folder can be bookmarked.
    EXPECT_FALSE(call(QStringLiteral("bookmarkCreate"), at(dir.filePath(QStringLiteral("missing")))).isValid());
    EXPECT_FALSE(call(QStringLiteral("bookmarkCreate"), at(file.fileName())).isValid());

    for (const QVariant& bad : {QVariant(), QVariant(12), QVariant(QByteArray("AAAA"))}) {
        QVariantMap arguments = resolving(bad);
        if (!bad.isValid())
            arguments.remove(QStringLiteral("bookmark"));
        try {
            call(QStringLiteral("bookmarkResolve"), arguments);
            ADD_FAILURE() << "expected BAD_ARGS";
        } catch (const PlatformChannelError& error) {
            EXPECT_EQ(error.code(), QStringLiteral("BAD_ARGS"));
            EXPECT_EQ(error.message(), QStringLiteral("Thiếu bookmark"));
        }
    }
    // Not base64, or base64 of something else: no answer.
    for (const QString& junk : {QStringLiteral("%%%not base64"), QString(), QStringLiteral("aGVsbG8="),
                                QString::fromLatin1(QByteArray(R"({"kind":"korvanta-folder-bookmark","path":"x"})").toBase64())})
        EXPECT_FALSE(call(QStringLiteral("bookmarkResolve"), resolving(junk)).isValid()) << junk.toStdString();
}

TEST_F(KxAppleStorageTest, ExcludeFromBackupMakesTheFolderAndMarksIt) {
    const QString folder = dir.filePath(QStringLiteral("x/y/z"));
    EXPECT_EQ(call(QStringLiteral("excludeFromBackup"), at(folder)), QVariant(true));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    char value[16] = {};
    const ssize_t size = ::getxattr(QFile::encodeName(folder).constData(), KxAppleStorage::backupAttribute, value, sizeof value);
    EXPECT_EQ(QByteArray(value, int(std::max<ssize_t>(size, 0))), QByteArray("false"));

    // A path under a file cannot become a folder.
    QFile file(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(call(QStringLiteral("excludeFromBackup"), at(file.fileName() + QStringLiteral("/sub"))), QVariant(false));
}

// The App's adapters against the real handler.
TEST_F(KxAppleStorageTest, AppAdaptersWorkAgainstTheHost) {
    const AppleFreeSpace freeSpace(&link.appEnd());
    const auto free = kxtest::await(freeSpace.freeBytes(dir.filePath(QStringLiteral("later"))));
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0);
    const auto space = kxtest::await(freeSpace.space(dir.path()));
    ASSERT_TRUE(space.has_value());
    EXPECT_GE(space->second, space->first);

    // A remembered folder renamed before the next start is kept under its new name.
    const QString folder = dir.filePath(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(folder));
    MacFolderAccess access(dir.filePath(QStringLiteral("support/mac-folder-bookmarks.json")),
                           MethodChannelMacBookmarks(&link.appEnd()));
    kxtest::await(access.remember(folder));
    const QString moved = dir.filePath(QStringLiteral("Tải về"));
    ASSERT_TRUE(QDir().rename(folder, moved));
    EXPECT_EQ(kxtest::await(access.restoreAll()), QStringList{moved});
    EXPECT_EQ(kxtest::await(access.restoreAll()), QStringList{moved});  // renewed: found directly now
    QFile file(access.bookmarkFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains(moved.toUtf8()));
    EXPECT_FALSE(text.contains(folder.toUtf8() + "\""));
}

// The file system held up, as a hung mount holds it: the UI loop runs on and the calls
// wait; once it moves again every call is answered, from the UI thread, though the
// handler kept no reply object of the caller's.
TEST(KxAppleStorageWorkers, AHeldUpFileSystemHoldsTheCallsNotTheUiLoop) {
    QTemporaryDir dir;
    const QString bookmark = KxAppleStorage::bookmarkCreate(dir.path()).toString();
    ASSERT_FALSE(bookmark.isEmpty());
    const auto at = [&](const char* sub = "") { return QVariantMap{{QStringLiteral("path"), dir.path() + QLatin1String(sub)}}; };
    QVariantMap resolving = at();
    resolving.insert(QStringLiteral("bookmark"), bookmark);

    struct Call {
        const char* method;
        QVariantMap arguments;
        int answerType;
        bool answered = false;
        QThread* answeredOn = nullptr;
        QVariant answer;
    };
    std::vector<Call> calls{
        {"freeBytes", at(), QMetaType::LongLong},
        {"space", at(), QMetaType::QVariantMap},
        {"bookmarkCreate", at(), QMetaType::QString},
        {"bookmarkResolve", resolving, QMetaType::QVariantMap},
        {"excludeFromBackup", at("/kept-out"), QMetaType::Bool},
    };

    QThreadPool workers;
    workers.setMaxThreadCount(1);
    QSemaphore hung;
    workers.start([&hung] { hung.acquire(); });
    for (Call& call : calls) {
        KxAppleStorage::handle({QString::fromLatin1(call.method), call.arguments},
                               kx::MethodResult([&call](std::optional<QByteArray> reply) {
                                   call.answered = true;
                                   call.answeredOn = QThread::currentThread();
                                   if (reply)
                                       call.answer = StandardMethodCodec::decodeEnvelope(*reply);
                               }),
                               workers);
    }
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    kxtest::runFor(200);
    EXPECT_GE(ticks, 5);  // the loop kept turning
    for (const Call& call : calls)
        EXPECT_FALSE(call.answered) << call.method << " was answered while the file system was held up";

    hung.release();
    EXPECT_TRUE(kxtest::runUntil([&] {
        return std::all_of(calls.begin(), calls.end(), [](const Call& c) { return c.answered; });
    }));
    for (const Call& call : calls) {
        EXPECT_EQ(call.answeredOn, QThread::currentThread()) << call.method;
        EXPECT_EQ(call.answer.metaType().id(), call.answerType) << call.method;
    }
    EXPECT_EQ(calls[3].answer.toMap().value(QStringLiteral("ok")), QVariant(true));
    EXPECT_EQ(calls[4].answer, QVariant(true));
}

}  // namespace
