/*
 * Both constructors look the router up once through attach, in the global container or the one
 * handed in; go does nothing while the pointer is null.
 */
#include "app/router_view_state.h"

#include "ui/nav/app_router.h"

namespace kx {

RouterViewState::RouterViewState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

RouterViewState::RouterViewState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void RouterViewState::attach(ProviderContainer* container) {
    m_router = appRouterIn(container);
}

void RouterViewState::go(const QString& location) {
    if (m_router)
        m_router->go(location);
}

}  // namespace kx
