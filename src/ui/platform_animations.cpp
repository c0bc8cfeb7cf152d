/*
 * Keeps one process-wide flag object that C++ callers and QML engines share, and signals when the
 * flag changes.
 */
#include "ui/platform_animations.h"

#include <QQmlEngine>

namespace kx {

PlatformAnimations& PlatformAnimations::instance() {
    static PlatformAnimations* shared = new PlatformAnimations;  // lives as long as the process
    return *shared;
}

PlatformAnimations* PlatformAnimations::create(QQmlEngine*, QJSEngine*) {
    PlatformAnimations* shared = &instance();
    // Otherwise a QML engine could take ownership and delete the object while others still use it.
    QJSEngine::setObjectOwnership(shared, QJSEngine::CppOwnership);
    return shared;
}

void PlatformAnimations::setDisabled(bool disabled) {
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    emit disabledChanged();
}

}  // namespace kx
