#include "ui/table_columns.h"

#include <algorithm>
#include <numeric>

namespace kx {

QList<qreal> fitTableColumns(const QList<qreal>& needed, qreal width) {
    QList<qreal> widths;
    if (needed.isEmpty())
        return widths;
    QList<qreal> floors;
    for (qreal n : needed)
        floors.append(std::max<qreal>(0, n));
    const qreal total = std::accumulate(floors.begin(), floors.end(), qreal(0));
    width = std::max<qreal>(0, width);
    if (total <= 0) {
        for (qsizetype i = 0; i < floors.size(); ++i)
            widths.append(width / floors.size());
        return widths;
    }
    if (total > width) {
        for (qreal n : floors)
            widths.append(n * width / total);
        return widths;
    }
    const qreal share = (width - total) / floors.size();
    for (qreal n : floors)
        widths.append(n + share);
    return widths;
}

QVariantList TableColumns::fit(const QVariantList& needed, qreal width) const {
    QList<qreal> values;
    for (const QVariant& n : needed)
        values.append(n.toReal());
    QVariantList widths;
    for (qreal w : fitTableColumns(values, width))
        widths.append(w);
    return widths;
}

}  // namespace kx
