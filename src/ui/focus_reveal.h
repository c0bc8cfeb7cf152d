// Bringing a focused element into view: every scroll view around it (list, grid or plain
// flickable), innermost first, scrolls just far enough that the element and a margin
// around it lie within the part of the view that the window shows.
#pragma once

#include "ui/focus_search.h"

#include <QRectF>

class QQuickItem;

namespace kx {

// The room kept around a revealed element: its focus ring and some air.
inline constexpr qreal revealMargin = 12;

// The scroll offset along one axis that shows [start, end) in a viewport
// [viewStart, viewEnd), moving as little as possible and keeping the start in view when
// the range is longer than the viewport; `offset` is the current offset, and the result
// is clamped to [minOffset, maxOffset] (a max below the min counts as the min).
qreal revealOffset(qreal offset, qreal start, qreal end, qreal viewStart, qreal viewEnd, qreal minOffset,
                   qreal maxOffset);

// Scrolls the scroll views around `item` so that it is shown with `margin` around it,
// clear of every cover (see below) that floats over the view in its window.
void revealInScrollViews(QQuickItem* item, qreal margin = revealMargin);

// A cover: something that floats over the pages and hides what lies under it (the mini
// player). While shown, a revealed element outside it that it would overlap is scrolled
// clear of it: above it when it stands in the lower half of the scroll view, below it
// otherwise. A cover leaves the list when it is destroyed.
void addRevealCover(QQuickItem* cover);
void removeRevealCover(QQuickItem* cover);
// What of `viewport` (in `view`'s coordinates) shows `wanted` (also in them) clear of
// `covers` (the covers' boxes in them): the viewport cut above or below each cover that
// overlaps `wanted` across and lies within the viewport, unless that leaves it too short
// for `wanted`, when the cover counts for nothing.
QRectF viewportClearOf(const QRectF& viewport, const QRectF& wanted, const QList<QRectF>& covers);

// The innermost scroll view around `item` that can still move toward `direction`; null
// when none can.
QQuickItem* scrollViewToward(const QQuickItem* item, FocusDirection direction);
// Scrolls `view` toward `direction` by half its size and lays it out, so that a list
// builds the rows it had not made yet.
void scrollStep(QQuickItem* view, FocusDirection direction);

}  // namespace kx
