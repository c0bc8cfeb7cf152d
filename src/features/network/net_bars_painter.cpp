/*
 * Paints three rising bars whose lit count and colour are set from outside: each setter ignores an
 * equal value, otherwise signals and schedules a repaint, and paint() then reads both fields
 * afresh.
 */
#include "features/network/net_bars_painter.h"

#include <QPainter>

namespace kx {

namespace {
constexpr qreal netBarsGrid = 24;
}

NetBarsPainter::NetBarsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void NetBarsPainter::setLitCount(int count) {
    if (count == m_litCount)
        return;
    m_litCount = count;
    emit litCountChanged();
    update();
}

void NetBarsPainter::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

std::array<QRectF, 3> NetBarsPainter::gridBars() {
    return {QRectF(QPointF(3, 15), QPointF(7, 21)), QRectF(QPointF(10, 10), QPointF(14, 21)),
            QRectF(QPointF(17, 4), QPointF(21, 21))};
}

QColor NetBarsPainter::unlitColor() {
    QColor faint(0xF4, 0xF2, 0xED);
    faint.setAlphaF(0.25f);
    return faint;
}

void NetBarsPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The bars and their corner radius are in grid units: at 48 by 48 the scale is 2, so the first
    // bar covers x 6 to 14 and y 30 to 42.
    painter->scale(width() / netBarsGrid, height() / netBarsGrid);
    const std::array<QRectF, 3> bars = gridBars();
    for (int i = 0; i < int(bars.size()); ++i) {
        // The count is not clamped: 0 or less leaves all bars faint, 3 or more lights them all.
        painter->setBrush(i < m_litCount ? m_color : unlitColor());
        painter->drawRoundedRect(bars[size_t(i)], 1, 1);
    }
}

}  // namespace kx
