/*
 * Draws a picture, placed by fittedRect(), along one of two paths. On an RHI backend
 * updatePaintNode() keeps a RoundedTextureNode that holds the texture; otherwise it defers to the
 * base class, which calls paint(). The setters store a value and request an update; only a new
 * picture marks the texture stale, so a change of fit or radius reuses the uploaded one.
 */
#include "ui/rounded_image_item.h"

#include "ui/rounded_texture_node.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>

namespace kx {

QRectF fittedRect(BoxFit fit, const QSizeF& image, const QRectF& box) {
    if (image.isEmpty() || box.isEmpty())
        return {};
    const qreal sx = box.width() / image.width();
    const qreal sy = box.height() / image.height();
    // The larger ratio fills the box, the smaller keeps the whole picture inside. A 400x200
    // picture in a 100x100 box has ratios 0.25 and 0.5: cover gives 200x100 starting at x = -50,
    // contain gives 100x50 starting at y = 25.
    const qreal scale = fit == BoxFit::cover ? std::max(sx, sy) : std::min(sx, sy);
    const QSizeF size = image * scale;
    return {box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height()};
}

RoundedImageItem::RoundedImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundedImageItem::setImage(const QImage& image) {
    // The cache key identifies the pixel data, so shared copies of one picture count as equal
    // without comparing pixels.
    if (image.cacheKey() == m_image.cacheKey() && image.isNull() == m_image.isNull())
        return;
    m_image = image;
    m_textureStale = true;
    emit imageChanged();
    update();
}

void RoundedImageItem::setFit(int fit) {
    // A number that is not a known fit falls back to cover.
    const BoxFit value = fit == int(BoxFit::contain) ? BoxFit::contain : BoxFit::cover;
    if (value == m_fit)
        return;
    m_fit = value;
    emit fitChanged();
    update();
}

void RoundedImageItem::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void RoundedImageItem::paint(QPainter* painter) {
    const QRectF box = boundingRect();
    const QRectF target = fittedRect(m_fit, QSizeF(m_image.size()), box);
    if (m_image.isNull() || target.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, m_radius > 0);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_radius <= 0) {
        painter->setClipRect(box);
        painter->drawImage(target, m_image);
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    // A contained picture can be smaller than the box, and a texture brush repeats beyond its
    // image; cutting the shape to the target keeps the repeats out.
    if (m_fit == BoxFit::contain) {
        QPainterPath inner;
        inner.addRect(target);
        shape = shape.intersected(inner);
    }
    QBrush brush(m_image);
    QTransform place;
    place.translate(target.x(), target.y());
    place.scale(target.width() / m_image.width(), target.height() / m_image.height());
    brush.setTransform(place);
    painter->fillPath(shape, brush);
}

QSGNode* RoundedImageItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    if (!window() || !QSGRendererInterface::isApiRhiBased(window()->rendererInterface()->graphicsApi()))
        return QQuickPaintedItem::updatePaintNode(old, data);
    auto* node = static_cast<RoundedTextureNode*>(old);
    const QRectF box = boundingRect();
    const QRectF target = fittedRect(m_fit, QSizeF(m_image.size()), box);
    if (m_image.isNull() || target.isEmpty()) {
        // The node owns its texture, so both go together, and the next picture has to be uploaded
        // again.
        delete node;
        m_textureStale = true;
        return nullptr;
    }
    if (!node)
        node = new RoundedTextureNode;
    if (m_textureStale || !node->hasTexture()) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_textureStale = false;
    }
    node->place(box, target, m_radius);
    return node;
}

}  // namespace kx
