/*
 * Bundles a screen's view, container and router; the view and router pointers turn null when their
 * objects are destroyed, while the container is a plain pointer.
 */
#include "ui/screen_context.h"

#include "ui/nav/app_router.h"

namespace kx {

ScreenContext::ScreenContext(QQuickItem* view, ProviderContainer* container, Router* router)
    : m_view(view), m_container(container), m_router(router) {}

ScreenContext ScreenContext::of(QQuickItem* view) {
    ProviderContainer* container = ProviderContainer::global();
    return ScreenContext(view, container, appRouterIn(container));
}

Router* ScreenContext::router() const {
    return qobject_cast<Router*>(m_router.data());
}

}  // namespace kx
