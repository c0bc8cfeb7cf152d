// What the phone's bottom navigation says of itself: its spoken name.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class BottomNavBarState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxBottomNavState)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    using QObject::QObject;

    QString label() const { return QStringLiteral("Điều hướng chính"); }
};

}  // namespace kx
