/*
 * Paints an SVG logo through a cached raster image. setSource loads the document and drops the old
 * image; paint renders a new one only when the needed pixel size differs, then fills a rounded
 * path with it. Moving to another window renews the connection that followScreenScale returns.
 */
#include "ui/logo_image_item.h"

#include "ui/brand.h"
#include "ui/screen_texture.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace kx {

LogoImageItem::LogoImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

LogoImageItem::~LogoImageItem() = default;

void LogoImageItem::setSource(const QString& source) {
    if (source == m_source)
        return;
    m_source = source;
    m_logo = loadLogo(source);
    // paint compares sizes only, so without this a new document of the same size would keep
    // showing the old picture.
    m_image = QImage();
    emit sourceChanged();
    update();
}

void LogoImageItem::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void LogoImageItem::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // Drops the old window's connection first; value.window is null when the item leaves its
        // scene.
        disconnect(m_frameWatch);
        m_frameWatch = followScreenScale(*this, value.window);
    }
}

void LogoImageItem::paint(QPainter* painter) {
    if (!m_logo)
        return;
    const qreal stretch = paintStretch(*painter);
    // Rounded up so that a fraction is not cut off: 33 units at a stretch of 1.5 are 49.5, so 50
    // pixels.
    const QSize pixels(int(std::ceil(width() * stretch)), int(std::ceil(height() * stretch)));
    if (m_image.size() != pixels)
        m_image = renderLogo(*m_logo, pixels);
    if (m_image.isNull())
        return;
    // A picture brush on a rounded path: the corners are smooth, which a clip is not.
    const QRectF box = boundingRect();
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    QBrush brush(m_image);
    QTransform place;
    // Maps image pixels back to item units: 50 pixels over a 33-unit box scale by 0.66.
    place.scale(box.width() / m_image.width(), box.height() / m_image.height());
    brush.setTransform(place);
    painter->setRenderHint(QPainter::Antialiasing, m_radius > 0);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->fillPath(shape, brush);
}

}  // namespace kx
