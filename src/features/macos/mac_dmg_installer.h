// The installer of downloaded disk images (".dmg"): the checked image is handed to the
// desktop's opener, and the user drags the app from its window into Applications. The
// Debian packages of the Linux build go to DebPackageInstaller instead.
#pragma once

#include "core/update/app_installer.h"

#include <functional>

namespace kx {

// Opens a file with the desktop; answers whether the desktop accepted it.
using FileOpener = std::function<QCoro::Task<bool>(QString file)>;

// Hands the file's address (a file URI) to the desktop's opener (`urlOpener()`).
QCoro::Task<bool> openWithFinder(QString file);

class MacDmgInstaller final : public AppInstaller {
public:
    explicit MacDmgInstaller(FileOpener opener);
    // Always downloads first, whatever the release says.
    InstallMethod methodFor(const ReleaseInfo& release) const override;
    // Never completes normally: every outcome is a failure the update card shows.
    QCoro::Task<> install(QString file, ReleaseInfo release) const override;

private:
    FileOpener m_opener;
};

}  // namespace kx
