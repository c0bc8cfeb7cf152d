/*
 * Reads the lock a single time, when QML has completed the item; if it holds, the scope keeps a
 * shared control and starts the player mode. The destructor starts the way back through that
 * control, so an unset pointer means there is nothing to undo.
 */
#include "features/player/apple/mobile_landscape_scope.h"

#include "core/layout/form_factor.h"
#include "features/player/apple/system_chrome_control.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

namespace kx {

const Provider<bool> mobileLandscapeLockProvider("mobileLandscapeLockProvider", [](Ref& ref) {
    return ref.watch(hostOsProvider) == HostOs::ios && !ref.watch(isTabletProvider);
});

MobileLandscapeScope::MobileLandscapeScope(QQuickItem* parent) : QQuickItem(parent) {}

MobileLandscapeScope::~MobileLandscapeScope() {
    if (m_control)
        spawnDetached(m_control->exitPlayer());
}

void MobileLandscapeScope::enter(ProviderContainer& container) {
    // Set before the lock is read, so a call after a negative answer does nothing either.
    if (m_entered)
        return;
    m_entered = true;
    if (!container.read(mobileLandscapeLockProvider))
        return;
    m_control = container.read(systemChromeControlProvider);
    if (m_control)
        spawnDetached(m_control->enterPlayer());
}

void MobileLandscapeScope::componentComplete() {
    QQuickItem::componentComplete();
    if (ProviderContainer* container = ScreenContext::of(this).container())
        enter(*container);
}

}  // namespace kx
