/*
 * Defines how the shared player's helper objects are built. The view notifier, the thumbnail
 * loader and the video keeper read no other provider, while the support flag and the window switch
 * watch platform providers and are computed again when those change.
 */
#include "services/player/shared_player_providers.h"

#include "core/layout/form_factor.h"
#include "core/player/player_engine.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_window_fullscreen.h"
#include "services/player/shared_playback_view.h"
#include "services/player/shared_video_keeper.h"
#include "services/player/thumbnail_track_loader.h"

namespace kx {

const Provider<std::shared_ptr<SharedPlaybackViewNotifier>> sharedPlaybackViewProvider(
    "sharedPlaybackViewProvider", [](Ref&) { return std::make_shared<SharedPlaybackViewNotifier>(); });

// The only provider here with an explicit lifetime; the others take the default.
const Provider<std::shared_ptr<DesktopPlayerEngine>> sharedPlayerEngineProvider(
    "sharedPlayerEngineProvider", [](Ref& ref) { return disposableDesktopEngine(ref); },
    ProviderLifetime::autoDispose);

const Provider<std::shared_ptr<ThumbnailTrackLoader>> sharedThumbnailLoaderProvider(
    "sharedThumbnailLoaderProvider", [](Ref&) -> std::shared_ptr<ThumbnailTrackLoader> {
        return std::make_shared<HttpThumbnailTrackLoader>(std::chrono::seconds(10));
    });

const Provider<bool> sharedPlayerSupportedProvider("sharedPlayerSupportedProvider", [](Ref& ref) {
    // The second provider is watched only when the first gives true, because && stops early.
    return ref.watch(usesMpvPlayerProvider) && ref.watch(deviceKindProvider) != DeviceKind::tv;
});

const Provider<std::shared_ptr<WindowFullscreen>> sharedWindowFullscreenProvider(
    "sharedWindowFullscreenProvider", [](Ref& ref) -> std::shared_ptr<WindowFullscreen> {
        // Both branches give a usable object, so callers can enter and exit full screen without
        // testing the platform.
        if (ref.watch(hostOsProvider) == HostOs::ios)
            return std::make_shared<NoopWindowFullscreen>();
        // Built without a window finder, so it acts on the app's first top-level window.
        return std::make_shared<NativeWindowFullscreen>();
    });

const Provider<std::shared_ptr<SharedVideoKeeper>> sharedVideoKeeperProvider(
    "sharedVideoKeeperProvider", [](Ref&) { return std::make_shared<SharedVideoKeeper>(); });

}  // namespace kx
