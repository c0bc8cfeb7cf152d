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

// Scrolls the scroll views around `item` so that it is shown with `margin` around it.
void revealInScrollViews(QQuickItem* item, qreal margin = revealMargin);

// The innermost scroll view around `item` that can still move toward `direction`; null
// when none can.
QQuickItem* scrollViewToward(const QQuickItem* item, FocusDirection direction);
// Scrolls `view` toward `direction` by half its size and lays it out, so that a list
// builds the rows it had not made yet.
void scrollStep(QQuickItem* view, FocusDirection direction);

}  // namespace kx
