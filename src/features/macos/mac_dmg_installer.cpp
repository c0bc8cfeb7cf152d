#include "features/macos/mac_dmg_installer.h"

#include "core/update/installer_file_check.h"
#include "platform/links/url_opener.h"

#include <QDir>
#include <QUrl>

namespace kx {

QCoro::Task<bool> openWithFinder(QString file) {
    co_return urlOpener().openUrl(QUrl::fromLocalFile(file));
}

MacDmgInstaller::MacDmgInstaller(FileOpener opener) : m_opener(std::move(opener)) {}

InstallMethod MacDmgInstaller::methodFor(const ReleaseInfo&) const {
    return InstallMethod::unsupported;
}

QCoro::Task<> MacDmgInstaller::install(QString file, ReleaseInfo release) const {
    // Only a disk image: the desktop's opener may run an executable it is handed. The
    // file itself is never run, unpacked or made executable here.
    if (!QDir::isAbsolutePath(file) || !file.endsWith(QStringLiteral(".dmg"), Qt::CaseInsensitive))
        throw UnsupportedInstallError(QStringLiteral("Không phải file .dmg"));
    // Kept across the waits: the installer may be replaced meanwhile.
    const FileOpener opener = m_opener;
    // Tasks are named before they are awaited: temporaries inside an awaited expression
    // are not safe with this compiler.
    QCoro::Task<> verifying = verifyInstallerFile(file, release);
    co_await std::move(verifying);
    QCoro::Task<bool> opening = opener(file);
    const bool opened = co_await std::move(opening);
    if (opened)
        throw AppInstallException(QStringLiteral("opened"),
                                  QStringLiteral("Đã mở file cài. Trong cửa sổ vừa hiện, kéo KORVANTA vào thư mục "
                                                 "Applications, chọn \"Thay thế\", rồi thoát và mở lại app."));
    throw AppInstallException(QStringLiteral("failed"),
                              QStringLiteral("Không mở được file cài. Bấm \"Mở thư mục\" rồi mở file .dmg."));
}

}  // namespace kx
