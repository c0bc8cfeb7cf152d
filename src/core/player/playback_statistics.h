// The body of POST "/stats/playback" that a playback session sends at its end.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlaybackStatistics {
    QString episodeId;
    std::optional<QString> sourceId;  // none without a grant
    QString deviceType;               // the device kind's service name
    QList<double> bitrateSamplesKbps;
    qint64 stallCount = 0;
    qint64 waitMs = 0;
    qint64 watchedMs = 0;
    std::optional<QString> networkName;  // the current network's key text

    // Figures held to the service's ranges; a network other than "wifi", "ethernet" or
    // "cellular" (or none) is "other".
    QJsonObject toJson() const;
};

}  // namespace kx
