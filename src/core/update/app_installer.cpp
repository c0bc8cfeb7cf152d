/*
 * Builds the errors that installers report with, and the installer that the provider gives by
 * default, which refuses every file by throwing.
 */
#include "core/update/app_installer.h"

namespace kx {

AppInstallException::AppInstallException(QString code, QString message, std::optional<QString> installCommand)
    : std::runtime_error(("AppInstallException(" + code + ", " + message + ")").toStdString()),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_installCommand(std::move(installCommand)) {}

QString AppInstallException::toString() const {
    return QString::fromStdString(what());
}

UnsupportedInstallError::UnsupportedInstallError(QString message)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)) {}

InstallMethod UnsupportedAppInstaller::methodFor(const ReleaseInfo&) const {
    return InstallMethod::unsupported;
}

QCoro::Task<> UnsupportedAppInstaller::install(QString, ReleaseInfo) const {
    throw UnsupportedInstallError(QStringLiteral("Chưa cắm bộ cài cho nền tảng này"));
    // Never reached, but its presence makes this function a coroutine: the throw is stored in the
    // task and surfaces when the task is awaited, not at the call.
    co_return;
}

const Provider<std::shared_ptr<const AppInstaller>> appInstallerProvider("appInstallerProvider", [](Ref&) {
    static const auto unsupported = std::make_shared<const UnsupportedAppInstaller>();
    return std::shared_ptr<const AppInstaller>(unsupported);
});

}  // namespace kx
