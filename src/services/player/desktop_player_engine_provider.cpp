/*
 * Builds the engine through a replaceable factory and ties its release to the provider that asked
 * for it. Release is asynchronous, so it runs as a detached task that shares ownership of the
 * engine.
 */
#include "services/player/desktop_player_engine_provider.h"

#include "core/player/mpv_player_engine.h"
#include "services/player/desktop_hdr/desktop_player_engine_factory.h"
#include "platform/async/spawn.h"

namespace kx {

namespace {

// Keeps the engine alive until its own release has finished.
QCoro::Task<> disposeDesktopEngineHeld(std::shared_ptr<DesktopPlayerEngine> engine) {
    // The engine is a by-value parameter, so the coroutine's frame owns a share until the wait
    // ends.
    auto disposing = engine->dispose();
    co_await std::move(disposing);
}

}  // namespace

const Provider<DesktopPlayerEngineFactory> desktopPlayerEngineFactoryProvider(
    "desktopPlayerEngineFactoryProvider", [](Ref&) -> DesktopPlayerEngineFactory {
        return [](Ref& ref) -> std::unique_ptr<DesktopPlayerEngine> { return createDesktopPlayerEngine(ref); };
    });

std::shared_ptr<DesktopPlayerEngine> disposableDesktopEngine(Ref& ref) {
    const DesktopPlayerEngineFactory factory = ref.read(desktopPlayerEngineFactoryProvider);
    std::shared_ptr<DesktopPlayerEngine> engine(factory(ref));
    // The callback keeps its own share, so the engine still exists at disposal even if its users
    // have let go.
    ref.onDispose([engine] { spawnDetached(disposeDesktopEngineHeld(engine)); });
    return engine;
}

const Provider<std::shared_ptr<DesktopPlayerEngine>> desktopPlayerEngineProvider(
    "desktopPlayerEngineProvider", [](Ref& ref) { return disposableDesktopEngine(ref); },
    ProviderLifetime::autoDispose);

}  // namespace kx
