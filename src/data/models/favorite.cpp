/*
 * Reads one favourite title from JSON, together with the episode being watched if there is one.
 */
#include "data/models/favorite.h"

#include "data/models/account_json_strict.h"

namespace kx {

using namespace account_json;

std::optional<FavoriteWatching> FavoriteWatching::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    return FavoriteWatching{jStr(o.value(QLatin1String("title"))), jFlag(o.value(QLatin1String("completed")))};
}

FavoriteItem FavoriteItem::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    FavoriteItem item;
    // The movie's fields lie beside "addedAt", not in a nested member, so the whole object is
    // passed on.
    item.movie = MovieRef::fromJson(o);
    item.addedAt = jDate(o.value(QLatin1String("addedAt")));
    item.newEpisodes = jNumInt(o.value(QLatin1String("newEpisodes")));
    item.watchingEpisode = FavoriteWatching::fromJson(o.value(QLatin1String("watchingEpisode")));
    // newEpisodes is none both for a missing key and for null; this flag tells them apart.
    item.hasNewEpisodesKey = o.contains(QLatin1String("newEpisodes"));
    return item;
}

}  // namespace kx
