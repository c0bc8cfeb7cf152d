// The arithmetic of TV rows: where a row scrolls so that an item stays clear of its
// edges, and which item of a row lies nearest below or above a point.
#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace kx {

// How far inside both edges of a row's viewport a focused item is kept.
inline constexpr qreal tvRowEdgeMargin = 48;
// Scroll steps shorter than this are skipped.
inline constexpr qreal tvMinScrollStep = 0.5;
inline constexpr int tvScrollMs = 180;

// The scroll offset that shows item `index` (slots of `extent` every `stride`, the first
// at `leading`) at least 48 px inside both edges of `viewport`, starting from `offset`;
// the offset itself when the item is clear already. Always within 0 .. maxExtent.
qreal tvRowScrollTarget(int index, qreal offset, qreal stride, qreal extent, qreal leading, qreal maxExtent,
                        qreal viewport);

struct TvItemRect {
    int index;
    QRectF rect;
};

// The candidate whose centre lies nearest to `x`; distances within 0.01 px count as equal
// and go to the lower index. None without candidates.
std::optional<int> tvNearestByCenter(const QList<TvItemRect>& candidates, qreal x);

}  // namespace kx
