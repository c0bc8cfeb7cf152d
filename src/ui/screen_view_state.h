// The base of a page's state object declared inside its view: the view it is given leads
// to the screen's context (container and router), looked up afresh at each use.
//
//   ForgotPasswordState { id: state; view: root }
#pragma once

#include "ui/screen_context.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kx {

class ScreenViewState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    QQuickItem* view() const;
    void setView(QQuickItem* view);

signals:
    void viewChanged();

protected:
    // Empty while no view is set.
    ScreenContext screen() const;

private:
    QPointer<QQuickItem> m_view;
};

}  // namespace kx
