// The shared player's providers besides its controller: the published view, the one
// engine, the seek-preview loader, whether this device has a shared player at all, and
// the host window's full-screen switch.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class DesktopPlayerEngine;
class SharedPlaybackViewNotifier;
class SharedVideoKeeper;
class ThumbnailTrackLoader;
class WindowFullscreen;

extern const Provider<std::shared_ptr<SharedPlaybackViewNotifier>> sharedPlaybackViewProvider;
// Auto-dispose: the engine is released with the provider, once the hosted watch screen
// is gone.
extern const Provider<std::shared_ptr<DesktopPlayerEngine>> sharedPlayerEngineProvider;
// Ten seconds per track.
extern const Provider<std::shared_ptr<ThumbnailTrackLoader>> sharedThumbnailLoaderProvider;
// The built-in libmpv player on a device that is not a TV.
extern const Provider<bool> sharedPlayerSupportedProvider;
// The window's own full-screen mode; nothing on iOS.
extern const Provider<std::shared_ptr<WindowFullscreen>> sharedWindowFullscreenProvider;
// The one picture of the shared engine, passed between the frames that show it.
extern const Provider<std::shared_ptr<SharedVideoKeeper>> sharedVideoKeeperProvider;

}  // namespace kx
