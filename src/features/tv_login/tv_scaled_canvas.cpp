/*
 * Keeps an inner item at the design size and scales it to the outer one. Children given in QML
 * pass through the list callbacks into the inner item's own data list, so they are laid out in
 * canvas units. A size change of the outer item runs relayout(), which takes the size and scale
 * from tvCanvasFit().
 */
#include "features/tv_login/tv_scaled_canvas.h"

#include <QQmlListReference>

#include <cmath>

namespace kx {

namespace {

// The cast relies on content(), which passes the TvScaledCanvas itself as the list's object.
QQmlListReference scaledCanvasData(QQmlListProperty<QObject>* list) {
    return QQmlListReference(static_cast<TvScaledCanvas*>(list->object)->canvas(), "data");
}

void scaledCanvasAppend(QQmlListProperty<QObject>* list, QObject* object) {
    scaledCanvasData(list).append(object);
}

qsizetype scaledCanvasCount(QQmlListProperty<QObject>* list) {
    return scaledCanvasData(list).count();
}

QObject* scaledCanvasAt(QQmlListProperty<QObject>* list, qsizetype index) {
    return scaledCanvasData(list).at(index);
}

void scaledCanvasClear(QQmlListProperty<QObject>* list) {
    scaledCanvasData(list).clear();
}

}  // namespace

TvCanvasFit tvCanvasFit(QSizeF box) {
    const qreal width = box.width();
    const qreal height = box.height();
    if (!std::isfinite(width) || !std::isfinite(height) || height <= 0)
        return {box, 1};
    if (std::abs(height / tvCanvasHeight - 1) < 0.001)
        return {box, 1};
    // A 1920 x 1080 box gives scale 1.5 and a 1280 x 720 canvas.
    const qreal scale = height / tvCanvasHeight;
    return {QSizeF(width / scale, tvCanvasHeight), scale};
}

TvScaledCanvas::TvScaledCanvas(QQuickItem* parent) : QQuickItem(parent), m_canvas(new QQuickItem(this)) {
    m_canvas->setObjectName(QStringLiteral("tv-scaled-canvas"));
    // Scaling about the default centre would move the canvas's corner away from the box's.
    m_canvas->setTransformOrigin(QQuickItem::TopLeft);
    relayout();
}

QQmlListProperty<QObject> TvScaledCanvas::content() {
    return QQmlListProperty<QObject>(this, nullptr, scaledCanvasAppend, scaledCanvasCount, scaledCanvasAt,
                                     scaledCanvasClear);
}

void TvScaledCanvas::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void TvScaledCanvas::relayout() {
    const TvCanvasFit fit = tvCanvasFit(size());
    // Compared before the setters below overwrite the old values.
    const bool changed = fit.canvas != m_canvas->size() || fit.scale != m_canvas->scale();
    m_canvas->setPosition(QPointF(0, 0));
    m_canvas->setSize(fit.canvas);
    m_canvas->setScale(fit.scale);
    if (changed)
        emit canvasChanged();
}

}  // namespace kx
