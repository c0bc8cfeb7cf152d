/*
 * The search for a registry climbs from the item's parent to the first scope it meets, so a scope
 * asked about itself gets the one enclosing it, not its own.
 */
#include "features/player/desktop_hdr/video_overlay_scope.h"

#include "features/player/desktop_hdr/video_overlay_registry.h"

namespace kx {

VideoOverlayScope::VideoOverlayScope(QQuickItem* parent)
    : QQuickItem(parent), m_registry(new VideoOverlayRegistry(this)) {}

VideoOverlayScope::~VideoOverlayScope() = default;

VideoOverlayRegistry* VideoOverlayScope::maybeOf(const QQuickItem* item) {
    for (const QQuickItem* up = item ? item->parentItem() : nullptr; up; up = up->parentItem())
        if (const auto* scope = qobject_cast<const VideoOverlayScope*>(up))
            return scope->registry();
    return nullptr;
}

}  // namespace kx
