#include "ui/focus_reveal.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

qreal number(const QQuickItem* item, const char* name) {
    return item->property(name).toReal();
}

// A scroll view's offset along one axis and how far it may go.
struct AxisRange {
    qreal offset;
    qreal minOffset;
    qreal maxOffset;
    qreal size;
};

AxisRange axisRange(const QQuickItem* flickable, bool vertical) {
    const qreal offset = number(flickable, vertical ? "contentY" : "contentX");
    const qreal origin = number(flickable, vertical ? "originY" : "originX");
    const qreal extent = number(flickable, vertical ? "contentHeight" : "contentWidth");
    const qreal leading = number(flickable, vertical ? "topMargin" : "leftMargin");
    const qreal trailing = number(flickable, vertical ? "bottomMargin" : "rightMargin");
    const qreal size = vertical ? flickable->height() : flickable->width();
    return {offset, origin - leading, origin + extent + trailing - size, size};
}

// Scrolls `flickable` along one axis; `vertical` picks the axis.
void revealAlong(QQuickItem* flickable, const QRectF& wanted, const QRectF& viewport, bool vertical) {
    const AxisRange range = axisRange(flickable, vertical);
    if (range.maxOffset <= range.minOffset + 0.5)
        return;  // nothing to scroll along this axis
    // The boxes are in the flickable's own coordinates, where the viewport starts at 0.
    const qreal start = (vertical ? wanted.top() : wanted.left()) + range.offset;
    const qreal end = (vertical ? wanted.bottom() : wanted.right()) + range.offset;
    const qreal viewStart = (vertical ? viewport.top() : viewport.left()) + range.offset;
    const qreal viewEnd = (vertical ? viewport.bottom() : viewport.right()) + range.offset;
    const qreal next =
        revealOffset(range.offset, start, end, viewStart, viewEnd, range.minOffset, range.maxOffset);
    if (std::abs(next - range.offset) >= 0.5)
        flickable->setProperty(vertical ? "contentY" : "contentX", next);
}

QList<QPointer<QQuickItem>>& covers() {
    static QList<QPointer<QQuickItem>> list;
    return list;
}

// The boxes, in `view`'s coordinates, of the shown covers over `view` that `item` is not
// part of.
QList<QRectF> coversOver(const QQuickItem* view, const QQuickItem* item) {
    QList<QRectF> boxes;
    for (const QPointer<QQuickItem>& cover : std::as_const(covers())) {
        if (!cover || cover->window() != view->window() || !cover->isVisible() || cover == item ||
            cover->isAncestorOf(item) || view->isAncestorOf(cover))
            continue;
        boxes.append(view->mapRectFromItem(cover, QRectF(QPointF(0, 0), cover->size())));
    }
    return boxes;
}

}  // namespace

void addRevealCover(QQuickItem* cover) {
    if (cover && !covers().contains(cover))
        covers().append(cover);
}

void removeRevealCover(QQuickItem* cover) {
    covers().removeAll(cover);
    covers().removeAll(nullptr);
}

QRectF viewportClearOf(const QRectF& viewport, const QRectF& wanted, const QList<QRectF>& boxes) {
    QRectF clear = viewport;
    for (const QRectF& cover : boxes) {
        const bool across = cover.left() < wanted.right() && cover.right() > wanted.left();
        if (!across || !cover.intersects(clear))
            continue;
        QRectF cut = clear;
        if (cover.center().y() > clear.center().y())
            cut.setBottom(std::min(clear.bottom(), cover.top()));
        else
            cut.setTop(std::max(clear.top(), cover.bottom()));
        if (cut.height() >= wanted.height())
            clear = cut;
    }
    return clear;
}

QQuickItem* scrollViewToward(const QQuickItem* item, FocusDirection direction) {
    const bool vertical = direction == FocusDirection::up || direction == FocusDirection::down;
    const bool forward = direction == FocusDirection::down || direction == FocusDirection::right;
    for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        const AxisRange range = axisRange(at, vertical);
        if (range.maxOffset <= range.minOffset + 0.5)
            continue;
        if (forward ? range.offset < range.maxOffset - 0.5 : range.offset > range.minOffset + 0.5)
            return at;
    }
    return nullptr;
}

void scrollStep(QQuickItem* view, FocusDirection direction) {
    const bool vertical = direction == FocusDirection::up || direction == FocusDirection::down;
    const bool forward = direction == FocusDirection::down || direction == FocusDirection::right;
    const AxisRange range = axisRange(view, vertical);
    const qreal next =
        std::clamp(range.offset + (forward ? 1 : -1) * range.size / 2, range.minOffset, range.maxOffset);
    view->setProperty(vertical ? "contentY" : "contentX", next);
    // A list builds the rows that came into view when it lays out; the search that
    // follows needs them now.
    if (view->inherits("QQuickItemView"))
        QMetaObject::invokeMethod(view, "forceLayout");
}

qreal revealOffset(qreal offset, qreal start, qreal end, qreal viewStart, qreal viewEnd, qreal minOffset,
                   qreal maxOffset) {
    qreal next = offset;
    if (start < viewStart)
        next = offset - (viewStart - start);
    else if (end > viewEnd)
        next = offset + std::min(end - viewEnd, start - viewStart);
    return std::clamp(next, minOffset, std::max(minOffset, maxOffset));
}

void revealInScrollViews(QQuickItem* item, qreal margin) {
    if (!item || !item->window())
        return;
    QQuickItem* windowRoot = item->window()->contentItem();
    for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (!at->inherits("QQuickFlickable"))
            continue;
        // What the window shows of the scroll view: a view taller than the window (a page
        // laid out beyond the screen's edge) counts only as far as the window goes.
        const QRectF shown = at->mapRectFromItem(windowRoot, QRectF(QPointF(0, 0), windowRoot->size()));
        const QRectF viewport = QRectF(QPointF(0, 0), at->size()).intersected(shown);
        if (viewport.isEmpty())
            continue;
        // Mapped again after each axis: the first scroll moves the item.
        const auto wanted = [&] {
            return at->mapRectFromItem(item, QRectF(QPointF(0, 0), item->size()))
                .adjusted(-margin, -margin, margin, margin);
        };
        // Covers hide a band across the view: they count for the scroll up and down.
        revealAlong(at, wanted(), viewportClearOf(viewport, wanted(), coversOver(at, item)), true);
        revealAlong(at, wanted(), viewport, false);
    }
}

}  // namespace kx
