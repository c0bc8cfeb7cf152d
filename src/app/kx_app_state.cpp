#include "app/kx_app_state.h"

#include "app/app_router.h"
#include "theme/text_styles.h"

namespace kx {

KxAppState::KxAppState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

KxAppState::KxAppState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void KxAppState::attach(ProviderContainer* container) {
    m_router = appRouterIn(container);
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

}  // namespace kx
