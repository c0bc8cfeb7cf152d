// The platform items of the menu bar as this build provides them: quitting, the window's
// full screen, minimising and zooming. About, Services, hiding and bringing all windows
// to the front have no counterpart on this desktop and are not offered.
#pragma once

#include "features/macos/mac_menu_bar.h"
#include "platform/provider/provider.h"

#include <QVariant>

#include <memory>

class QWindow;

namespace kx {

class WindowFullscreen;

// The platform item types on offer; tests override it.
extern const Provider<QSet<PlatformMenuItemType>> platformMenuItemTypesProvider;

// What this build offers.
QSet<PlatformMenuItemType> offeredPlatformMenuItemTypes();

// The item's label; empty for a type this build does not offer.
QString platformMenuItemLabel(PlatformMenuItemType type);

// The item's shortcut as a Qt Quick action takes it: a standard key (a number) or a
// key sequence in portable text; an empty text for none.
QVariant platformMenuItemShortcut(PlatformMenuItemType type);

// Runs the item on `window`. Full screen goes through `fullscreen`, the holder the
// player uses, so both see the same window state.
void triggerPlatformMenuItem(PlatformMenuItemType type, QWindow* window,
                             const std::shared_ptr<WindowFullscreen>& fullscreen);

}  // namespace kx
