// The selectable filter chip's size and colours by layout and selection.
#pragma once

#include "core/layout/form_factor.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct FilterChipLook {
    Q_GADGET
    QML_VALUE_TYPE(kxFilterChipLook)
    Q_PROPERTY(qreal height MEMBER height)
    Q_PROPERTY(qreal radius MEMBER radius)
    Q_PROPERTY(qreal fontSize MEMBER fontSize)
    Q_PROPERTY(qreal sidePadding MEMBER sidePadding)
    Q_PROPERTY(qreal ringWidth MEMBER ringWidth)
    Q_PROPERTY(qreal ringGap MEMBER ringGap)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor text MEMBER text)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(qreal borderWidth READ borderWidth)

public:
    // filterChipLook fills these six by position, as in {36, 18, 13, 14, 2, 1}: swapping two here
    // would mix up sizes without a compile error.
    qreal height = 36;
    qreal radius = 18;
    qreal fontSize = 13;
    qreal sidePadding = 14;
    qreal ringWidth = 2;
    qreal ringGap = 1;
    QColor fill;
    QColor text;
    QColor border;  // invalid: no border

    // Derived from the colour, so the two cannot disagree: phone looks set a border and give 1, TV
    // and desktop leave it invalid and give 0.
    qreal borderWidth() const { return border.isValid() ? 1 : 0; }
    friend bool operator==(const FilterChipLook&, const FilterChipLook&) = default;
};
// A desktop chip, 34 high with radius 17, has fully round ends; a TV chip, 44 with radius 12, does
// not.
FilterChipLook filterChipLook(AppLayout layout, bool selected);

// Size, padding and decoration changes take this long.
inline constexpr int filterChipChangeMs = 120;

// QML: `KxFilterChipStyle.look(layout, selected)`.
class FilterChipStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxFilterChipStyle)
    QML_SINGLETON
    Q_PROPERTY(int changeMs READ changeMs CONSTANT)

public:
    using QObject::QObject;
    int changeMs() const { return filterChipChangeMs; }
    // Converts the integer with appLayoutFromQml, then defers to filterChipLook.
    Q_INVOKABLE kx::FilterChipLook look(int layout, bool selected) const;
};

}  // namespace kx
