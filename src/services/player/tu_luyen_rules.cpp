/*
 * Splits playing time in microseconds into earned points and the rest of a minute, and words both.
 */
#include "services/player/tu_luyen_rules.h"

#include <algorithm>

namespace kx {

TuLuyenStep tuLuyenAdvance(qint64 playingUs) {
    // 59,800,000 plus a tick makes 60,000,000: one point gained and a rest of 0.
    const qint64 total = std::max<qint64>(playingUs, 0) + tuLuyenTickUs;
    return {total / tuLuyenMinuteUs, total % tuLuyenMinuteUs};
}

double tuLuyenFraction(qint64 playingUs) {
    if (playingUs < 1)
        return 0;
    if (playingUs >= tuLuyenMinuteUs)
        return 1;
    return static_cast<double>(playingUs) / static_cast<double>(tuLuyenMinuteUs);
}

QString tuLuyenCounterText(qint64 points, qint64 playingUs) {
    // Seconds are rounded down: 42,800,000 gives "42s/60s".
    const QString seconds = QString::number(std::max<qint64>(playingUs, 0) / 1'000'000) + QStringLiteral("s/60s");
    if (points <= 0)
        return seconds;
    return QLatin1Char('+') + QString::number(points) + QStringLiteral(" · ") + seconds;
}

}  // namespace kx
