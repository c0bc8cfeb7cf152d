/*
 * Turns back requests into a call of leaveAuthPage. The key handler and requestBack both look the
 * router up anew for each request, so one that is set later is picked up.
 */
#include "features/auth/auth_back_scope.h"

#include "features/auth/auth_navigation.h"
#include "ui/nav/app_router.h"
#include "ui/nav/back_keys.h"

#include <QKeyEvent>

namespace kx {

AuthBackScope::AuthBackScope(QQuickItem* parent) : QQuickItem(parent) {}

void AuthBackScope::setRouter(QObject* router) {
    if (router == m_router)
        return;
    m_router = router;
    emit routerChanged();
}

Router* AuthBackScope::currentRouter() const {
    // A set object that is not a Router yields null here, without falling back to the app's
    // router.
    if (m_router)
        return qobject_cast<Router*>(m_router.data());
    ProviderContainer* container = ProviderContainer::global();
    return container ? appRouterIn(container) : nullptr;
}

bool AuthBackScope::requestBack() {
    Router* router = currentRouter();
    if (!router)
        return false;
    leaveAuthPage(*router);
    return true;
}

void AuthBackScope::keyPressEvent(QKeyEvent* event) {
    if (!isBackKey(event->key()) || event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    Router* router = currentRouter();
    if (!router) {
        event->ignore();
        return;
    }
    // Repeats skip the step but are still accepted below, so they don't travel on to parent items.
    if (!event->isAutoRepeat())  // a held key steps back once
        leaveAuthPage(*router);
    event->accept();
}

}  // namespace kx
