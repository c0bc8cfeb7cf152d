/*
 * Turns a list of speeds into bar rectangles and an optional need line, then paints them. The
 * geometry is a free function of values, need and size, so it can be computed without an item;
 * paint() calls it anew on each repaint, and the setters only store, signal and request that
 * repaint.
 */
#include "features/network/speed_seconds_chart.h"

#include "theme/palette.h"

#include <QPainter>

#include <algorithm>

namespace kx {

SpeedChartShape speedChartShape(const QList<double>& values, double need, const QSizeF& size) {
    SpeedChartShape shape;
    if (values.isEmpty())
        return shape;
    double top = need;
    for (double v : values)
        top = std::max(top, v);
    // With no positive value and no need there is no scale to divide by, so the shape stays empty.
    // The negated test also catches a NaN need.
    if (!(top > 0))
        return shape;
    const double w = size.width();
    const double h = size.height();
    // Two values in a width of 100 get slots of 10, not 50; from eleven values on the slots
    // shrink.
    const double slot = w / std::max<qsizetype>(values.size(), 10);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // With values 5 and 20, need 10 and height 50, top is 20 and the first bar is 12.5 high. A
        // zero value still shows 2 pixels; min(2.0, h) keeps the lower bound from passing the
        // upper one in a very flat item, which std::clamp does not allow.
        const double height = std::clamp(std::clamp(values[i] / top, 0.0, 1.0) * h, std::min(2.0, h), h);
        const double barWidth = slot * 0.7;
        shape.bars.append(QRectF(i * slot + (slot - barWidth) / 2, h - height, barWidth, height));
    }
    // Same scale as the bars, measured from the top: need 10 of top 20 at height 50 lies at y 25.
    if (need > 0)
        shape.needY = h - need / top * h;
    return shape;
}

SpeedSecondsChart::SpeedSecondsChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SpeedSecondsChart::setValues(const QVariantList& values) {
    m_values = values;
    emit changed();
    update();
}

void SpeedSecondsChart::setColor(const QColor& color) {
    m_color = color;
    emit changed();
    update();
}

void SpeedSecondsChart::setNeed(double need) {
    m_need = need;
    emit changed();
    update();
}

void SpeedSecondsChart::paint(QPainter* painter) {
    QList<double> values;
    for (const QVariant& v : m_values)
        values.append(v.toDouble());
    const SpeedChartShape shape = speedChartShape(values, m_need, size());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (const QRectF& bar : shape.bars)
        painter->drawRoundedRect(bar, 2, 2);
    // Drawn after the bars so the line stays visible across them.
    if (shape.needY) {
        QColor light = palette::color(palette::cream);
        light.setAlphaF(0.6);
        painter->setPen(QPen(light, 1));
        painter->drawLine(QPointF(0, *shape.needY), QPointF(width(), *shape.needY));
    }
}

}  // namespace kx
