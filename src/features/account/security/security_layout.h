// Where the security page's desktop cards go for the width its body has: two columns
// from 1144 up, else one card a row, 560 wide or the whole width when narrower.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class SecurityLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The gap between cards, both ways.
    Q_PROPERTY(qreal gap READ gap CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal cardGap = 24;
    qreal gap() const { return cardGap; }

    Q_INVOKABLE static qreal cardWidth(qreal available);
    Q_INVOKABLE static int columns(qreal available);
};

}  // namespace kx
