// What the TV account pages share besides their views: the back button's way out and the
// information dialog that explains where something is done instead of on the TV.
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kx {

class ProviderContainer;

// Shows the information dialog over the window of `context`; completes when it closes.
QCoro::Task<> showTvAccountInfo(QQuickItem* context, QString message, QString title);

// Pops the page when the router can, else shows the account hub.
void tvAccountBack(ProviderContainer* container);

class TvAccountControls : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void back(QQuickItem* view);
    Q_INVOKABLE void showInfo(QQuickItem* view, const QString& message, const QString& title);
};

}  // namespace kx
