#include "features/free_hd/data/free_hd_player_providers.h"

#include "core/layout/form_factor.h"
#include "core/player/player_engine.h"
#include "core/player/root_navigator_getter.h"
#include "data/repositories/service_requests.h"
#include "services/settings/app_settings.h"
#include "services/player/apple/mobile_mpv_player.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_player_engine.h"
#include "services/player/shared_player_controller.h"
#include "platform/async/spawn.h"

namespace kx {

namespace {

QCoro::Task<> disposeFreeHdEngine(std::shared_ptr<PlayerEngine> engine) {
    auto disposing = engine->dispose();
    co_await std::move(disposing);
}

// The engine goes with this build of the provider.
std::shared_ptr<PlayerEngine> disposedWithBuild(Ref& ref, std::shared_ptr<PlayerEngine> engine) {
    ref.onDispose([engine] { spawnDetached(disposeFreeHdEngine(engine)); });
    return engine;
}

std::shared_ptr<PlayerEngine> freeHdNativeEngine(Ref& ref) {
    // The reader is asked later; once this build is over it answers the defaults.
    auto alive = std::make_shared<bool>(true);
    ref.onDispose([alive] { *alive = false; });
    NativePlayerEngineOptions options;
    options.gestureSettings = [owner = &ref, alive]() -> QCoro::Task<PlayerGestureSettings> {
        if (!*alive)
            return readyTask(PlayerGestureSettings{});
        return readPlayerGestures(*owner);
    };
    return disposedWithBuild(ref, ref.read(nativePlayerEngineFactoryProvider)(std::move(options)));
}

}  // namespace

const Provider<std::shared_ptr<PlayerEngine>> freeHdNativeEngineProvider(
    "freeHdNativeEngineProvider",
    [](Ref& ref) -> std::shared_ptr<PlayerEngine> {
        if (ref.watch(hostOsProvider) == HostOs::ios) {
            stopSharedPlayerSoon(ref.container().notifier(sharedPlayerControllerProvider));
            return disposedWithBuild(ref, std::make_shared<PresentedMpvEngine>(ref.watch(rootNavigatorGetterProvider)));
        }
        // This build has no native player: free HD episodes play through libmpv on every
        // layout, as the other watch screens do.
        if (ref.watch(usesMpvPlayerProvider))
            return ref.watch(desktopPlayerEngineProvider);
        return freeHdNativeEngine(ref);
    },
    ProviderLifetime::autoDispose);

const Provider<UrlLauncher> freeHdUrlLauncherProvider("freeHdUrlLauncherProvider",
                                                      [](Ref&) -> UrlLauncher { return &launchExternalApp; });

}  // namespace kx
