/*
 * Works out what the update feature needs to know about this device and wires it into providers.
 * Device kind and host choose the platform; platform, installed build and checker feed two checks,
 * one that reruns when its inputs change and one that reads them once after the first page is
 * shown. Plain functions turn release addresses into file names and service bases into download
 * pages, and the last providers supply the folders, openers and configuration.
 */
#include "features/update/update_providers.h"

#include "core/config/app_config_provider.h"
#include "core/config/https_address.h"
#include "core/env.h"
#include "core/first_page_shown.h"
#include "core/links/safe_links.h"
#include "core/layout/form_factor.h"
#include "platform/async/completion.h"
#include "platform/links/file_manager_reveal.h"
#include "platform/provider/await_settled.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace kx {

namespace {

// Each character outside ASCII letters, digits, dot, underscore and hyphen becomes an underscore,
// so no path separator survives: "my app.apk" gives "my_app.apk".
QString safeFileNameChars(QString text) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return text.replace(unsafe, QStringLiteral("_"));
}

QString fallbackExtension(const ReleaseInfo& release) {
    const auto either = [&](const char* name) {
        return release.releasePlatform == QLatin1String(name) || release.platform == QLatin1String(name);
    };
    if (either("windows"))
        return QStringLiteral("exe");
    // This build's installer takes the Debian package only.
    if (either("macos"))
        return QStringLiteral("deb");
    return QStringLiteral("apk");
}

}  // namespace

QString InstalledVersion::label() const {
    if (build < 1)
        return version;
    return version + QStringLiteral(" (bản dựng ") + QString::number(build) + QStringLiteral(")");
}

InstalledVersion InstalledVersion::from(QString version, const QString& buildText) {
    bool ok = false;
    // Surrounding spaces are trimmed, so " 140 " gives 140, while "140a" does not parse and gives
    // 0, which label() leaves out.
    const qint64 build = buildText.trimmed().toLongLong(&ok);
    return InstalledVersion{std::move(version), ok ? build : 0};
}

ReleasePlatform releasePlatformFor(DeviceKind kind, HostOs os) {
    // Phones and TVs are settled by kind alone; the host matters for a desktop, where anything but
    // macOS and Linux gets the Windows release.
    switch (kind) {
    case DeviceKind::phone:
        return ReleasePlatform::android;
    case DeviceKind::tv:
        return ReleasePlatform::androidTv;
    case DeviceKind::desktop:
        break;
    }
    if (os == HostOs::macos)
        return ReleasePlatform::macos;
    if (os == HostOs::linux)
        return ReleasePlatform::linux;
    return ReleasePlatform::windows;
}

QString updateFileName(const ReleaseInfo& release) {
    QString segment;
    const QUrl url(release.url, QUrl::StrictMode);
    if (url.isValid()) {
        // The path is decoded before it is split, so an encoded slash separates segments too. The
        // query is not part of the path: "/files/app.apk?x=1" gives "app.apk".
        const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
        if (!segments.isEmpty())
            segment = segments.last();
    }
    const QString name = safeFileNameChars(segment);
    // A usable name has a dot but does not begin with one: "download" has no extension and ".." is
    // no file name, so both take the built name below.
    if (!name.isEmpty() && !name.startsWith(u'.') && name.contains(u'.'))
        return name;
    return QStringLiteral("korvanta-") + safeFileNameChars(release.version) + u'.' + fallbackExtension(release);
}

std::optional<QString> windowsDownloadPageFor(const QString& base) {
    const std::optional<QString> normalised = normalizeHttpsBase(base);
    if (!normalised)
        return std::nullopt;
    return *normalised + QStringLiteral("/tai-app?thiet-bi=windows");
}

std::optional<QString> downloadPageFor(const QString& base, HostOs os) {
    std::optional<QString> page = windowsDownloadPageFor(base);
    // Only the query value differs: on Linux "thiet-bi=windows" becomes "thiet-bi=linux", and
    // every other host keeps the Windows page.
    if (page && os == HostOs::linux) {
        const QString windows = QStringLiteral("thiet-bi=windows");
        const qsizetype at = page->indexOf(windows);
        if (at >= 0)
            page->replace(at, windows.size(), QStringLiteral("thiet-bi=linux"));
    }
    return page;
}

QString updateTargetDirFor(DeviceKind kind, const QString& downloads, const QString& cache) {
    // Nothing is created here, so the cache folder may not exist yet when its path is returned.
    if (kind == DeviceKind::desktop && !downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return cache + QStringLiteral("/korvanta-update");
}

const Provider<ReleasePlatform> updatePlatformProvider("updatePlatformProvider", [](Ref& ref) {
    return releasePlatformFor(ref.watch(deviceKindProvider), hostOsOf());
});

const FutureProvider<InstalledVersion> installedVersionProvider(
    "installedVersionProvider", [](Ref&) -> QCoro::Task<InstalledVersion> {
        co_return InstalledVersion::from(QStringLiteral(KORVANTA_APP_VERSION), QStringLiteral(KORVANTA_BUILD_NUMBER));
    });

namespace {

// The installed build once its package information is read; fails when it cannot be.
// A build that was replaced meanwhile answers 0, which nobody sees.
QCoro::Task<qint64> installedBuildOf(Ref& ref, bool watch) {
    // Watching makes the caller rerun when the installed version changes; reading takes the value
    // once.
    AsyncValue<InstalledVersion> installed =
        watch ? ref.watch(installedVersionProvider) : ref.read(installedVersionProvider);
    if (installed.isLoading()) {
        QCoro::Task<AsyncValue<InstalledVersion>> settling = awaitSettled(ref.container(), installedVersionProvider);
        installed = co_await std::move(settling);
        if (!ref.mounted())
            co_return 0;
    }
    // The stored error is thrown again into the awaiting check: it fails the update page's check,
    // while the start-up check turns it into UpdateCheckFailed.
    if (installed.showsError())
        installed.rethrow();
    co_return installed.value().build;
}

}  // namespace

const FutureProvider<UpdateStatus> updateStatusProvider(
    "updateStatusProvider",
    [](Ref& ref) -> QCoro::Task<UpdateStatus> {
        if (hostOsOf() == HostOs::ios)
            co_return updateNone;
        const ReleasePlatform platform = ref.watch(updatePlatformProvider);
        std::shared_ptr<UpdateChecker> checker = ref.watch(updateCheckerProvider);
        QCoro::Task<qint64> reading = installedBuildOf(ref, true);
        const qint64 build = co_await std::move(reading);
        // The provider may have been dropped while the build was read; stopping here saves a check
        // whose answer has no reader.
        if (!ref.mounted())
            co_return updateNone;
        QCoro::Task<UpdateStatus> checking = checker->check(build, platform, UpdateCheckOptions{.ignoreSkip = true});
        co_return co_await std::move(checking);
    },
    ProviderLifetime::autoDispose);

const FutureProvider<UpdateStatus> startupUpdateCheckProvider(
    "startupUpdateCheckProvider", [](Ref& ref) -> QCoro::Task<UpdateStatus> {
        if (hostOsOf() == HostOs::ios)
            co_return updateNone;
        // The block spans every step, so a failure to read a provider, the build or the release
        // becomes a plain value, for which the gate shows nothing.
        try {
            // Never competes with the start: the first page comes first.
            std::shared_ptr<Completion> firstPageShown = ref.read(firstPageShownProvider);
            QCoro::Task<> shown = completionOf(firstPageShown);
            co_await std::move(shown);
            // Read, not watched: a later change of device kind or checker does not start this
            // check again.
            const ReleasePlatform platform = ref.read(updatePlatformProvider);
            std::shared_ptr<UpdateChecker> checker = ref.read(updateCheckerProvider);
            QCoro::Task<qint64> reading = installedBuildOf(ref, false);
            const qint64 build = co_await std::move(reading);
            QCoro::Task<UpdateStatus> checking = checker->check(build, platform);
            co_return co_await std::move(checking);
        } catch (...) {
            co_return UpdateCheckFailed{std::current_exception()};
        }
    });

const Provider<UpdateTargetDir> updateTargetDirProvider("updateTargetDirProvider", [](Ref& ref) -> UpdateTargetDir {
    const DeviceKind kind = ref.watch(deviceKindProvider);
    // The system folders are looked up on each call. The body reads kind before any suspension,
    // which matters because a lambda coroutine's captures live in the lambda object, not in the
    // coroutine frame.
    return [kind]() -> QCoro::Task<QString> {
        co_return updateTargetDirFor(kind, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                     QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    };
});

const Provider<UpdateFolderOpener> updateFolderOpenerProvider("updateFolderOpenerProvider", [](Ref&) -> UpdateFolderOpener {
    // The file manager over the bus, else xdg-open, each answering whether it took the
    // folder: the desktop's own opener reports success even when nothing opened.
    return [](QString path) {
        return openLocalFolder(std::move(path), [](QUrl folder) { return openFolderOnDesktop(folder.toLocalFile()); });
    };
});

const Provider<UpdatePageOpener> updatePageOpenerProvider("updatePageOpenerProvider", [](Ref&) -> UpdatePageOpener {
    return [](QString address) -> QCoro::Task<bool> {
        // The address's own host becomes the one allowed host, so an address without a host has
        // nothing to allow and answers false.
        const QString host = QUrl(address).host();
        if (host.isEmpty())
            co_return false;
        QCoro::Task<bool> opening = safeLaunchHttps(address, {host}, &launchExternalApp);
        co_return co_await std::move(opening);
    };
});

const Provider<std::optional<QString>> updateDownloadPageProvider(
    "updateDownloadPageProvider", [](Ref& ref) -> std::optional<QString> {
        const AsyncValue<LoadedConfig> config = ref.watch(appConfigProvider);
        // The built-in origin stands until the configuration has a value, and also when that value
        // names no apiBase. Watching the configuration works the page out again once it arrives.
        QString base = builtInServiceOrigin();
        if (config.hasValue() && config.value().config.apiBase)
            base = *config.value().config.apiBase;
        return downloadPageFor(base, hostOsOf());
    });

}  // namespace kx
