/*
 * Splits a width into hilt and blade and converts between positions and fractions of the blade;
 * the other measures derive from these. For 268 × 20 the hilt is 68, the blade 200, and x = 168
 * gives fraction 0.5.
 */
#include "ui/kiem_geometry.h"

#include <algorithm>
#include <cmath>

namespace kx {

qreal kiemHilt(qreal height) {
    return std::clamp(3.4 * height, 46.0, 90.0);
}

qreal kiemFraction(qreal x, qreal width, qreal height) {
    const qreal hilt = kiemHilt(height);
    const qreal blade = width - hilt;
    // Negated so that a not-a-number length is caught too.
    if (!(blade > 0))
        return 0;
    const qreal fraction = (x - hilt) / blade;
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

qreal kiemX(qreal fraction, qreal width, qreal height) {
    const qreal hilt = kiemHilt(height);
    return hilt + (width - hilt) * fraction;
}

qreal kiemClampFraction(qreal value) {
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// Members are initialised in declaration order, so hilt must precede blade, and blade tip.
KiemGeometry::KiemGeometry(qreal w, qreal h)
    : width(w),
      height(h),
      hilt(kiemHilt(h)),
      blade(w - hilt),
      tip(std::min(0.07 * blade, 2.2 * h)),
      centre(h / 2),
      halfAtHilt(0.27 * h),
      halfAtTip(0.3 * halfAtHilt) {}

qreal KiemGeometry::halfWidthAt(qreal x) const {
    const qreal tipStart = width - tip;
    if (x >= tipStart)
        return tip > 0 ? (width - x) * halfAtTip / tip : 0;
    const qreal span = tipStart - hilt;
    if (!(span > 0))
        return halfAtHilt;
    return halfAtHilt + (x - hilt) / span * (halfAtTip - halfAtHilt);
}

}  // namespace kx
