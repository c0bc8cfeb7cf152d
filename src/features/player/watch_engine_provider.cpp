/*
 * Chooses the engine the watch screen plays with and, for the native one, supplies the callbacks
 * that connect it to the app. The callbacks read settings and subtitle style when the engine asks,
 * and write style and mirror changes back in detached tasks. A flag shared with the dispose hook
 * cuts off those writes once the provider is gone.
 */
#include "features/player/watch_engine_provider.h"

#include "core/layout/form_factor.h"
#include "core/player/mirror_memory.h"
#include "core/player/player_engine.h"
#include "core/player/subtitle_style_controller.h"
#include "services/settings/app_settings.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_player_engine.h"
#include "services/player/play_source_rules.h"
#include "features/player/watch_services.h"
#include "platform/async/spawn.h"

namespace kx {

namespace {

// The parameter keeps a reference to the engine in the coroutine's frame, so the engine lives
// until its asynchronous disposal has finished, even after the provider dropped its own reference.
QCoro::Task<> disposeWatchEngineHeld(std::shared_ptr<PlayerEngine> engine) {
    auto disposing = engine->dispose();
    co_await std::move(disposing);
}

// The saved gestures; the defaults when the settings cannot be loaded.
QCoro::Task<PlayerGestureSettings> watchEngineGestures(ProviderContainer* container) {
    const WatchSettingsLoader load = container->read(watchSettingsProvider);
    // The loader and its task are named locals, so both stay in the coroutine's frame while it is
    // suspended.
    auto loading = load();
    const AppSettings settings = co_await std::move(loading);
    co_return settings.playerGestures();
}

QCoro::Task<std::optional<bool>> watchEngineMatchFrameRate(ProviderContainer* container) {
    const WatchSettingsLoader load = container->read(watchSettingsProvider);
    auto loading = load();
    const AppSettings settings = co_await std::move(loading);
    co_return matchFrameRateArg(settings.matchFrameRate());
}

QCoro::Task<> watchEngineRemember(std::shared_ptr<const MirrorMemory> memory, QString mirrorId) {
    auto remembering = memory->remember(std::move(mirrorId));
    co_await std::move(remembering);
}

std::shared_ptr<PlayerEngine> nativeWatchEngine(Ref& ref) {
    // The callbacks below capture this plain pointer, so the container has to outlive any call the
    // engine makes to them.
    ProviderContainer* container = &ref.container();
    // Reports of the native player after disposal are dropped.
    auto alive = std::make_shared<bool>(true);
    NativePlayerEngineOptions options;
    options.gestureSettings = [container] { return watchEngineGestures(container); };
    options.loadSubtitleStyle = [container] { return loadedSubtitleStyle(*container); };
    options.onSubtitleStyleChanged = [container, alive](const SubtitleStyle& style) {
        if (*alive)
            spawnDetached(container->notifier(subtitleStyleProvider).set(style));
    };
    options.matchFrameRate = [container] { return watchEngineMatchFrameRate(container); };
    options.suggestActions = {PlayerSuggestion::download, PlayerSuggestion::speedTest};
    options.onMirrorChanged = [container, alive](const QString& mirrorId) {
        if (*alive)
            spawnDetached(watchEngineRemember(container->read(mirrorMemoryProvider), mirrorId));
    };
    std::shared_ptr<PlayerEngine> engine = ref.read(nativePlayerEngineFactoryProvider)(std::move(options));
    // The flag is cleared before disposal starts, so a style or mirror report sent while the
    // engine shuts down is not saved. The disposal runs detached because this hook cannot await
    // it.
    ref.onDispose([alive, engine] {
        *alive = false;
        spawnDetached(disposeWatchEngineHeld(engine));
    });
    return engine;
}

}  // namespace

const Provider<std::shared_ptr<PlayerEngine>> watchPlayerEngineProvider(
    "watchPlayerEngineProvider",
    [](Ref& ref) -> std::shared_ptr<PlayerEngine> {
        // The value is not used here, but watching it builds the engine again when the device kind
        // changes.
        ref.watch(deviceKindProvider);
        if (ref.watch(usesMpvPlayerProvider))
            return ref.watch(desktopPlayerEngineProvider);
        return nativeWatchEngine(ref);
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
