/*
 * Turns an available width into a column count and a card width.
 */
#include "features/account/security/security_layout.h"

#include <QtGlobal>

namespace kx {

namespace {

// Two 560 cards and the 24 gap: 2 × 560 + 24 = 1144.
constexpr qreal twoColumnsFrom = 1144;
constexpr qreal singleCardWidth = 560;

}  // namespace

int SecurityLayout::columns(qreal available) {
    return available >= twoColumnsFrom ? 2 : 1;
}

qreal SecurityLayout::cardWidth(qreal available) {
    if (available >= twoColumnsFrom)
        return (available - cardGap) / 2;
    // A negative width gives 0.
    return qMax<qreal>(0, qMin(available, singleCardWidth));
}

}  // namespace kx
