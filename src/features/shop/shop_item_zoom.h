// The size of the shop's enlarged item picture: the screen's shortest side less 64,
// kept between 220 and 480.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

qreal shopItemZoomSide(qreal shortestSide);

class ShopItemZoomRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ShopZoomRules)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE qreal side(qreal shortestSide) const { return shopItemZoomSide(shortestSide); }
};

}  // namespace kx
