// The signed-in user's favourite titles.
#pragma once

#include "data/models/account_json.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

// The episode of a favourite that the user is watching.
struct FavoriteWatching {
    QString title;
    bool completed = false;  // only a JSON boolean counts

    // None unless the value is an object.
    static std::optional<FavoriteWatching> fromJson(const QJsonValue& value);
    bool operator==(const FavoriteWatching&) const = default;
};

struct FavoriteItem {
    MovieRef movie;  // "id", "alias", "title" and "poster" at the top level
    std::optional<QDateTime> addedAt;
    std::optional<qint64> newEpisodes;  // a JSON number cut toward zero, else none
    std::optional<FavoriteWatching> watchingEpisode;
    bool hasNewEpisodesKey = false;  // the object has "newEpisodes" at all, even null

    static FavoriteItem fromJson(const QJsonValue& value);
    bool operator==(const FavoriteItem&) const = default;
};

}  // namespace kx
