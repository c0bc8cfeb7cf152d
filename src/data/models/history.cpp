/*
 * Reads a page of watch history from JSON and works out how far an episode was watched. The page
 * reader hands each object of its list to the item reader, which takes the movie and the episode
 * from their own nested members.
 */
#include "data/models/history.h"

#include "data/models/account_json_strict.h"

#include <algorithm>

namespace kx {

using namespace account_json;

HistoryEpisode HistoryEpisode::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    return HistoryEpisode{jStr(o.value(QLatin1String("id"))), jStr(o.value(QLatin1String("title"))),
                          jStr(o.value(QLatin1String("alias"))), jStr(o.value(QLatin1String("thumb")))};
}

HistoryItem HistoryItem::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    HistoryItem item;
    item.movie = MovieRef::fromJson(o.value(QLatin1String("movie")));
    item.episode = HistoryEpisode::fromJson(o.value(QLatin1String("episode")));
    item.positionSec = jInt(o.value(QLatin1String("positionSec")));
    item.durationSec = jInt(o.value(QLatin1String("durationSec")));
    item.completed = jFlag(o.value(QLatin1String("completed")));
    item.watchedAt = jDate(o.value(QLatin1String("watchedAt")));
    if (const auto name = jStrOrNull(o.value(QLatin1String("deviceName"))))
        item.deviceName = name->trimmed();
    item.deviceType = jStrOrNull(o.value(QLatin1String("deviceType")));
    item.isThisDevice = jFlag(o.value(QLatin1String("isThisDevice")));
    return item;
}

double HistoryItem::fraction() const {
    // Keeps a zero or negative duration out of the division below.
    if (durationSec < 1)
        return 0;
    // Both are made real first, as integer division would drop the fraction: 300 of 1200 gives
    // 0.25. A position past the end, 1300 of 1200, gives 1, and a negative one gives 0.
    return std::clamp(double(positionSec) / double(durationSec), 0.0, 1.0);
}

HistoryPage HistoryPage::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    HistoryPage page;
    page.limit = jInt(o.value(QLatin1String("limit")), 20);
    for (const QJsonObject& object : jList(o.value(QLatin1String("items"))))
        page.items.append(HistoryItem::fromJson(object));
    return page;
}

}  // namespace kx
