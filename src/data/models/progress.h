// The saved watch position in one episode.
#pragma once

#include "data/models/account_json.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

struct ProgressItem {
    QString episodeId;
    qint64 positionSec = 0;
    qint64 durationSec = 0;
    bool completed = false;  // only a JSON boolean counts
    std::optional<QDateTime> updatedAt;

    static ProgressItem fromJson(const QJsonValue& value);
    bool operator==(const ProgressItem&) const = default;
};

}  // namespace kx
