// The three signal bars of a network level, drawn on a 24 by 24 design grid scaled to the
// item: the first `litCount` bars in `color`, the others faint.
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace kx {

class NetBarsPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int litCount READ litCount WRITE setLitCount NOTIFY litCountChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit NetBarsPainter(QQuickItem* parent = nullptr);

    int litCount() const { return m_litCount; }
    void setLitCount(int count);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    // The bars on the design grid (left, top, right, bottom), left to right.
    static std::array<QRectF, 3> gridBars();
    // The colour of bars that are not lit: #F4F2ED at 25%.
    static QColor unlitColor();

    void paint(QPainter* painter) override;

signals:
    void litCountChanged();
    void colorChanged();

private:
    int m_litCount = 0;
    QColor m_color;
};

}  // namespace kx
