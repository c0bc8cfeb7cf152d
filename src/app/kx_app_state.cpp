#include "app/kx_app_state.h"

#include "app/desktop_settings_provider.h"
#include "platform/desktop/desktop_portal_settings.h"
#include "platform/router/route_location.h"
#include "theme/text_styles.h"
#include "ui/motion.h"
#include "ui/nav/app_router.h"

namespace kx {

KxAppState::KxAppState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

KxAppState::KxAppState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void KxAppState::attach(ProviderContainer* container) {
    m_router = appRouterIn(container);
    if (container)
        followDesktop(*container);
}

void KxAppState::followDesktop(ProviderContainer& container) {
    m_desktop = container.read(desktopPortalSettingsProvider);
    if (!m_desktop)
        return;
    DesktopPortalSettings* desktop = m_desktop.get();
    connect(desktop, &DesktopPortalSettings::textScaleChanged, this,
            [this, desktop] { setSystemTextScale(desktop->textScale()); });
    connect(desktop, &DesktopPortalSettings::animationsOffChanged, this,
            [desktop] { Motion::instance()->setAnimationsOff(desktop->animationsOff()); });
    setSystemTextScale(desktop->textScale());
    Motion::instance()->setAnimationsOff(desktop->animationsOff());
}

void KxAppState::setSystemTextScale(qreal scale) {
    if (qFuzzyCompare(scale, m_systemTextScale))
        return;
    m_systemTextScale = scale;
    emit textScaleChanged();
}

qreal KxAppState::textScale() const {
    return clampTextScale(m_systemTextScale);
}

void KxAppState::navigate(const QString& location) {
    if (m_router)
        m_router->go(location);
}

void KxAppState::back() {
    if (m_router && m_router->canPop())
        m_router->pop();
}

void KxAppState::systemBack() {
    if (!m_router || m_router->pop())
        return;
    if (RouteLocation::parse(m_router->location()).path != QLatin1String("/"))
        m_router->go(QStringLiteral("/"));
}

}  // namespace kx
