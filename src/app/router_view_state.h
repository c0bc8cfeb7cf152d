// What the router's view binds to: the app's router and its root navigator.
#pragma once

#include "platform/provider/provider.h"
#include "platform/router/router.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kx {

class RouterViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* router READ router CONSTANT)
    Q_PROPERTY(QObject* rootNavigator READ rootNavigator CONSTANT)

public:
    explicit RouterViewState(QObject* parent = nullptr);
    // Tests hand in their own container.
    RouterViewState(ProviderContainer& container, QObject* parent = nullptr);

    QObject* router() const { return m_router; }
    QObject* rootNavigator() const { return m_router ? m_router->rootNavigator() : nullptr; }

    Q_INVOKABLE void go(const QString& location);

private:
    void attach(ProviderContainer* container);

    QPointer<Router> m_router;
};

}  // namespace kx
