// How a downloaded update is installed, and the installer of builds that cannot.
#pragma once

#include "data/models/release.h"
#include "platform/async/user_facing_error.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

enum class InstallMethod {
    openDownloadPage,  // open the web download page instead of downloading
    unsupported,       // download the file, then hand it to `install`
};

// An outcome the user must act on, also after a successful hand-over. Codes: "bad_file"
// (the file is missing), "opened" (the installer was opened), "failed" (it could not be).
// `installCommand`, when given, is what the user can run by hand to install the file.
class AppInstallException : public std::runtime_error, public UserFacingError {
public:
    AppInstallException(QString code, QString message, std::optional<QString> installCommand = std::nullopt);
    const QString& code() const { return m_code; }
    QString userMessage() const override { return m_message; }
    const std::optional<QString>& installCommand() const { return m_installCommand; }
    QString toString() const;

private:
    QString m_code;
    QString m_message;
    std::optional<QString> m_installCommand;
};

// The installer cannot install this file at all.
class UnsupportedInstallError : public std::runtime_error, public UserFacingError {
public:
    explicit UnsupportedInstallError(QString message);
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

class AppInstaller {
public:
    virtual ~AppInstaller() = default;
    virtual InstallMethod methodFor(const ReleaseInfo& release) const = 0;
    // Reports its outcome by failing; completing means the installer finished by itself.
    virtual QCoro::Task<> install(QString file, ReleaseInfo release) const = 0;
};

class UnsupportedAppInstaller final : public AppInstaller {
public:
    InstallMethod methodFor(const ReleaseInfo& release) const override;
    // Always fails: "Chưa cắm bộ cài cho nền tảng này".
    QCoro::Task<> install(QString file, ReleaseInfo release) const override;
};

// The installer of downloaded updates; the start-up binds this build's.
extern const Provider<std::shared_ptr<const AppInstaller>> appInstallerProvider;

}  // namespace kx
