// What the root view binds to: the window title, the text scale the system asks for
// and the one the app applies (at most 1.3, no lower limit), and the menu bar's two
// actions on the app's router. It follows the desktop's text size, and hands the
// desktop's animation setting to the kit.
#pragma once

#include "platform/provider/provider.h"
#include "platform/router/router.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class DesktopPortalSettings;

class KxAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(qreal systemTextScale READ systemTextScale WRITE setSystemTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textScaleChanged)

public:
    explicit KxAppState(QObject* parent = nullptr);
    // Tests hand in their own container.
    KxAppState(ProviderContainer& container, QObject* parent = nullptr);

    QString title() const { return QStringLiteral("KORVANTA"); }
    qreal systemTextScale() const { return m_systemTextScale; }
    void setSystemTextScale(qreal scale);
    qreal textScale() const;

    // Goes to a location (the router's "go").
    Q_INVOKABLE void navigate(const QString& location);
    // Pops the top page; nothing happens when there is nothing to pop.
    Q_INVOKABLE void back();
    // The system's back that no page used: pops the top page, else goes home from any
    // other first page; at home it does nothing (a window is not closed by a key).
    Q_INVOKABLE void systemBack();

signals:
    void textScaleChanged();

private:
    void attach(ProviderContainer* container);
    void followDesktop(ProviderContainer& container);

    QPointer<Router> m_router;
    std::shared_ptr<DesktopPortalSettings> m_desktop;
    qreal m_systemTextScale = 1.0;
};

}  // namespace kx
