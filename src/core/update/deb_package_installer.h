// The installer of downloaded updates on Linux: the app cannot replace itself, so the
// checked Debian package (".deb") goes to the system's package installer. Every outcome
// is a failure the update card shows; those the user must finish by hand carry the
// terminal command that installs the file.
#pragma once

#include "core/update/app_installer.h"
#include "platform/links/deb_package_handover.h"

#include <functional>

namespace kx {

using DebPackageHandover = std::function<QCoro::Task<DebHandover>(QString file)>;

class DebPackageInstaller final : public AppInstaller {
public:
    // The system's installers (handOverDebPackage) unless tests give another.
    explicit DebPackageInstaller(DebPackageHandover handover = {});
    // Always downloads first, whatever the release says.
    InstallMethod methodFor(const ReleaseInfo& release) const override;
    // Never completes normally.
    QCoro::Task<> install(QString file, ReleaseInfo release) const override;

private:
    DebPackageHandover m_handover;
};

}  // namespace kx
