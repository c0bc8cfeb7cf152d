// The back guard of the sign-in pages: a back request (the Back or Escape key that the
// page leaves unused, or `requestBack()` for the system's own) goes back when the router
// can, and home ("/") when it cannot, so a sign-in page opened first never closes the
// app. Without a router it lets the request pass.
//
//   AuthBackScope { anchors.fill: parent; LoginPage { anchors.fill: parent } }
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class Router;

class AuthBackScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The router to go back in; the app's router when not set.
    Q_PROPERTY(QObject* router READ routerObject WRITE setRouter NOTIFY routerChanged)

public:
    explicit AuthBackScope(QQuickItem* parent = nullptr);

    QObject* routerObject() const { return m_router; }
    void setRouter(QObject* router);

    // A back request; false when there is no router to take it.
    Q_INVOKABLE bool requestBack();

signals:
    void routerChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Router* currentRouter() const;

    QPointer<QObject> m_router;
};

}  // namespace kx
