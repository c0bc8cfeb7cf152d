// The signed-in user's watch history, one page at a time.
#pragma once

#include "data/models/account_json.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// The episode last watched.
struct HistoryEpisode {
    QString id;
    QString title;
    QString alias;
    QString thumb;  // image address

    static HistoryEpisode fromJson(const QJsonValue& value);
    bool operator==(const HistoryEpisode&) const = default;
};

struct HistoryItem {
    MovieRef movie;
    HistoryEpisode episode;
    qint64 positionSec = 0;
    qint64 durationSec = 0;
    bool completed = false;  // only a JSON boolean counts
    std::optional<QDateTime> watchedAt;
    std::optional<QString> deviceName;  // trimmed; a name of spaces becomes the empty text
    std::optional<QString> deviceType;
    bool isThisDevice = false;  // only a JSON boolean counts

    static HistoryItem fromJson(const QJsonValue& value);
    // How far the episode was watched, 0 to 1; 0 without a duration.
    double fraction() const;

    bool operator==(const HistoryItem&) const = default;
};

struct HistoryPage {
    qint64 limit = 20;
    QList<HistoryItem> items;

    static HistoryPage fromJson(const QJsonValue& value);
    bool operator==(const HistoryPage&) const = default;
};

}  // namespace kx
