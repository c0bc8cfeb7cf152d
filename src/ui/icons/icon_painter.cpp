/*
 * Paints an SVG text in one tint and keeps the rendered image between paints. Setters and scene
 * changes refresh the tint or ask for a repaint; paint() then renders again only if the text,
 * pixel size or tint differs from what the kept image was made with.
 */
#include "ui/icons/icon_painter.h"

#include "theme/palette.h"
#include "ui/ambient_colors.h"
#include "ui/icons/icon_renderer.h"
#include "ui/screen_texture.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace kx {

IconPainter::IconPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    refreshTint();
}

void IconPainter::setSvg(const QString& svg) {
    if (svg == m_svg)
        return;
    m_svg = svg;
    emit svgChanged();
    update();
}

void IconPainter::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    refreshTint();
}

void IconPainter::refreshTint() {
    const QColor tint = m_color.isValid() ? m_color : ambientIconColor(this).value_or(palette::color(palette::cream));
    if (tint == m_tint)
        return;
    m_tint = tint;
    emit tintChanged();
    update();
}

void IconPainter::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        refreshTint();
    if (change == ItemSceneChange) {
        // The old connection belongs to the previous window; left in place, each move between
        // windows would add another.
        disconnect(m_frameWatch);
        m_frameWatch = followScreenScale(*this, value.window);
    }
}

void IconPainter::paint(QPainter* painter) {
    // The ambient colours above may have changed since the last paint.
    refreshTint();
    // The painter maps the item's box onto the pixels of the texture.
    const qreal stretch = paintStretch(*painter);
    // Rounded up so the image is not coarser than the texture: 20 units at a stretch of 1.33 give
    // 26.6, hence 27 pixels.
    const QSize pixels(int(std::ceil(width() * stretch)), int(std::ceil(height() * stretch)));
    if (m_image.size() != pixels || m_imageSvg != m_svg || m_imageTint != m_tint) {
        m_image = renderTintedIcon(m_svg, pixels, m_tint);
        m_imageSvg = m_svg;
        m_imageTint = m_tint;
    }
    // An item without width or height gets a null image.
    if (!m_image.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}

}  // namespace kx
