#include "core/layout/view_metrics.h"

#include "core/layout/tv_design_scale.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <limits>

namespace kx {

namespace {

constexpr qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();

TvDesignScale* enclosingScale(const QQuickItem* item) {
    for (QQuickItem* p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (auto* scale = qobject_cast<TvDesignScale*>(p))
            return scale;
    }
    return nullptr;
}

bool sameLength(qreal a, qreal b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

bool operator==(const ViewMetrics& a, const ViewMetrics& b) {
    return sameLength(a.size.width(), b.size.width()) && sameLength(a.size.height(), b.size.height()) &&
           qFuzzyCompare(a.devicePixelRatio, b.devicePixelRatio) && a.padding == b.padding &&
           a.viewPadding == b.viewPadding && a.viewInsets == b.viewInsets &&
           a.systemGestureInsets == b.systemGestureInsets;
}

qreal tvDesignScaleFactor(qreal screenWidth) {
    return std::isfinite(screenWidth) && screenWidth > 0 ? screenWidth / tvCanvasWidth : 1.0;
}

std::optional<ViewMetrics> tvDesignMetrics(const ViewMetrics& screen) {
    const qreal s = tvDesignScaleFactor(screen.size.width());
    if (std::abs(s - 1.0) < 0.005)
        return std::nullopt;
    ViewMetrics canvas = screen;
    canvas.size = QSizeF(tvCanvasWidth, screen.size.height() / s);
    canvas.devicePixelRatio = screen.devicePixelRatio * s;
    canvas.padding = screen.padding / s;
    canvas.viewPadding = screen.viewPadding / s;
    canvas.viewInsets = screen.viewInsets / s;
    canvas.systemGestureInsets = screen.systemGestureInsets / s;
    return canvas;
}

ViewMetrics windowMetrics(const QQuickWindow* window) {
    ViewMetrics m;
    if (!window) {
        m.size = QSizeF(notANumber, notANumber);
        return m;
    }
    m.size = QSizeF(window->size());
    m.devicePixelRatio = window->effectiveDevicePixelRatio();
    return m;
}

ViewMetrics viewMetricsOf(const QQuickItem* item) {
    if (TvDesignScale* scale = enclosingScale(item))
        return scale->childMetrics();
    return windowMetrics(item ? item->window() : nullptr);
}

ViewMetricsWatcher::ViewMetricsWatcher(QQuickItem* item, QObject* parent) : QObject(parent), m_item(item) {
    if (item) {
        connect(item, &QQuickItem::parentChanged, this, &ViewMetricsWatcher::rewire);
        connect(item, &QQuickItem::windowChanged, this, &ViewMetricsWatcher::rewire);
    }
    rewire();
}

bool ViewMetricsWatcher::known() const {
    // Under a design scale the size comes from the scale's window: a scale in no window
    // (the whole tree leaving it at exit) gives no size either.
    return m_item && m_item->window() && !std::isnan(m_metrics.size.width());
}

void ViewMetricsWatcher::rewire() {
    for (const auto& c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    if (TvDesignScale* scale = enclosingScale(m_item)) {
        m_sourceConnections << connect(scale, &TvDesignScale::childMetricsChanged, this, &ViewMetricsWatcher::refresh);
    } else if (QQuickWindow* window = m_item ? m_item->window() : nullptr) {
        m_sourceConnections << connect(window, &QWindow::widthChanged, this, &ViewMetricsWatcher::refresh)
                            << connect(window, &QWindow::heightChanged, this, &ViewMetricsWatcher::refresh)
                            << connect(window, &QWindow::screenChanged, this, &ViewMetricsWatcher::refresh);
    }
    refresh();
}

void ViewMetricsWatcher::refresh() {
    ViewMetrics next = viewMetricsOf(m_item);
    if (next == m_metrics)
        return;
    m_metrics = next;
    emit changed();
}

}  // namespace kx
