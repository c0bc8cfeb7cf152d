// The installer bound at start-up: it checks the Debian package, hands it to the system's
// package installer and reports every outcome as a failure the update card shows, with
// the terminal command whenever the user may still have to install by hand.
#include "core/update/deb_package_installer.h"
#include "core/update/installer_file_check.h"

#include "fake_tools.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

using namespace kx;
using kxtest::await;

namespace {

struct Outcome {
    QString kind;  // an AppInstallException code, "checksum", "unsupported" or "completed"
    QString message;
    std::optional<QString> command;
};

Outcome installOutcome(const DebPackageInstaller& installer, const QString& file, const ReleaseInfo& release) {
    try {
        await(installer.install(file, release));
    } catch (const AppInstallException& e) {
        return {e.code(), e.userMessage(), e.installCommand()};
    } catch (const UpdateChecksumException& e) {
        return {QStringLiteral("checksum"), QString::fromUtf8(e.what())};
    } catch (const UnsupportedInstallError& e) {
        return {QStringLiteral("unsupported"), e.userMessage()};
    }
    return {QStringLiteral("completed"), {}};
}

class DebPackageInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        release.version = QStringLiteral("1.4.0");
        release.sha256 = QStringLiteral("  ") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()).toUpper() +
                         QStringLiteral(" ");  // trimmed and lower-cased
    }
    QString write(const QString& name) {
        QFile f(tools.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    kxtest::FakeTools tools;
    const QByteArray bytes = "debian package bytes";
    ReleaseInfo release;
};

TEST_F(DebPackageInstallerTest, OnlyACheckedPackageIsHandedOn) {
    QStringList handed;
    const DebPackageInstaller installer([&](QString file) -> QCoro::Task<DebHandover> {
        handed << file;
        co_return DebHandover::opened;
    });
    EXPECT_EQ(installer.methodFor(release), InstallMethod::unsupported);
    for (const QString& name : {QStringLiteral("KORVANTA.dmg"), QStringLiteral("KORVANTA.AppImage"),
                                QStringLiteral("KORVANTA.deb.sh"), QStringLiteral("KORVANTA.zip")}) {
        SCOPED_TRACE(name.toStdString());
        const Outcome outcome = installOutcome(installer, write(name), release);
        EXPECT_EQ(outcome.kind, "unsupported");
        EXPECT_EQ(outcome.message, "Không phải file .deb");
    }
    EXPECT_EQ(installOutcome(installer, QStringLiteral("relative/KORVANTA.deb"), release).kind, "unsupported");
    const Outcome missing = installOutcome(installer, tools.filePath(QStringLiteral("gone.deb")), release);
    EXPECT_EQ(missing.kind, "bad_file");
    EXPECT_EQ(missing.message, "Không thấy file cài. Bấm Tải lại để tải bản mới.");
    EXPECT_FALSE(missing.command);

    ReleaseInfo other = release;
    other.sha256 = QString(64, QLatin1Char('0'));
    const QString changed = write(QStringLiteral("changed.deb"));
    EXPECT_EQ(installOutcome(installer, changed, other).kind, "checksum");
    EXPECT_FALSE(QFile::exists(changed));
    EXPECT_TRUE(handed.isEmpty());

    // The ending in any letter case.
    const QString upper = write(QStringLiteral("KORVANTA.DEB"));
    EXPECT_EQ(installOutcome(installer, upper, release).kind, "opened");
    EXPECT_EQ(handed, QStringList{upper});
}

TEST_F(DebPackageInstallerTest, EveryOutcomeSaysWhatToDoNext) {
    const QString file = write(QStringLiteral("korvanta 1.4.0.deb"));
    const QString command = QStringLiteral("sudo apt install '") + file + u'\'';
    const QString byHand = QStringLiteral("File cài: ") + file +
                           QStringLiteral("\nCài bằng lệnh này trong Terminal, rồi thoát và mở lại app:\n") + command;
    struct Case {
        DebHandover handover;
        const char* kind;
        QString message;
        bool command;
    };
    for (const Case& c : {
             Case{DebHandover::installed, "opened", "Đã cài xong bản 1.4.0. Thoát rồi mở lại app để dùng bản mới.", false},
             Case{DebHandover::opened, "opened",
                  "Đã mở file cài trong trình cài gói. Bấm cài đặt trong cửa sổ vừa hiện, rồi thoát và mở lại app.\n"
                  "Không thấy cửa sổ nào? " + byHand,
                  true},
             Case{DebHandover::notInstalled, "failed", "Chưa cài được bản mới.\n" + byHand, true},
             Case{DebHandover::unavailable, "failed",
                  "Không mở được file cài: máy chưa có trình cài gói nào nhận file .deb.\n" + byHand, true},
         }) {
        const DebPackageInstaller installer([&](QString) -> QCoro::Task<DebHandover> { co_return c.handover; });
        const Outcome outcome = installOutcome(installer, file, release);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.command, c.command ? std::optional<QString>(command) : std::nullopt);
        // No drag-into-Applications steps of the disk image: this is a package.
        EXPECT_FALSE(outcome.message.contains("Applications"));
    }
}

// With the system's own installers: none on PATH, then a pkexec that installs.
TEST_F(DebPackageInstallerTest, TheSystemsInstallersByDefault) {
    const QString file = write(QStringLiteral("korvanta_1.4.0_amd64.deb"));
    const DebPackageInstaller installer([this](QString f) {
        return handOverDebPackage(std::move(f), DebHandoverSetup{.systemDirs = {tools.binPath()}});
    });
    const Outcome none = installOutcome(installer, file, release);
    EXPECT_EQ(none.kind, "failed");
    EXPECT_EQ(none.command, "sudo apt install " + file);

    const QString aptGet = tools.tool(QStringLiteral("apt-get"));
    tools.tool(QStringLiteral("pkexec"));
    EXPECT_EQ(installOutcome(installer, file, release).kind, "opened");
    EXPECT_EQ(tools.argsOf(QStringLiteral("pkexec")), (QStringList{aptGet, "install", "-y", file}));
}

}  // namespace
