// The base of a sign-in step screen's state (device limit, forced password change,
// security question): declared inside its view, it learns the view and with it the
// screen's context (container and router) once the view is complete, and starts then.
//
//   DeviceLimitState { id: screen; view: root }
#pragma once

#include "ui/screen_context.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

namespace kx {

class AuthStepState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit AuthStepState(QObject* parent = nullptr);

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    const ScreenContext& screen() const { return m_screen; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void viewChanged();

protected:
    // Called once, when the view is complete; the context is set by then.
    virtual void start() = 0;

private:
    QPointer<QQuickItem> m_view;
    ScreenContext m_screen;
    bool m_started = false;
};

}  // namespace kx
