#include "app/desktop_settings_provider.h"

#include "platform/desktop/desktop_portal_settings.h"

namespace kx {

const Provider<std::shared_ptr<DesktopPortalSettings>> desktopPortalSettingsProvider(
    "desktopPortalSettingsProvider", [](Ref&) { return std::make_shared<DesktopPortalSettings>(); });

}  // namespace kx
