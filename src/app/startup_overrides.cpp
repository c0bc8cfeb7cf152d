/*
 * Builds the override list for the root container from three sources: services made at start-up,
 * objects created during the call, and bodies that compute from other providers. The computed
 * entries watch what they depend on, so the realtime settings follow the configuration and the
 * realtime user id follows the session. Two plain functions do that conversion, turning an async
 * state into a value or none.
 */
#include "app/startup_overrides.h"

#include "core/config/app_config_provider.h"
#include "core/device/apple_free_space.h"
#include "core/device/apple_path_probe.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/netquality/platform_net_probe_provider.h"
#include "core/offline/apple_disk_space.h"
#include "core/offline/free_space_provider.h"
#include "core/player/root_navigator_getter.h"
#include "core/update/app_installer.h"
#include "core/update/deb_package_installer.h"
#include "features/account/download_location_label.h"
#include "services/session/session_check_gate.h"
#include "services/session/session_controller.h"
#include "features/downloads/download_services.h"
#include "features/downloads/win_download_folder.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include <QPointer>

namespace kx {

std::optional<PusherSettings> pusherSettingsOf(const AsyncValue<LoadedConfig>& config) {
    // value() is read only behind this test, and the pusher section only behind the next one, so
    // an empty state or section ends in none before its fields are touched.
    if (!config.hasValue())
        return std::nullopt;
    const AppConfig& loaded = config.value().config;
    if (!loaded.pusher || !loaded.features.realtime)
        return std::nullopt;
    return PusherSettings{loaded.pusher->key, loaded.pusher->cluster, loaded.pusher->channelPrefix,
                          loaded.pusher->authPath};
}

std::optional<QString> realtimeUserIdOf(const AsyncValue<SessionState>& session) {
    if (!session.hasValue())
        return std::nullopt;
    // get_if gives null for any alternative other than SignedIn, so those states fall through to
    // none.
    if (const auto* signedIn = std::get_if<SignedIn>(&session.value()))
        return signedIn->user.id;
    return std::nullopt;
}

namespace {

// The folder text lives in this frame for as long as the keeper works. Without a keeper
// the folder is simply not remembered.
QCoro::Task<> keepFolder(std::shared_ptr<MacFolderAccess> access, QString folder) {
    // Both parameters are taken by value and so are kept in the coroutine's frame: the shared
    // pointer holds the access object alive across the await, even after the caller has let go of
    // its own.
    if (!access)
        co_return;
    QCoro::Task<> remembering = access->remember(folder);
    co_await std::move(remembering);
}

}  // namespace

// services.identity must be set before this call, since it is dereferenced here; folderAccess may
// be null, which keepFolder handles.
std::vector<Override> startupOverrides(const StartupServices& services, const FolderHints& hints) {
    // One host-backed free-space source serves the download engine and the downloads view.
    const auto freeSpace = std::make_shared<AppleFreeSpace>();
    // The keeper lambda runs after this function has returned, so it captures this shared copy
    // instead of a reference into services.
    const std::shared_ptr<MacFolderAccess> folderAccess = services.folderAccess;
    // overrideWithValue entries are settled during this call, whereas overrideWith entries hand
    // over a body that gets a Ref and can read other providers.
    return {
        secureStoreProvider.overrideWithValue(services.secureStore),
        deviceIdentityProvider.overrideWithValue(*services.identity),
        deviceKindProvider.overrideWithValue(DeviceKind::desktop),
        isTabletProvider.overrideWithValue(false),
        rootNavigatorGetterProvider.overrideWith([](Ref& ref) {
            // Asked when called, not now: a player pushed later finds the navigator then.
            const QPointer<Router> router(ref.watch(routerProvider));
            // The QPointer becomes null once the router is destroyed, so a getter kept longer than
            // the router returns nullptr, and callers have to expect that.
            return RootNavigatorGetter([router]() -> RouteNavigator* { return router ? router->rootNavigator() : nullptr; });
        }),
        platformNetProbeProvider.overrideWithValue(std::shared_ptr<PlatformNetProbe>(std::make_shared<ApplePathProbe>())),
        freeSpaceProvider.overrideWithValue(std::shared_ptr<FreeSpaceProvider>(freeSpace)),
        downloadLocationLabelProvider.overrideWith([](Ref& ref) -> std::optional<QString> {
            const AsyncValue<std::optional<QString>> folder = ref.watch(winDownloadFolderProvider);
            // Two kinds of none become one: a state that has no value, and a state whose value is
            // itself an empty optional.
            return folder.hasValue() ? folder.value() : std::nullopt;
        }),
        windowsDiskSpaceProvider.overrideWithValue(std::shared_ptr<DiskSpaceSource>(std::make_shared<AppleDiskSpace>(freeSpace))),
        folderHintsProvider.overrideWithValue(hints),
        folderAccessKeeperProvider.overrideWithValue(
            FolderAccessKeeper([folderAccess](QString folder) { return keepFolder(folderAccess, std::move(folder)); })),
        appInstallerProvider.overrideWithValue(std::shared_ptr<const AppInstaller>(std::make_shared<const DebPackageInstaller>())),
        pusherSettingsProvider.overrideWith([](Ref& ref) { return pusherSettingsOf(ref.watch(appConfigProvider)); }),
        sessionCheckGateProvider.overrideWith(sessionCheckGateOfConfig),
        realtimeUserIdProvider.overrideWith([](Ref& ref) { return realtimeUserIdOf(ref.watch(sessionControllerProvider)); }),
    };
}

}  // namespace kx
