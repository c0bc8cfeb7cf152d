// Handing the downloaded package to the system: which installer on PATH gets it, with
// which arguments, and what each answer means; the command to run by hand; and opening
// the download folder through the file manager on the bus, else xdg-open.
#include "platform/links/deb_package_handover.h"
#include "platform/links/desktop_program.h"
#include "platform/links/file_manager_reveal.h"

#include "fake_tools.h"
#include "private_session_bus.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace kx;
using kxtest::await;

namespace {

class DebPackageHandoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A name with a space and a quote reaches every program as one argument.
        file = tools.filePath(QStringLiteral("Tải về/korvanta 1.4.0 'mới'.deb"));
    }
    DebHandover handOver() {
        // apt-get from the test's own folder, as the system folders would give it.
        return await(handOverDebPackage(
            file, DebHandoverSetup{.systemDirs = {tools.binPath()}, .openerGrace = std::chrono::milliseconds(500)}));
    }
    kxtest::FakeTools tools;
    QString file;
};

TEST_F(DebPackageHandoverTest, NothingOnPathLeavesItUnavailable) {
    EXPECT_EQ(handOver(), DebHandover::unavailable);
}

TEST_F(DebPackageHandoverTest, AptGetThroughPkexecInstallsIt) {
    const QString aptGet = tools.tool(QStringLiteral("apt-get"));
    tools.tool(QStringLiteral("pkexec"));
    tools.tool(QStringLiteral("xdg-open"));
    EXPECT_EQ(handOver(), DebHandover::installed);
    EXPECT_EQ(tools.argsOf(QStringLiteral("pkexec")), (QStringList{aptGet, "install", "-y", file}));
    EXPECT_FALSE(tools.ran(QStringLiteral("apt-get")));  // pkexec runs it, as root
    EXPECT_FALSE(tools.ran(QStringLiteral("xdg-open")));
}

// What pkexec's answer means: 126 is a dismissed password dialog and anything else but
// 127 is apt-get's own failure, both final; 127 (no agent, not allowed) and a crash let
// the desktop's handler try.
TEST_F(DebPackageHandoverTest, EachAnswerOfPkexec) {
    struct Case {
        const char* pkexec;
        const char* xdgOpen;
        DebHandover outcome;
        bool xdgOpenRuns;
    };
    for (const Case& c : {Case{"exit 126", "exit 0", DebHandover::notInstalled, false},
                          Case{"exit 100", "exit 0", DebHandover::notInstalled, false},
                          Case{"exit 127", "exit 0", DebHandover::opened, true},
                          Case{"exit 127", "exit 3", DebHandover::unavailable, true},
                          Case{"kill -9 $$", "exit 0", DebHandover::opened, true}}) {
        SCOPED_TRACE(std::string(c.pkexec) + " / " + c.xdgOpen);
        tools.tool(QStringLiteral("apt-get"));
        tools.tool(QStringLiteral("pkexec"), QString::fromLatin1(c.pkexec));
        tools.tool(QStringLiteral("xdg-open"), QString::fromLatin1(c.xdgOpen));
        EXPECT_EQ(handOver(), c.outcome);
        EXPECT_EQ(tools.ran(QStringLiteral("xdg-open")), c.xdgOpenRuns);
        if (c.xdgOpenRuns)
            EXPECT_EQ(tools.argsOf(QStringLiteral("xdg-open")), QStringList{file});
    }
}

// apt-get runs as root: one found only on the user's PATH is never used.
TEST_F(DebPackageHandoverTest, AptGetOnlyOnTheUsersPathIsNotRunAsRoot) {
    tools.tool(QStringLiteral("apt-get"));
    tools.tool(QStringLiteral("pkexec"));
    QTemporaryDir noSystemTools;
    EXPECT_EQ(await(handOverDebPackage(file, DebHandoverSetup{.systemDirs = {noSystemTools.path()}})),
              DebHandover::unavailable);
    EXPECT_FALSE(tools.ran(QStringLiteral("pkexec")));
}

TEST_F(DebPackageHandoverTest, AGraphicalPackageInstallerComesFirst) {
    tools.tool(QStringLiteral("gdebi-gtk"));
    tools.tool(QStringLiteral("apt-get"));
    tools.tool(QStringLiteral("pkexec"));
    EXPECT_EQ(handOver(), DebHandover::opened);
    ASSERT_TRUE(kxtest::runUntil([&] { return tools.ran(QStringLiteral("gdebi-gtk")); }));
    EXPECT_EQ(tools.argsOf(QStringLiteral("gdebi-gtk")), QStringList{file});
    EXPECT_FALSE(tools.ran(QStringLiteral("pkexec")));
}

// A handler that keeps xdg-open waiting has opened the file; one that fails at once
// (xdg-open's "no method available") has not.
TEST_F(DebPackageHandoverTest, XdgOpenStillWaitingCountsAsOpened) {
    tools.tool(QStringLiteral("xdg-open"), QStringLiteral("exec /bin/sleep 5"));
    EXPECT_EQ(handOver(), DebHandover::opened);
    tools.tool(QStringLiteral("xdg-open"), QStringLiteral("echo 'xdg-open: no method available' >&2; exit 3"));
    EXPECT_EQ(handOver(), DebHandover::unavailable);
}

TEST(DebInstallCommand, ThePathIsQuotedForTheShell) {
    EXPECT_EQ(debInstallCommand("/home/u/Downloads/korvanta_1.4.0_amd64.deb"),
              "sudo apt install /home/u/Downloads/korvanta_1.4.0_amd64.deb");
    EXPECT_EQ(debInstallCommand("/home/u/Tải về/k 1.deb"), "sudo apt install '/home/u/Tải về/k 1.deb'");
    EXPECT_EQ(debInstallCommand("/tmp/it's.deb"), "sudo apt install '/tmp/it'\\''s.deb'");
    EXPECT_EQ(debInstallCommand("/tmp/$(rm -rf ~);x.deb"), "sudo apt install '/tmp/$(rm -rf ~);x.deb'");
}

// The folder goes to the file manager over the bus (a dbusmock FileManager1 here), else
// to xdg-open, whose failure is reported.
class FolderOpeningTest : public kxtest::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Only now: the bus above is found on the real PATH.
        tools.emplace();
        folder = tools->filePath(QStringLiteral("Tải về"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override {
        tools.reset();
        PrivateSessionBusTest::TearDown();
    }
    std::optional<kxtest::FakeTools> tools;
    QString folder;
};

TEST_F(FolderOpeningTest, TheFileManagerOnTheBusShowsTheFolder) {
    startMock({QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
               QStringLiteral("org.freedesktop.FileManager1")},
              QStringLiteral("org.freedesktop.FileManager1"));
    callMock(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
             QStringLiteral("AddMethod"),
             {QString(), QStringLiteral("ShowFolders"), QStringLiteral("ass"), QString(), QString()});
    tools->tool(QStringLiteral("xdg-open"));
    EXPECT_TRUE(await(openFolderOnDesktop(folder, address)));
    const QStringList shown = calls(QStringLiteral("ShowFolders"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded))) << shown[0].toStdString();
    EXPECT_FALSE(tools->ran(QStringLiteral("xdg-open")));
}

TEST_F(FolderOpeningTest, WithoutAFileManagerXdgOpenGetsTheFolderAndItsFailureIsReported) {
    tools->tool(QStringLiteral("xdg-open"));
    EXPECT_TRUE(await(openFolderOnDesktop(folder, address)));
    EXPECT_EQ(tools->argsOf(QStringLiteral("xdg-open")), QStringList{folder});

    tools->tool(QStringLiteral("xdg-open"), QStringLiteral("exit 3"));
    EXPECT_FALSE(await(openFolderOnDesktop(folder, address)));
    QFile::remove(tools->binPath() + QStringLiteral("/xdg-open"));
    EXPECT_FALSE(await(openFolderOnDesktop(folder, address)));
}

}  // namespace
