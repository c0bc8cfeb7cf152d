// The disk-image installer: it checks the image, hands it to the desktop and reports
// every outcome as a failure the update card shows.
#include "core/update/installer_file_check.h"
#include "features/macos/mac_dmg_installer.h"
#include "platform/links/url_opener.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

using kx::AppInstallException;

struct Outcome {
    QString kind;  // "opened", "failed", "bad_file", "checksum", "unsupported"
    QString message;
};

Outcome installOutcome(const kx::MacDmgInstaller& installer, const QString& file, const kx::ReleaseInfo& release) {
    try {
        kxtest::await(installer.install(file, release));
    } catch (const AppInstallException& e) {
        return {e.code(), e.userMessage()};
    } catch (const kx::UpdateChecksumException& e) {
        return {QStringLiteral("checksum"), QString::fromUtf8(e.what())};
    } catch (const kx::UnsupportedInstallError& e) {
        return {QStringLiteral("unsupported"), e.userMessage()};
    }
    return {QStringLiteral("completed"), {}};
}

// Every case leaves the file's mode as it was: nothing is made executable.
TEST(MacDmgInstaller, OutcomesOfEachCase) {
    QTemporaryDir tmp;
    const QByteArray bytes = "disk image bytes";
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    // The file's mode bits, without the flags Qt adds for the current user.
    const auto modeOf = [](const QString& file) {
        return QFile::permissions(file) &
               ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const auto write = [&](const QString& name) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(f.setPermissions(mode));
        return f.fileName();
    };
    kx::ReleaseInfo release;
    release.sha256 = QStringLiteral("  ") + sha.toUpper() + QStringLiteral(" ");  // trimmed and lower-cased

    QStringList opened;
    bool opensOk = true;
    const kx::MacDmgInstaller installer([&](QString file) -> QCoro::Task<bool> {
        opened.append(file);
        co_return opensOk;
    });
    EXPECT_EQ(installer.methodFor(release), kx::InstallMethod::unsupported);

    const QString openedText =
        QStringLiteral("Đã mở file cài. Trong cửa sổ vừa hiện, kéo KORVANTA vào thư mục Applications, chọn "
                       "\"Thay thế\", rồi thoát và mở lại app.");
    const QString failed = QStringLiteral("Không mở được file cài. Bấm \"Mở thư mục\" rồi mở file .dmg.");
    const QString notDeb = QStringLiteral("Không phải file .dmg");

    // Only an absolute path to a disk image is handed on: never a package, an executable
    // image or anything else the desktop might run.
    for (const QString& name : {QStringLiteral("KORVANTA.deb"), QStringLiteral("KORVANTA.AppImage"),
                                QStringLiteral("KORVANTA.dmg.sh"), QStringLiteral("KORVANTA.zip")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = write(name);
        const Outcome outcome = installOutcome(installer, file, release);
        EXPECT_EQ(outcome.kind, QStringLiteral("unsupported"));
        EXPECT_EQ(outcome.message, notDeb);
        EXPECT_EQ(modeOf(file), mode);
    }
    EXPECT_EQ(installOutcome(installer, QStringLiteral("relative/KORVANTA.dmg"), release).message, notDeb);
    const Outcome missing = installOutcome(installer, tmp.filePath(QStringLiteral("gone.dmg")), release);
    EXPECT_EQ(missing.kind, QStringLiteral("bad_file"));
    EXPECT_EQ(missing.message, QStringLiteral("Không thấy file cài. Bấm Tải lại để tải bản mới."));
    EXPECT_TRUE(opened.isEmpty());

    // The ending in any letter case; each press checks the digest again before opening.
    const QString upper = write(QStringLiteral("KORVANTA.DMG"));
    const Outcome good = installOutcome(installer, upper, release);
    EXPECT_EQ(good.kind, QStringLiteral("opened"));
    EXPECT_EQ(good.message, openedText);
    EXPECT_EQ(modeOf(upper), mode);
    opensOk = false;
    const QString refusedFile = write(QStringLiteral("KORVANTA-1.2.0.dmg"));
    const Outcome refused = installOutcome(installer, refusedFile, release);
    EXPECT_EQ(refused.kind, QStringLiteral("failed"));
    EXPECT_EQ(refused.message, failed);
    EXPECT_EQ(modeOf(refusedFile), mode);
    EXPECT_EQ(opened, (QStringList{upper, refusedFile}));

    // An image that changed after its download is deleted and never opened.
    kx::ReleaseInfo other = release;
    other.sha256 = QString(64, QLatin1Char('0'));
    const QString changed = write(QStringLiteral("changed.dmg"));
    EXPECT_EQ(installOutcome(installer, changed, other).kind, QStringLiteral("checksum"));
    EXPECT_FALSE(QFile::exists(changed));
    EXPECT_EQ(opened.size(), 2);
}

// The desktop's opener gets the file's address, and its answer comes back.
TEST(MacDmgInstaller, OpensTheFileAddressWithTheDesktopsOpener) {
    struct RecordingOpener final : kx::UrlOpener {
        bool openUrl(const QUrl& url) override {
            urls.append(url);
            return answer;
        }
        QList<QUrl> urls;
        bool answer = true;
    };
    auto opener = std::make_shared<RecordingOpener>();
    const std::shared_ptr<kx::UrlOpener> before = kx::installUrlOpener(opener);
    const QString file = QStringLiteral("/Users/user/Downloads/KORVANTA 1.2.dmg");
    EXPECT_TRUE(kxtest::await(kx::openWithFinder(file)));
    opener->answer = false;
    EXPECT_FALSE(kxtest::await(kx::openWithFinder(file)));
    kx::installUrlOpener(before);
    ASSERT_EQ(opener->urls.size(), 2);
    EXPECT_EQ(opener->urls[0], QUrl::fromLocalFile(file));
    EXPECT_EQ(opener->urls[0].scheme(), QStringLiteral("file"));
    EXPECT_EQ(opener->urls[0].toLocalFile(), file);
}

}  // namespace
