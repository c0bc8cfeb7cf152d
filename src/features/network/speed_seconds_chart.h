// The per-second chart of a speed test: one bar per value, scaled to the larger of the
// need and the values, with a faint line at the need.
#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

struct SpeedChartShape {
    QList<QRectF> bars;
    std::optional<double> needY;  // the need's line, when there is a need
};

// Ten slots at least, so a few values leave room on the right.
SpeedChartShape speedChartShape(const QList<double>& values, double need, const QSizeF& size);

class SpeedSecondsChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double need READ need WRITE setNeed NOTIFY changed)

public:
    explicit SpeedSecondsChart(QQuickItem* parent = nullptr);

    QVariantList values() const { return m_values; }
    void setValues(const QVariantList& values);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    double need() const { return m_need; }
    void setNeed(double need);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList m_values;
    QColor m_color;
    double m_need = 0;
};

}  // namespace kx
