#include "features/downloads/downloads_display.h"

#include "core/offline/offline_item.h"

#include <QJsonValue>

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

QString metaString(const OfflineItem& item, const QString& key) {
    const QJsonValue value = item.meta.value(key);
    return value.isString() ? value.toString() : QString();
}

double metaDouble(const OfflineItem& item, const QString& key) {
    const QJsonValue value = item.meta.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString ownerOf(const OfflineItem& item) {
    return metaString(item, QStringLiteral("userId"));
}

QString movieTitleOf(const OfflineItem& item) {
    const QString title = metaString(item, QStringLiteral("movieTitle"));
    return title.isEmpty() ? QStringLiteral("Phim đã tải") : title;
}

QString episodeTitleOf(const OfflineItem& item) {
    const QString title = metaString(item, QStringLiteral("episodeTitle"));
    return title.isEmpty() ? QStringLiteral("Tập ") + item.episodeId.right(6) : title;
}

qint64 resumeSecOf(const OfflineItem& item) {
    const double position = metaDouble(item, QStringLiteral("positionSec"));
    double duration = metaDouble(item, QStringLiteral("watchedDurationSec"));
    if (!(duration > 0))
        duration = metaDouble(item, QStringLiteral("durationSec"));
    if (!(position >= 10))
        return 0;
    if (duration > 0 && position >= 0.95 * duration)
        return 0;
    return qint64(std::floor(position));
}

}  // namespace kx
