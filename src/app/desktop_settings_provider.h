// The desktop's text size and animation setting as the app follows them, from the
// session bus's desktop portal; tests give one on a private bus.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class DesktopPortalSettings;

extern const Provider<std::shared_ptr<DesktopPortalSettings>> desktopPortalSettingsProvider;

}  // namespace kx
