// The dashed frame of the account pages' dashed box: a rounded rectangle of the whole
// item, inset by half a pixel, stroked 1 wide as dashes `dash` long every `period`
// (3 every 6 unless set).
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class DashedRRectPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountDashedFrame)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(qreal dash READ dash WRITE setDash NOTIFY dashChanged)
    Q_PROPERTY(qreal period READ period WRITE setPeriod NOTIFY dashChanged)

public:
    static constexpr QRgb defaultColor = 0xFF3A4B3F;
    static constexpr qreal dashLength = 3;
    static constexpr qreal dashPeriod = 6;

    explicit DashedRRectPainter(QQuickItem* parent = nullptr);

    QColor color() const { return m_color; }
    // Repaints only when the colour changes.
    void setColor(const QColor& color);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    qreal dash() const { return m_dash; }
    void setDash(qreal dash);
    qreal period() const { return m_period; }
    void setPeriod(qreal period);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void radiusChanged();
    void dashChanged();

private:
    QColor m_color = QColor::fromRgba(defaultColor);
    qreal m_radius = 12;
    qreal m_dash = dashLength;
    qreal m_period = dashPeriod;
};

}  // namespace kx
