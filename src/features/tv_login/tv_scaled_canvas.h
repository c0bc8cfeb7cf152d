// The TV design canvas of one page: the content is laid out 720 logical pixels high, as
// wide as keeps the box's aspect ratio, and scaled to fit the box from its top-left
// corner. A box within 0.1 % of 720 high lays the content out unscaled at the box's own
// size, and so does a box without a usable height.
//
//   TvScaledCanvas { anchors.fill: parent; Page {} }
#pragma once

#include <QQmlListProperty>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct TvCanvasFit {
    QSizeF canvas;     // the size the content is laid out at
    qreal scale = 1;   // from the canvas to the box
    friend bool operator==(const TvCanvasFit&, const TvCanvasFit&) = default;
};

// The design canvas's height.
inline constexpr qreal tvCanvasHeight = 720;

// The canvas for a box: scaled to the box's height, or the box itself (unscaled) when
// that height is within 0.1 % of the canvas's, not above 0, or either side unbounded.
TvCanvasFit tvCanvasFit(QSizeF box);

class TvScaledCanvas : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QObject> content READ content)
    // The item the content is laid out in, and its scale to the box.
    Q_PROPERTY(QQuickItem* canvas READ canvas CONSTANT)
    Q_PROPERTY(qreal canvasScale READ canvasScale NOTIFY canvasChanged)
    Q_CLASSINFO("DefaultProperty", "content")

public:
    explicit TvScaledCanvas(QQuickItem* parent = nullptr);

    QQmlListProperty<QObject> content();
    QQuickItem* canvas() const { return m_canvas; }
    qreal canvasScale() const { return m_canvas->scale(); }

signals:
    void canvasChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();

    QQuickItem* m_canvas;
};

}  // namespace kx
