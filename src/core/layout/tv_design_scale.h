// Draws its content on a canvas 1280 logical pixels wide, stretched uniformly to fill
// the screen, so TV screens are designed once whatever the TV's resolution. While not
// active (or when the stretch is within half a percent of 1) the content fills the
// item unchanged. `enabled` belongs to every Qt Quick item (input), so the switch is
// `active`.
//
//   TvDesignScale { anchors.fill: parent; active: FormFactor.deviceKind === FormFactor.Tv; Page {} }
#pragma once

#include "core/layout/view_metrics.h"

#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvDesignScale : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQmlListProperty<QObject> content READ content)
    // The item the content is laid out in, and its stretch to the screen.
    Q_PROPERTY(QQuickItem* canvas READ canvas CONSTANT)
    Q_PROPERTY(qreal canvasScale READ canvasScale NOTIFY childMetricsChanged)
    Q_CLASSINFO("DefaultProperty", "content")

public:
    explicit TvDesignScale(QQuickItem* parent = nullptr);
    ~TvDesignScale() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    QQmlListProperty<QObject> content();
    QQuickItem* canvas() const { return m_canvas; }
    qreal canvasScale() const { return m_canvas->scale(); }

    // The metrics the content sees: the canvas's while scaling, else the screen's.
    const ViewMetrics& childMetrics() const { return m_childMetrics; }

signals:
    void activeChanged();
    void childMetricsChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();

    QQuickItem* m_canvas;
    ViewMetricsWatcher* m_screen;
    bool m_active = false;
    ViewMetrics m_childMetrics;
};

// The stretch of the design scale that `item` is drawn in: the nearest TvDesignScale
// around it (its canvas scale, 1 while inactive), or 1 when there is none. Things shown
// over the window for such an item (a dialog) take it, to keep the design's size.
qreal designScaleAround(const QQuickItem* item);

}  // namespace kx
