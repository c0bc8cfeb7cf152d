// What the free HD watch screens play with off the desktop player page, and how they
// open a link in an outside application.
#pragma once

#include "core/links/safe_links.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class PlayerEngine;

// Auto-dispose. On iOS the shared desktop player is stopped first and the engine shows its
// own full-screen player page. Where the built-in libmpv player plays video (every layout
// of this build) it is the desktop libmpv engine, owned by desktopPlayerEngineProvider;
// elsewhere the device's native player, reading the saved gestures. Engines made here
// are disposed with the provider.
extern const Provider<std::shared_ptr<PlayerEngine>> freeHdNativeEngineProvider;

// launchExternalApp: opens the link through the system's URL launcher.
extern const Provider<UrlLauncher> freeHdUrlLauncherProvider;

}  // namespace kx
