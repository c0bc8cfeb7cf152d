#include "core/netquality/format_mbps.h"

#include <cmath>

namespace kx {

QString formatMbps(double mbps) {
    if (!std::isfinite(mbps) || mbps < 0)
        return QStringLiteral("0");
    if (mbps >= 10)
        return QString::number(static_cast<qint64>(std::round(mbps)));
    const qint64 tenths = static_cast<qint64>(std::round(mbps * 10));
    return QString::number(tenths / 10) + QLatin1Char(',') + QString::number(tenths % 10);
}

}  // namespace kx
