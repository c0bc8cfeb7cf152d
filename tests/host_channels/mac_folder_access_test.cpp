#include "core/device/host_channel_names.h"
#include "core/device/mac_folder_access.h"
#include "platform/async/spawn.h"
#include "platform/channel/messenger_link.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kx;

namespace {

// A storage host whose bookmarks are "bm<n>:<path>". Resolving answers what the test
// put in `resolveAnswers` for that bookmark (null when absent). `holdResolves` keeps
// resolve calls unanswered until the test answers them.
class FakeStorageHost {
public:
    explicit FakeStorageHost(BinaryMessenger& messenger) : m_channel(QString::fromLatin1(appleStorageChannel), &messenger) {
        m_channel.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            const QVariantMap arguments = call.arguments.toMap();
            const QString path = arguments.value(QStringLiteral("path")).toString();
            calls << call.method + QLatin1Char(' ') + path;
            if (call.method == QLatin1String("bookmarkCreate")) {
                if (refuse.contains(path))
                    result.success();
                else
                    result.success(QStringLiteral("bm%1:%2").arg(++made).arg(path));
            } else if (call.method == QLatin1String("bookmarkResolve")) {
                const QVariant answer = resolveAnswers.value(arguments.value(QStringLiteral("bookmark")).toString());
                if (holdResolves)
                    held.append({result, answer});
                else
                    result.success(answer);
            } else {
                result.notImplemented();
            }
        });
    }

    static QVariant resolved(const QString& path, const QVariant& stale, const QVariant& ok) {
        return QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("stale"), stale}, {QStringLiteral("ok"), ok}};
    }

    QStringList calls;
    QStringList refuse;
    QVariantMap resolveAnswers;
    bool holdResolves = false;
    QList<std::pair<MethodResult, QVariant>> held;
    int made = 0;

private:
    MethodChannel m_channel;
};

class MacFolderAccessTest : public ::testing::Test {
protected:
    QByteArray fileText() const {
        QFile file(access.bookmarkFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void writeFile(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(access.bookmarkFile()).absolutePath());
        QFile file(access.bookmarkFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir;
    MessengerLink link;
    FakeStorageHost host{link.hostEnd()};
    MacFolderAccess access{dir.filePath(QStringLiteral("support/mac-folder-bookmarks.json")),
                           MethodChannelMacBookmarks(&link.appEnd())};
};

TEST_F(MacFolderAccessTest, RemembersTheEightNewestFoldersInOrder) {
    for (int i = 1; i <= 9; ++i)
        kxtest::await(access.remember(QStringLiteral("/f%1").arg(i)));
    EXPECT_EQ(fileText(),
              R"({"/f2":"bm2:/f2","/f3":"bm3:/f3","/f4":"bm4:/f4","/f5":"bm5:/f5",)"
              R"("/f6":"bm6:/f6","/f7":"bm7:/f7","/f8":"bm8:/f8","/f9":"bm9:/f9"})");

    // Remembered again: moved to the end with its new bookmark, no member added.
    kxtest::await(access.remember(QStringLiteral("/f4")));
    EXPECT_EQ(fileText(),
              R"({"/f2":"bm2:/f2","/f3":"bm3:/f3","/f5":"bm5:/f5","/f6":"bm6:/f6",)"
              R"("/f7":"bm7:/f7","/f8":"bm8:/f8","/f9":"bm9:/f9","/f4":"bm10:/f4"})");
}

TEST_F(MacFolderAccessTest, AFolderTheHostCannotBookmarkLeavesTheFileAlone) {
    host.refuse << QStringLiteral("/gone");
    kxtest::await(access.remember(QStringLiteral("/gone")));
    EXPECT_EQ(fileText(), "<none>");

    writeFile(R"({"/a":"x"})");
    kxtest::await(access.remember(QStringLiteral("/gone")));
    EXPECT_EQ(fileText(), R"({"/a":"x"})");

    // No host at all: the same.
    MacFolderAccess alone(access.bookmarkFile());
    kxtest::await(alone.remember(QStringLiteral("/b")));
    EXPECT_EQ(fileText(), R"({"/a":"x"})");
}

TEST_F(MacFolderAccessTest, UnreadableFilesReadAsEmptyAndBadMembersAreDropped) {
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {R"(["/a","x"])", R"({"/n":"bm1:/n"})"},
        {"{not json", R"({"/n":"bm2:/n"})"},
        {R"( { "/z" : "1", "/num": 5, "/obj": {"k": "v", "/deep": ","}, "/a\u00e1\"q": "2" } )",
         R"({"/z":"1","/aá\"q":"2","/n":"bm3:/n"})"},
    };
    for (const auto& test : cases) {
        writeFile(test.before);
        EXPECT_EQ(kxtest::await(access.restoreAll()), QStringList());
        kxtest::await(access.remember(QStringLiteral("/n")));
        EXPECT_EQ(fileText(), test.after);
    }
}

TEST_F(MacFolderAccessTest, RestoreUsesResolvedFoldersAndRenewsMovedOrStaleOnes) {
    writeFile(R"({"/same":"b1","/refused":"b2","/moved":"b3","/unknown":"b4","/stale":"b5","/weird":"b6"})");
    host.resolveAnswers = {
        {QStringLiteral("b1"), FakeStorageHost::resolved(QStringLiteral("/same"), false, true)},
        {QStringLiteral("b2"), FakeStorageHost::resolved(QStringLiteral("/refused"), false, false)},
        {QStringLiteral("b3"), FakeStorageHost::resolved(QStringLiteral("/moved-to"), true, true)},
        {QStringLiteral("b5"), FakeStorageHost::resolved(QStringLiteral("/stale"), true, true)},
        // Only an exact true counts.
        {QStringLiteral("b6"), FakeStorageHost::resolved(QStringLiteral("/weird"), 1, QStringLiteral("true"))},
    };
    EXPECT_EQ(kxtest::await(access.restoreAll()),
              (QStringList{QStringLiteral("/same"), QStringLiteral("/moved-to"), QStringLiteral("/stale")}));
    EXPECT_EQ(fileText(),
              R"({"/same":"b1","/refused":"b2","/unknown":"b4","/weird":"b6",)"
              R"("/moved-to":"bm1:/moved-to","/stale":"bm2:/stale"})");
    EXPECT_TRUE(host.calls.contains(QStringLiteral("bookmarkResolve /moved")));  // the remembered path is sent

    // Nothing to renew: the file is not written again.
    host.calls.clear();
    writeFile(R"({"/same":"b1"})");
    EXPECT_EQ(kxtest::await(access.restoreAll()), QStringList{QStringLiteral("/same")});
    EXPECT_EQ(fileText(), R"({"/same":"b1"})");
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("bookmarkResolve /same")});
}

TEST_F(MacFolderAccessTest, RestoreOfAMissingFileAsksNothing) {
    EXPECT_EQ(kxtest::await(access.restoreAll()), QStringList());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(fileText(), "<none>");
}

TEST_F(MacFolderAccessTest, RemembersStartedTogetherAreAllKept) {
    int finished = 0;
    for (int i = 1; i <= 6; ++i)
        spawn(access.remember(QStringLiteral("/p%1").arg(i)), [&] { ++finished; }, [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return finished == 6; }));
    const QByteArray text = fileText();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\"/p%1\"").arg(i).toUtf8())) << text.constData();
}

// A restore that outlives start-up's wait while the user picks a folder: neither the
// new folder nor the renewed one is lost.
TEST_F(MacFolderAccessTest, ALateRestoreKeepsAFolderRememberedMeanwhile) {
    writeFile(R"({"/old":"b1","/kept":"b2"})");
    host.resolveAnswers = {
        {QStringLiteral("b1"), FakeStorageHost::resolved(QStringLiteral("/renamed"), true, true)},
        {QStringLiteral("b2"), FakeStorageHost::resolved(QStringLiteral("/kept"), false, true)},
    };
    host.holdResolves = true;
    std::optional<QStringList> restored;
    spawn(access.restoreAll(), [&](QStringList list) { restored = list; }, [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return host.held.size() == 1; }));

    kxtest::await(access.remember(QStringLiteral("/picked")));
    EXPECT_EQ(fileText(), R"({"/old":"b1","/kept":"b2","/picked":"bm1:/picked"})");

    host.holdResolves = false;
    host.held.first().first.success(host.held.first().second);
    ASSERT_TRUE(kxtest::runUntil([&] { return restored.has_value(); }));
    EXPECT_EQ(*restored, (QStringList{QStringLiteral("/renamed"), QStringLiteral("/kept")}));
    EXPECT_EQ(fileText(), R"({"/kept":"b2","/picked":"bm1:/picked","/renamed":"bm2:/renamed"})");
}

}  // namespace
