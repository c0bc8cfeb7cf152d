#include "ui/movie_grid_metrics.h"

#include <algorithm>
#include <cmath>

namespace kx {

int kxGridColumns(qreal gap, qreal width, qreal minItemWidth) {
    if (!std::isfinite(width) || width <= 0)
        return 1;
    const qreal count = std::floor((width + gap) / (gap + minItemWidth));
    if (!std::isfinite(count) || count < 1)
        return 1;
    return count > 10000 ? 10000 : int(count);
}

KxGridMetrics KxGridMetrics::compute(std::optional<int> columns, qreal aspect, qreal gap, qreal minItemWidth,
                                     qreal extraHeight, qreal width) {
    KxGridMetrics metrics;
    // A fixed count below 1 would divide by zero: it counts as one column.
    metrics.columns = columns ? std::max(1, *columns) : kxGridColumns(gap, width, minItemWidth);
    const qreal itemWidth = (width - (metrics.columns - 1) * gap) / metrics.columns;
    metrics.itemWidth = itemWidth > 0 ? itemWidth : 0;
    metrics.itemHeight = metrics.itemWidth / aspect + extraHeight;
    return metrics;
}

qreal scaledExtraHeight(qreal extraHeight, qreal textScale) {
    // 1.3 is not exact in binary: a product that should be whole stays whole.
    return std::ceil(extraHeight * textScale - 1e-9);
}

KxGridMetrics GridLayoutRules::compute(int columns, qreal aspect, qreal gap, qreal minItemWidth, qreal extraHeight,
                                       qreal width) const {
    return KxGridMetrics::compute(columns > 0 ? std::optional<int>(columns) : std::nullopt, aspect, gap, minItemWidth,
                                  extraHeight, width);
}

}  // namespace kx
