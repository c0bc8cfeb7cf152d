#include "core/update/deb_package_installer.h"

#include "core/update/installer_file_check.h"

#include <QDir>

namespace kx {

namespace {

QString byHand(const QString& file, const QString& command) {
    return QStringLiteral("File cài: ") + file +
           QStringLiteral("\nCài bằng lệnh này trong Terminal, rồi thoát và mở lại app:\n") + command;
}

}  // namespace

DebPackageInstaller::DebPackageInstaller(DebPackageHandover handover) : m_handover(std::move(handover)) {
    if (!m_handover)
        m_handover = [](QString file) { return handOverDebPackage(std::move(file)); };
}

InstallMethod DebPackageInstaller::methodFor(const ReleaseInfo&) const {
    return InstallMethod::unsupported;
}

QCoro::Task<> DebPackageInstaller::install(QString file, ReleaseInfo release) const {
    // Only the package type of this build: nothing else is handed to an installer that
    // runs as administrator, and the file is never run or made executable here.
    if (!QDir::isAbsolutePath(file) || !file.endsWith(QStringLiteral(".deb"), Qt::CaseInsensitive))
        throw UnsupportedInstallError(QStringLiteral("Không phải file .deb"));
    // Kept across the waits: the installer may be replaced meanwhile.
    const DebPackageHandover handover = m_handover;
    // Tasks are named before they are awaited: temporaries inside an awaited expression
    // are not safe with this compiler.
    QCoro::Task<> verifying = verifyInstallerFile(file, release);
    co_await std::move(verifying);
    QCoro::Task<DebHandover> handing = handover(file);
    const DebHandover outcome = co_await std::move(handing);
    const QString command = debInstallCommand(file);
    switch (outcome) {
    case DebHandover::installed:
        throw AppInstallException(QStringLiteral("opened"), QStringLiteral("Đã cài xong bản ") + release.version +
                                                                QStringLiteral(". Thoát rồi mở lại app để dùng bản mới."));
    case DebHandover::opened:
        throw AppInstallException(QStringLiteral("opened"),
                                  QStringLiteral("Đã mở file cài trong trình cài gói. Bấm cài đặt trong cửa sổ vừa "
                                                 "hiện, rồi thoát và mở lại app.\nKhông thấy cửa sổ nào? ") +
                                      byHand(file, command),
                                  command);
    case DebHandover::notInstalled:
        throw AppInstallException(QStringLiteral("failed"),
                                  QStringLiteral("Chưa cài được bản mới.\n") + byHand(file, command), command);
    case DebHandover::unavailable:
        break;
    }
    throw AppInstallException(QStringLiteral("failed"),
                              QStringLiteral("Không mở được file cài: máy chưa có trình cài gói nào nhận file .deb.\n") +
                                  byHand(file, command),
                              command);
}

}  // namespace kx
