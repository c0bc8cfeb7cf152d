// The installer bound at start-up: it checks the package, hands it to the desktop and
// reports every outcome as a failure the update card shows.
#include "core/update/installer_file_check.h"
#include "features/macos/mac_dmg_installer.h"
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

TEST(MacDmgInstaller, OutcomesOfEachCase) {
    QTemporaryDir tmp;
    const QByteArray bytes = "disk image bytes";
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const auto write = [&](const QString& name) {
        QFile f(tmp.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    kx::ReleaseInfo release;
    release.sha256 = QStringLiteral("  ") + sha.toUpper() + QStringLiteral(" ");  // trimmed and lower-cased

    int opens = 0;
    bool opensOk = true;
    const kx::MacDmgInstaller installer([&](QString) -> QCoro::Task<bool> {
        ++opens;
        co_return opensOk;
    });
    EXPECT_EQ(installer.methodFor(release), kx::InstallMethod::unsupported);

    const QString opened =
        QStringLiteral("Đã mở file cài. Trong cửa sổ vừa hiện, kéo KORVANTA vào thư mục Applications, chọn "
                       "\"Thay thế\", rồi thoát và mở lại app.");
    const QString failed = QStringLiteral("Không mở được file cài. Bấm \"Mở thư mục\" rồi mở file .dmg.");
    const QString notDmg = QStringLiteral("Không phải file .dmg");

    EXPECT_EQ(installOutcome(installer, QStringLiteral("relative/KORVANTA.dmg"), release).message, notDmg);
    EXPECT_EQ(installOutcome(installer, write(QStringLiteral("KORVANTA.zip")), release).message, notDmg);
    const Outcome missing = installOutcome(installer, tmp.filePath(QStringLiteral("gone.dmg")), release);
    EXPECT_EQ(missing.kind, QStringLiteral("bad_file"));
    EXPECT_EQ(missing.message, QStringLiteral("Không thấy file cài. Bấm Tải lại để tải bản mới."));
    EXPECT_EQ(opens, 0);

    const Outcome good = installOutcome(installer, write(QStringLiteral("KORVANTA.DMG")), release);
    EXPECT_EQ(good.kind, QStringLiteral("opened"));
    EXPECT_EQ(good.message, opened);
    opensOk = false;
    const Outcome refused = installOutcome(installer, write(QStringLiteral("KORVANTA.dmg")), release);
    EXPECT_EQ(refused.kind, QStringLiteral("failed"));
    EXPECT_EQ(refused.message, failed);
    EXPECT_EQ(opens, 2);

    // A package that changed after its download is deleted and never opened.
    kx::ReleaseInfo other = release;
    other.sha256 = QString(64, QLatin1Char('0'));
    const QString changed = write(QStringLiteral("changed.dmg"));
    EXPECT_EQ(installOutcome(installer, changed, other).kind, QStringLiteral("checksum"));
    EXPECT_FALSE(QFile::exists(changed));
    EXPECT_EQ(opens, 2);
}

}  // namespace
