#include "ui/tv_focus/tv_focus_geometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {
constexpr qreal tvNearestTolerance = 0.01;
}

qreal tvRowScrollTarget(int index, qreal offset, qreal stride, qreal extent, qreal leading, qreal maxExtent,
                        qreal viewport) {
    const qreal start = leading + index * stride;
    const qreal end = start + extent;
    qreal target = offset;
    if (start - offset < tvRowEdgeMargin)
        target = start - tvRowEdgeMargin;
    else if (end - offset > viewport - tvRowEdgeMargin)
        target = end - (viewport - tvRowEdgeMargin);
    return std::clamp(target, qreal(0), std::max(qreal(0), maxExtent));
}

std::optional<int> tvNearestByCenter(const QList<TvItemRect>& candidates, qreal x) {
    std::optional<int> best;
    qreal bestDistance = 0;
    for (const TvItemRect& candidate : candidates) {
        const qreal distance = std::abs(candidate.rect.center().x() - x);
        const bool nearer = distance < bestDistance - tvNearestTolerance;
        const bool tieToLower =
            std::abs(distance - bestDistance) <= tvNearestTolerance && best && candidate.index < *best;
        if (!best || nearer || tieToLower) {
            best = candidate.index;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace kx
