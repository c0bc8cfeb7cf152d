// Cultivation points: one for every full minute of playing time, counted in 200 ms ticks.
#pragma once

#include <QString>

namespace kx {

inline constexpr qint64 tuLuyenTickUs = 200'000;
inline constexpr qint64 tuLuyenMinuteUs = 60'000'000;
inline constexpr qint64 tuLuyenFlashUs = 1'200'000;

struct TuLuyenStep {
    qint64 gained = 0;     // whole minutes reached
    qint64 playingUs = 0;  // the rest, below a minute
};

// One tick more of playing time; a negative time counts as zero.
TuLuyenStep tuLuyenAdvance(qint64 playingUs);
// The part of the current minute done, 0..1.
double tuLuyenFraction(qint64 playingUs);
// "42s/60s", or "+3 · 42s/60s" once points were earned.
QString tuLuyenCounterText(qint64 points, qint64 playingUs);

}  // namespace kx
