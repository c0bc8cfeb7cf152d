/*
 * Formats whole rates through an integer cast, bounded at 1e15 so that it fits qint64; larger,
 * infinite or NaN rates take the general number format.
 */
#include "features/story/audio/story_rate_label.h"

#include <QLocale>

#include <cmath>

namespace kx {

QString rateLabel(double rate) {
    const QString times = QStringLiteral("×");
    if (std::isfinite(rate) && rate == std::floor(rate) && std::abs(rate) < 1e15)
        return QString::number(static_cast<qint64>(rate)) + times;
    QString text = QString::number(rate, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + times;
}

}  // namespace kx
