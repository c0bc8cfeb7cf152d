#include "app/kx_app_state.h"

#include "app/app_router.h"
#include "theme/text_styles.h"

#include <QLoggingCategory>

namespace kx {

KxAppState::KxAppState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

KxAppState::KxAppState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void KxAppState::attach(ProviderContainer* container) {
    if (!container)
        return;
    try {
        m_router = container->read(routerProvider);
    } catch (const std::exception& e) {
        qWarning() << "router unavailable:" << e.what();
    }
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
