#include "data/models/favorite.h"

#include "data/models/json_numbers.h"

namespace kx {

using namespace account_json;

std::optional<FavoriteWatching> FavoriteWatching::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return FavoriteWatching{jStr(o.value(QLatin1String("title"))), strictBool(o.value(QLatin1String("completed")))};
}

FavoriteItem FavoriteItem::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    FavoriteItem item;
    item.movie = MovieRef::fromJson(o);
    item.addedAt = jDate(o.value(QLatin1String("addedAt")));
    item.newEpisodes = json::truncatedNumber(o.value(QLatin1String("newEpisodes")));
    item.watchingEpisode = FavoriteWatching::fromJson(o.value(QLatin1String("watchingEpisode")));
    item.hasNewEpisodesKey = o.contains(QLatin1String("newEpisodes"));
    return item;
}

}  // namespace kx
