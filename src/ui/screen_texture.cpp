#include "ui/screen_texture.h"

#include <QLineF>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include <cmath>

namespace kx {

void matchTextureToScreen(QQuickPaintedItem& item) {
    qreal stretch = item.scale();
    if (const QQuickItem* parent = item.parentItem())
        stretch *= QLineF(parent->mapToScene(QPointF(0, 0)), parent->mapToScene(QPointF(1, 0))).length();
    const QSize wanted(int(std::ceil(item.width() * stretch)), int(std::ceil(item.height() * stretch)));
    if (!wanted.isEmpty() && wanted != item.textureSize())
        item.setTextureSize(wanted);
}

QMetaObject::Connection followScreenScale(QQuickPaintedItem& item, QQuickWindow* window) {
    if (!window)
        return {};
    // A hidden item (a page under the one shown, a closed panel) draws nothing, and the
    // frame that shows it again matches it before it is drawn; mapping every hidden
    // icon to the scene at each frame of an animation cost more than the animation.
    return QObject::connect(window, &QQuickWindow::afterAnimating, &item, [&item] {
        if (item.isVisible())
            matchTextureToScreen(item);
    });
}

qreal paintStretch(const QPainter& painter) {
    const QTransform device = painter.deviceTransform();
    return std::hypot(device.m11(), device.m12());
}

}  // namespace kx
