// The splash's one text: what its spinner says.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class SplashState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    using QObject::QObject;

    QString loadingLabel() const { return QStringLiteral("Đang tải"); }
};

}  // namespace kx
