// Painted items drawn as fine as they show on screen: a scale above the item (the TV
// design scale) stretches it, so its texture follows that stretch instead of the item's
// own size, and vector pictures stay crisp at every size.
#pragma once

#include <QMetaObject>

class QPainter;
class QQuickPaintedItem;
class QQuickWindow;

namespace kx {

// Sets the item's texture to its size times the stretch of the items above it and its
// own scale, measured along a line so that a rotation does not change it.
void matchTextureToScreen(QQuickPaintedItem& item);

// Keeps the texture matched once per frame while the item is in `window` and shown;
// returns the connection to drop when the item leaves it.
QMetaObject::Connection followScreenScale(QQuickPaintedItem& item, QQuickWindow* window);

// The pixels per item unit that a paint call draws at.
qreal paintStretch(const QPainter& painter);

}  // namespace kx
