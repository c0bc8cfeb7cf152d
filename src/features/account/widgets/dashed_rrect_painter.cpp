/*
 * Paints a dashed rounded frame as a Qt Quick item. Each setter ignores an unchanged value, and
 * otherwise stores it, signals and schedules a repaint.
 */
#include "features/account/widgets/dashed_rrect_painter.h"

#include <QPainter>
#include <QPen>

namespace kx {

DashedRRectPainter::DashedRRectPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DashedRRectPainter::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void DashedRRectPainter::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void DashedRRectPainter::setDash(qreal dash) {
    if (qFuzzyCompare(dash, m_dash))
        return;
    m_dash = dash;
    emit dashChanged();
    update();
}

void DashedRRectPainter::setPeriod(qreal period) {
    if (qFuzzyCompare(period, m_period))
        return;
    m_period = period;
    // `period` shares its notify signal with `dash`, so a change to either refreshes bindings on
    // both.
    emit dashChanged();
    update();
}

void DashedRRectPainter::paint(QPainter* painter) {
    QPen pen(m_color, 1);
    // Dash pattern lengths are in pen widths (the pen is 1 wide).
    pen.setDashPattern({m_dash, m_period - m_dash});
    // Square caps would lengthen each dash by half a pen width at both ends, turning 3 on, 3 off
    // into 4 on, 2 off.
    pen.setCapStyle(Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so without the inset its outer half would be clipped.
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(box, m_radius, m_radius);
}

}  // namespace kx
