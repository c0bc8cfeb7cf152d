/*
 * Turns a session's raw counters into the JSON body of its statistics report, averaging the
 * bitrate samples and pulling a figure that is out of range to the nearest limit.
 */
#include "core/player/playback_statistics.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace kx {

QJsonObject PlaybackStatistics::toJson() const {
    double meanMbps = 0;
    if (!bitrateSamplesKbps.isEmpty()) {
        const double total = std::accumulate(bitrateSamplesKbps.begin(), bitrateSamplesKbps.end(), 0.0);
        // Samples of 4000 and 6000 kbps average 5000 and give 5.0; without samples the mean stays
        // 0.
        meanMbps = total / double(bitrateSamplesKbps.size()) / 1000.0;
    }
    static const QStringList knownNetworks = {QStringLiteral("wifi"), QStringLiteral("ethernet"),
                                              QStringLiteral("cellular")};
    const QString network =
        networkName && knownNetworks.contains(*networkName) ? *networkName : QStringLiteral("other");

    QJsonObject body{{QStringLiteral("episodeId"), episodeId}};
    // Without a source the key is left out, not sent as null.
    if (sourceId)
        body.insert(QStringLiteral("sourceId"), *sourceId);
    body.insert(QStringLiteral("deviceType"), deviceType);
    body.insert(QStringLiteral("avgMbps"), std::clamp(meanMbps, 0.0, 10000.0));
    body.insert(QStringLiteral("stallCount"), std::clamp<qint64>(stallCount, 0, 1000));
    body.insert(QStringLiteral("waitMs"), std::clamp<qint64>(waitMs, 0, 86400000));
    // Whole seconds, rounded down before the limit applies: 59999 ms gives 59.
    body.insert(QStringLiteral("watchedSec"), std::clamp<qint64>(watchedMs / 1000, 0, 86400));
    body.insert(QStringLiteral("network"), network);
    return body;
}

}  // namespace kx
