// The watch screen's playback engine: the desktop libmpv engine where the built-in player
// is used, else the device's native player, wired to the app's settings, subtitle style
// and mirror memory.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class PlayerEngine;

// Auto-dispose. The native engine is owned here and disposed with the provider; the
// desktop engine belongs to desktopPlayerEngineProvider.
extern const Provider<std::shared_ptr<PlayerEngine>> watchPlayerEngineProvider;

}  // namespace kx
