#include "features/downloads/downloads_display.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

constexpr double downloadsDisplayKb = 1024.0;
constexpr double downloadsDisplayMb = 1024.0 * 1024.0;
constexpr double downloadsDisplayGb = 1024.0 * 1024.0 * 1024.0;

// One decimal, with a comma for the point: 1.5 gives "1,5".
QString downloadsDisplayDecimal1(double value) {
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

QString formatSize(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 GB");
    const double size = static_cast<double>(bytes);
    if (size >= 100 * downloadsDisplayGb)
        return QString::number(static_cast<qint64>(std::floor(size / downloadsDisplayGb))) + QStringLiteral(" GB");
    if (size >= downloadsDisplayGb)
        return downloadsDisplayDecimal1(size / downloadsDisplayGb) + QStringLiteral(" GB");
    if (size >= downloadsDisplayMb)
        return QString::number(std::llround(size / downloadsDisplayMb)) + QStringLiteral(" MB");
    return QString::number(std::max<long long>(1, std::llround(size / downloadsDisplayKb))) + QStringLiteral(" KB");
}

}  // namespace kx
