// The root container's bindings: their order, what each binds, and the bodies computed
// from the configuration, the session, the router and the saved download folder.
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
#include "core/storage/memory_secure_store.h"
#include "core/storage/secure_store.h"
#include "core/update/app_installer.h"
#include "core/update/deb_package_installer.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "features/account/download_location_label.h"
#include "services/session/session_check_gate.h"
#include "services/session/session_controller.h"
#include "features/downloads/download_services.h"
#include "features/downloads/win_download_folder.h"
#include "platform/router/router.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace kx;

StartupServices sampleServices(const QString& folder) {
    StartupServices services;
    services.secureStore = std::make_shared<MemorySecureStore>();
    services.identity = std::make_shared<const DeviceIdentity>(QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90"),
                                                               DeviceKind::desktop, QStringLiteral("macos"),
                                                               QStringLiteral("Máy thử"), QStringLiteral("1.0.0"), 7,
                                                               QStringLiteral("Debian 12"));
    services.folderAccess = std::make_shared<MacFolderAccess>(folder + QStringLiteral("/bookmarks.json"));
    return services;
}

AppConfig configWith(std::optional<PusherConfig> pusher, bool realtime) {
    AppConfig config;
    config.pusher = std::move(pusher);
    config.features.realtime = realtime;
    return config;
}

TEST(StartupOverrides, FifteenBindingsInOrder) {
    QTemporaryDir tmp;
    const std::vector<Override> overrides = startupOverrides(sampleServices(tmp.path()), macFolderHints());
    QStringList names;
    for (const Override& o : overrides)
        names << o.target->name();
    EXPECT_EQ(names, (QStringList{"secureStoreProvider", "deviceIdentityProvider", "deviceKindProvider",
                                  "isTabletProvider", "rootNavigatorGetterProvider", "platformNetProbeProvider",
                                  "freeSpaceProvider", "downloadLocationLabelProvider", "windowsDiskSpaceProvider",
                                  "folderHintsProvider", "folderAccessKeeperProvider", "appInstallerProvider",
                                  "pusherSettingsProvider", "sessionCheckGateProvider", "realtimeUserIdProvider"}));
}

// A stored session is checked only once the configuration has loaded or failed to (here
// it fails: a test build has no address to try).
TEST(StartupOverrides, TheSessionCheckGateOpensOnceTheConfigurationSettles) {
    QTemporaryDir tmp;
    ProviderContainer container(startupOverrides(sampleServices(tmp.path()), macFolderHints()));
    const std::shared_ptr<Completion> gate = container.read(sessionCheckGateProvider);
    ASSERT_TRUE(container.read(appConfigProvider).isLoading());
    EXPECT_FALSE(gate->isCompleted());
    ASSERT_TRUE(kxtest::runUntil([&] { return !container.read(appConfigProvider).isLoading(); }));
    EXPECT_TRUE(kxtest::runUntil([&] { return gate->isCompleted(); }));
}

TEST(StartupOverrides, BindTheServicesMadeAtStartUp) {
    QTemporaryDir tmp;
    const StartupServices services = sampleServices(tmp.path());
    ProviderContainer container(startupOverrides(services, macFolderHints()));

    EXPECT_EQ(container.read(secureStoreProvider), services.secureStore);
    EXPECT_EQ(container.read(deviceIdentityProvider).deviceId(), services.identity->deviceId());
    EXPECT_EQ(container.read(deviceKindProvider), DeviceKind::desktop);
    EXPECT_FALSE(container.read(isTabletProvider));
    EXPECT_NE(dynamic_cast<ApplePathProbe*>(container.read(platformNetProbeProvider).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppleFreeSpace*>(container.read(freeSpaceProvider).get()), nullptr);
    EXPECT_NE(dynamic_cast<AppleDiskSpace*>(container.read(windowsDiskSpaceProvider).get()), nullptr);
    EXPECT_NE(dynamic_cast<const DebPackageInstaller*>(container.read(appInstallerProvider).get()), nullptr);
    EXPECT_EQ(container.read(folderHintsProvider), FolderHints{});
}

TEST(StartupOverrides, DefaultsBeforeStartUpBindsAnything) {
    ProviderContainer container;
    EXPECT_EQ(container.read(platformNetProbeProvider), nullptr);
    EXPECT_EQ(container.read(rootNavigatorGetterProvider)(), nullptr);
    EXPECT_EQ(container.read(downloadLocationLabelProvider), std::nullopt);
    EXPECT_EQ(container.read(pusherSettingsProvider), std::nullopt);
    EXPECT_EQ(container.read(realtimeUserIdProvider), std::nullopt);
    EXPECT_EQ(kxtest::await(container.read(freeSpaceProvider)->freeBytes(QStringLiteral("/"))), std::nullopt);
    EXPECT_EQ(kxtest::await(container.read(windowsDiskSpaceProvider)->query(QStringLiteral("/"))), std::nullopt);
    kxtest::await(container.read(folderAccessKeeperProvider)(QStringLiteral("/tmp")));  // keeps nothing, never fails

    const std::shared_ptr<const AppInstaller> installer = container.read(appInstallerProvider);
    EXPECT_EQ(installer->methodFor(ReleaseInfo{}), InstallMethod::unsupported);
    try {
        kxtest::await(installer->install(QStringLiteral("/tmp/x.dmg"), ReleaseInfo{}));
        ADD_FAILURE() << "an installer that supports nothing installed something";
    } catch (const UnsupportedInstallError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Chưa cắm bộ cài cho nền tảng này"));
    }
}

TEST(StartupOverrides, RealtimeSettingsNeedASectionAndTheSwitch) {
    const PusherConfig pusher{QStringLiteral("key-1"), QStringLiteral("ap1"), QStringLiteral("private-user-"),
                              QStringLiteral("/api/v1/pusher/auth"), {}};
    const PusherSettings expected{QStringLiteral("key-1"), QStringLiteral("ap1"), QStringLiteral("private-user-"),
                                  QStringLiteral("/api/v1/pusher/auth")};
    struct Case {
        const char* name;
        AsyncValue<LoadedConfig> state;
        std::optional<PusherSettings> settings;
    };
    const Case cases[] = {
        {"nothing loaded", AsyncValue<LoadedConfig>::loading(), std::nullopt},
        {"no realtime section", AsyncValue<LoadedConfig>::data({configWith(std::nullopt, true)}), std::nullopt},
        {"switch off", AsyncValue<LoadedConfig>::data({configWith(pusher, false)}), std::nullopt},
        {"section and switch", AsyncValue<LoadedConfig>::data({configWith(pusher, true)}), expected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pusherSettingsOf(c.state), c.settings) << c.name;
}

TEST(StartupOverrides, RealtimeUserIdFollowsTheSessionWithoutRestart) {
    QTemporaryDir tmp;
    ProviderContainer container(startupOverrides(sampleServices(tmp.path()), macFolderHints()));
    std::vector<std::optional<QString>> seen;
    auto subscription = container.listen(
        realtimeUserIdProvider, [&](const std::optional<QString>& next) { seen.push_back(next); },
        true);
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(sessionControllerProvider).hasValue(); }));
    EXPECT_EQ(container.read(realtimeUserIdProvider), std::nullopt);  // signed out

    container.notifier(sessionControllerProvider).setState(
        AsyncValue<SessionState>::data(SignedIn{.user = {.id = QStringLiteral("u-42")}}));
    EXPECT_EQ(container.read(realtimeUserIdProvider), QStringLiteral("u-42"));

    container.notifier(sessionControllerProvider).setState(AsyncValue<SessionState>::data(SignedOut{}));
    EXPECT_EQ(container.read(realtimeUserIdProvider), std::nullopt);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::nullopt);
}

TEST(StartupOverrides, RootNavigatorIsAskedWhenCalled) {
    QTemporaryDir tmp;
    RootNavigatorGetter getter;
    {
        ProviderContainer container(startupOverrides(sampleServices(tmp.path()), macFolderHints()));
        getter = container.read(rootNavigatorGetterProvider);
        Router* router = container.read(routerProvider);
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(getter(), router->rootNavigator());
    }
    // The router and its navigator are gone with the container: asked now, the getter has
    // no navigator to give. One that kept the navigator it saw when made would still
    // answer that one (the pointer is only compared, never followed).
    EXPECT_EQ(getter(), nullptr);
}

TEST(StartupOverrides, DownloadLocationLabelIsTheSavedFolder) {
    QTemporaryDir tmp;
    auto db = AppDatabase::open({.support = tmp.filePath(QStringLiteral("support"))});
    kxtest::await(db->setValue(kvkeys::offlineSettings, QStringLiteral(R"({"dir":"  /home/an/Phim//  ","night":null})")));
    std::vector<Override> overrides = startupOverrides(sampleServices(tmp.path()), macFolderHints());
    overrides.push_back(appDatabaseProvider.overrideWithValue(db));
    ProviderContainer container(std::move(overrides));

    auto subscription = container.listen(downloadLocationLabelProvider, [](const auto&) {}, true);
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(downloadLocationLabelProvider).has_value(); }));
    EXPECT_EQ(container.read(downloadLocationLabelProvider), QStringLiteral("/home/an/Phim"));
}

}  // namespace
