// Showing a saved file: the file manager on a private session bus gets the file's
// address; without one the folder opener opens the folder and its answer is reported.
#include "core/external_player/reveal_in_folder.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

// Answers ShowItems and keeps the addresses it was given.
class FakeFileManager final : public QDBusVirtualObject {
public:
    // The reply names one interface with one method taking a string list and a string, which
    // matches what handleMessage accepts.
    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
                              "<arg type=\"as\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
                              "</interface>");
    }
    // Returning false tells Qt the call was not handled, so Qt answers the caller with an error;
    // true means the reply was already sent here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        // Only the first argument is kept. A call without arguments adds nothing, because value(0)
        // then gives an invalid QVariant.
        shown.append(message.arguments().value(0).toStringList());
        connection.send(message.createReply());
        return true;
    }
    QStringList shown;
};

class RevealInFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // With --nofork the daemon stays this QProcess's own child, so TearDown can kill it. The
        // address goes to descriptor 1, its standard output, which is read below.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForReadyRead(5000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        // The space and the accented letter make percent-encoding matter. Only the path is built;
        // the file itself is never created.
        file = folder.filePath(QStringLiteral("Phim Tập 1.mkv"));
    }
    void TearDown() override {
        // connectToBus returns the existing connection when a name is already in use, so a
        // connection left open would tie a later test to a dead bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("kx-fake-file-manager"));
        if (bus.state() != QProcess::NotRunning) {
            bus.kill();
            bus.waitForFinished(5000);
        }
    }

    QProcess bus;
    QString address;
    QTemporaryDir folder;
    QString file;
};

}  // namespace

// A folder opener that keeps what it was given and answers `takes`.
struct FakeFolderOpen {
    // Shared with the lambdas from fn(), so what they record stays readable here. By contrast
    // `takes` is copied when fn() is called, and a change reaches only openers made afterwards.
    std::shared_ptr<QStringList> opened = std::make_shared<QStringList>();
    bool takes = true;
    kx::FolderOpen fn() const {
        return [opened = opened, takes = takes](QString folder) -> QCoro::Task<bool> {
            opened->append(folder);
            co_return takes;
        };
    }
};

TEST_F(RevealInFolderTest, TheFileManagerGetsTheFileAddress) {
    FakeFileManager manager;
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("kx-fake-file-manager"));
    ASSERT_TRUE(connection.isConnected());
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    // The name is claimed last, so whoever sees it on the bus already finds the object behind it.
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    FakeFolderOpen opener;

    EXPECT_TRUE(await(revealInFolder(file, address, opener.fn())));
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    // The line above encodes with QUrl itself; this literal pins the actual bytes, with ậ as E1 BA
    // AD.
    EXPECT_TRUE(manager.shown.value(0).contains(QStringLiteral("Phim%20T%E1%BA%ADp%201.mkv")));
    EXPECT_TRUE(opener.opened->isEmpty());
}

// Without a file manager the folder's opener decides, and its refusal is reported so the
// sheet can say so.
TEST_F(RevealInFolderTest, WithoutAFileManagerTheFolderOpenerAnswers) {
    FakeFolderOpen opener;
    EXPECT_TRUE(await(revealInFolder(file, address, opener.fn())));
    EXPECT_EQ(*opener.opened, QStringList{folder.path()});

    opener.takes = false;
    // Starts true, so the false expected below can only come from the call's result.
    bool taken = true;
    EXPECT_NO_THROW(taken = await(revealInFolder(file, QStringLiteral("unix:path=/nonexistent/korvanta-bus"), opener.fn())));
    EXPECT_FALSE(taken);
    // One entry from each call: the unreachable bus also led to the opener, exactly once.
    EXPECT_EQ(opener.opened->size(), 2);
}
