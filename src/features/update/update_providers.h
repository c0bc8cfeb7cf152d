// Which release this device asks for, the installed build, the start-up check and the
// update page's check, where update files go, and how folders and the download page open.
#pragma once

#include "core/layout/form_factor.h"
#include "core/update/update_checker.h"
#include "data/models/release.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kx {

struct InstalledVersion {
    QString version;
    qint64 build = 0;

    // "1.4.0 (bản dựng 140)"; the version alone below build 1.
    QString label() const;
    // The build number text as an integer, 0 when it does not parse.
    static InstalledVersion from(QString version, const QString& buildText);
    bool operator==(const InstalledVersion&) const = default;
};

ReleasePlatform releasePlatformFor(DeviceKind kind, HostOs os);

// The name a release is saved under: the last segment of its address when it is usable,
// else "korvanta-<version>.<extension>".
QString updateFileName(const ReleaseInfo& release);

// The download page of a service web base; none when the base is not an https base.
std::optional<QString> windowsDownloadPageFor(const QString& base);
// The page for this host: the Linux page on Linux.
std::optional<QString> downloadPageFor(const QString& base, HostOs os);

// The folder for downloaded releases on `kind`: `downloads` when it is an existing
// folder on the desktop, else the user's own `cache` + "/korvanta-update" (never the
// shared temporary folder, where another account could plant the folder or swap a file).
QString updateTargetDirFor(DeviceKind kind, const QString& downloads, const QString& cache);

using UpdateTargetDir = std::function<QCoro::Task<QString>()>;
using UpdateFolderOpener = std::function<QCoro::Task<bool>(QString path)>;
using UpdatePageOpener = std::function<QCoro::Task<bool>(QString url)>;

extern const Provider<ReleasePlatform> updatePlatformProvider;
extern const FutureProvider<InstalledVersion> installedVersionProvider;
// The update page's check: a skipped build is offered all the same.
extern const FutureProvider<UpdateStatus> updateStatusProvider;
// Once a run, after the first page is on screen; every error becomes UpdateCheckFailed.
extern const FutureProvider<UpdateStatus> startupUpdateCheckProvider;
extern const Provider<UpdateTargetDir> updateTargetDirProvider;
extern const Provider<UpdateFolderOpener> updateFolderOpenerProvider;
// Opens an https page on its own host only.
extern const Provider<UpdatePageOpener> updatePageOpenerProvider;
extern const Provider<std::optional<QString>> updateDownloadPageProvider;

}  // namespace kx
