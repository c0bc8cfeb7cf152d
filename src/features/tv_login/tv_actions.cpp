/*
 * Lays out the visible children in wrapping runs. wrapRowLayout only computes positions from
 * sizes; TvActions gives it the children's implicit sizes and applies the result. Changes to the
 * children or the width merely call polish(), so several of them before a frame end in one
 * updatePolish().
 */
#include "features/tv_login/tv_actions.h"

#include <algorithm>

namespace kx {

WrapRowLayout wrapRowLayout(const QList<QSizeF>& sizes, qreal maxWidth, qreal spacing, qreal runSpacing) {
    WrapRowLayout layout;
    layout.extent = QSizeF(0, 0);
    qreal x = 0;
    qreal runTop = 0;
    qreal runHeight = 0;
    bool runEmpty = true;
    for (const QSizeF& size : sizes) {
        // With a limit of 300 and spacing 20, widths 140 and 140 reach exactly 300 and share a
        // run; a third of 100 would reach 420 and wraps. The runEmpty test keeps an overwide first
        // size from leaving an empty run above it.
        if (!runEmpty && x + spacing + size.width() > maxWidth) {
            runTop += runHeight + runSpacing;
            x = 0;
            runHeight = 0;
            runEmpty = true;
        }
        if (!runEmpty)
            x += spacing;
        layout.positions.append(QPointF(x, runTop));
        x += size.width();
        runHeight = std::max(runHeight, size.height());
        runEmpty = false;
        layout.extent.setWidth(std::max(layout.extent.width(), x));
    }
    layout.extent.setHeight(sizes.isEmpty() ? 0 : runTop + runHeight);
    return layout;
}

TvActions::TvActions(QQuickItem* parent) : QQuickItem(parent) {}

void TvActions::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange) {
        QQuickItem* child = value.item;
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A removed child may live on under another parent, where its changes must no longer
        // trigger a layout here.
        disconnect(value.item, nullptr, this, nullptr);
        polish();
    }
}

void TvActions::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height plays no part in wrapping, so a change of height alone needs no new layout.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void TvActions::updatePolish() {
    QList<QQuickItem*> shown;
    QList<QSizeF> sizes;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible())
            continue;
        shown.append(child);
        // Each button keeps its natural size instead of stretching.
        sizes.append(QSizeF(child->implicitWidth(), child->implicitHeight()));
    }
    // Without an explicit width, width() follows the implicit width set below, and the layout
    // would wrap to its own earlier result. Infinity puts everything in one run instead.
    const qreal limit = widthValid() ? width() : std::numeric_limits<qreal>::infinity();
    const WrapRowLayout layout = wrapRowLayout(sizes, limit, spacing(), runSpacing());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        shown[i]->setSize(sizes[i]);
        shown[i]->setPosition(layout.positions[i]);
    }
    setImplicitSize(layout.extent.width(), layout.extent.height());
}

}  // namespace kx
