#include "core/layout/tv_design_scale.h"

#include <QQmlListReference>

namespace kx {

namespace {

QQmlListReference canvasData(QQmlListProperty<QObject>* list) {
    return QQmlListReference(static_cast<TvDesignScale*>(list->object)->canvas(), "data");
}

void appendContent(QQmlListProperty<QObject>* list, QObject* object) {
    canvasData(list).append(object);
}

qsizetype countContent(QQmlListProperty<QObject>* list) {
    return canvasData(list).count();
}

QObject* contentAt(QQmlListProperty<QObject>* list, qsizetype index) {
    return canvasData(list).at(index);
}

void clearContent(QQmlListProperty<QObject>* list) {
    canvasData(list).clear();
}

}  // namespace

TvDesignScale::TvDesignScale(QQuickItem* parent)
    : QQuickItem(parent), m_canvas(new QQuickItem(this)), m_screen(new ViewMetricsWatcher(this, this)) {
    m_canvas->setObjectName(QStringLiteral("tv-design-canvas"));
    m_canvas->setTransformOrigin(QQuickItem::TopLeft);
    connect(m_screen, &ViewMetricsWatcher::changed, this, &TvDesignScale::relayout);
    relayout();
}

// The base item's destructor leaves the window, which the watcher reports; by then this
// part of the object is gone, so the watcher goes first.
TvDesignScale::~TvDesignScale() {
    delete m_screen;
}

void TvDesignScale::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    relayout();
    emit activeChanged();
}

QQmlListProperty<QObject> TvDesignScale::content() {
    return QQmlListProperty<QObject>(this, nullptr, appendContent, countContent, contentAt, clearContent);
}

void TvDesignScale::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void TvDesignScale::relayout() {
    const ViewMetrics& screen = m_screen->metrics();
    const std::optional<ViewMetrics> canvas = m_active ? tvDesignMetrics(screen) : std::nullopt;
    m_canvas->setPosition(QPointF(0, 0));
    if (canvas) {
        m_canvas->setSize(canvas->size);
        m_canvas->setScale(tvDesignScaleFactor(screen.size.width()));
    } else {
        m_canvas->setSize(size());
        m_canvas->setScale(1.0);
    }
    const ViewMetrics next = canvas ? *canvas : screen;
    if (next == m_childMetrics)
        return;
    m_childMetrics = next;
    emit childMetricsChanged();
}

qreal designScaleAround(const QQuickItem* item) {
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (const auto* frame = qobject_cast<const TvDesignScale*>(at))
            return frame->canvasScale();
    }
    return 1;
}

}  // namespace kx
