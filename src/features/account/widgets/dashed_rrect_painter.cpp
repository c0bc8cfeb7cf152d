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

void DashedRRectPainter::paint(QPainter* painter) {
    QPen pen(m_color, 1);
    // Dash pattern lengths are in pen widths: 3 on, 3 off.
    pen.setDashPattern({dashLength, dashPeriod - dashLength});
    pen.setCapStyle(Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF box = QRectF(0, 0, width(), height()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(box, m_radius, m_radius);
}

}  // namespace kx
