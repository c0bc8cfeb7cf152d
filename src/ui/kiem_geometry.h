// Geometry of the sword timeline: the hilt at the left, the blade from the hilt to the
// tip. Screens use `kiemFraction` and `kiemX` to turn a pointer position into a playback
// fraction and back, so seeking and hover previews line up with the painted blade.
#pragma once

#include <QtGlobal>

namespace kx {

// The hilt width for a height: 3.4 × height, kept within 46..90.
qreal kiemHilt(qreal height);

// The blade fraction at `x`: 0 left of the blade (or when the blade has no length), 1 at
// and past the right edge.
qreal kiemFraction(qreal x, qreal width, qreal height);

// The horizontal position of `fraction` on the blade: the hilt width at 0, the full
// width at 1.
qreal kiemX(qreal fraction, qreal width, qreal height);

// Played and buffered fractions as drawn: kept within 0..1, not-a-number as 0.
qreal kiemClampFraction(qreal value);

// The measures of one sword drawn `width` × `height`.
struct KiemGeometry {
    qreal width = 0;   // W
    qreal height = 0;  // H
    qreal hilt = 0;    // K
    qreal blade = 0;   // L = W − K
    qreal tip = 0;     // T
    qreal centre = 0;  // c
    qreal halfAtHilt = 0;  // d
    qreal halfAtTip = 0;   // e, where the tip begins

    KiemGeometry(qreal width, qreal height);

    // Too short a blade is not drawn at all.
    bool drawable() const { return blade >= 30; }
    // The x where the played part ends.
    qreal playedEnd(qreal played) const { return hilt + played * blade; }
    // The blade's half-width at x: narrowing from the hilt to the tip, then to a point.
    qreal halfWidthAt(qreal x) const;
};

}  // namespace kx
