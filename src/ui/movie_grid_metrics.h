// The responsive grid of poster cards: how many columns fit a width, and how wide and
// tall each cell is.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// Columns of at least `minItemWidth` with `gap` between them in `width`: at least 1, and
// 1 for a width that is infinite, not a number or not above 0.
int kxGridColumns(qreal gap, qreal width, qreal minItemWidth = 150);

struct KxGridMetrics {
    Q_GADGET
    QML_VALUE_TYPE(kxGridMetrics)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(qreal itemWidth MEMBER itemWidth)
    Q_PROPERTY(qreal itemHeight MEMBER itemHeight)

public:
    int columns = 1;
    qreal itemWidth = 0;  // 0 when the columns do not fit
    qreal itemHeight = 0;

    // The given column count (else as many as fit), the width each column gets and the
    // height of a cell: the image at `aspect` over the column width, plus `extraHeight`.
    static KxGridMetrics compute(std::optional<int> columns, qreal aspect, qreal gap, qreal minItemWidth,
                                 qreal extraHeight, qreal width);

    friend bool operator==(const KxGridMetrics&, const KxGridMetrics&) = default;
};

// The text part of a cell at the user's text size: `extraHeight` times the text scale,
// rounded up to a whole number.
qreal scaledExtraHeight(qreal extraHeight, qreal textScale);

// QML: `KxGridLayout.compute(columns, aspect, gap, minItemWidth, extraHeight, width)`
// (columns 0 or less: as many as fit) and `KxGridLayout.scaledExtraHeight(extra, scale)`.
class GridLayoutRules : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxGridLayout)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE kx::KxGridMetrics compute(int columns, qreal aspect, qreal gap, qreal minItemWidth, qreal extraHeight,
                                          qreal width) const;
    Q_INVOKABLE qreal scaledExtraHeight(qreal extraHeight, qreal textScale) const {
        return kx::scaledExtraHeight(extraHeight, textScale);
    }
    Q_INVOKABLE int columnsFor(qreal gap, qreal width, qreal minItemWidth) const {
        return kxGridColumns(gap, width, minItemWidth);
    }
};

}  // namespace kx
