/*
 * Builds the section's records from JSON, field by field, through the shared catalogue readers.
 * Small helpers hold the rules that several records share: which addresses are accepted, how an
 * episode gets its name, and when a text counts as absent. Lists drop entries that could not be
 * used, while single records are returned even when their fields are empty, so callers must check
 * the keys they need.
 */
#include "services/free_hd/free_hd_models.h"

#include "data/models/catalog_json.h"

namespace kx {

using catalog_json::jBool;
using catalog_json::jIntOrNull;
using catalog_json::jMap;
using catalog_json::jMapList;
using catalog_json::jStr;
using catalog_json::jStrList;

namespace {

// Trimmed, and only a secure address.
std::optional<QString> secureAddress(const QJsonValue& value) {
    const QString text = jStr(value).trimmed();
    if (!text.startsWith(QLatin1String("https://")))
        return std::nullopt;
    return text;
}

std::optional<QString> nonEmptyText(const QJsonValue& value) {
    QString text = jStr(value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Key as text; the name as text when not empty, else the key.
FreeHdEpisode episodeOf(const QJsonObject& object) {
    FreeHdEpisode episode;
    episode.key = jStr(object.value(QLatin1String("key")));
    episode.name = jStr(object.value(QLatin1String("name")));
    // An episode with key "5" and no name is shown as "5". With both missing, both stay empty;
    // listFrom drops such an episode, but FreeHdPlay keeps it as its `tap`.
    if (episode.name.isEmpty())
        episode.name = episode.key;
    return episode;
}

}  // namespace

QString apiValueOf(FreeHdCountry country) {
    switch (country) {
    case FreeHdCountry::china: return QStringLiteral("trung-quoc");
    case FreeHdCountry::japan: return QStringLiteral("nhat-ban");
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return {};
}

QString labelOf(FreeHdCountry country) {
    switch (country) {
    case FreeHdCountry::china: return QStringLiteral("Trung Quốc");
    case FreeHdCountry::japan: return QStringLiteral("Nhật Bản");
    }
    return {};
}

std::optional<FreeHdCountry> freeHdCountryFromApi(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    // Compares against apiValueOf, so reading and writing share one spelling. A new member must be
    // added to this list as well as to the switches, or its API value reads as none.
    for (const FreeHdCountry country : {FreeHdCountry::china, FreeHdCountry::japan}) {
        if (text == apiValueOf(country))
            return country;
    }
    return std::nullopt;
}

FreeHdCard FreeHdCard::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    FreeHdCard card;
    card.slug = jStr(o.value(QLatin1String("slug")));
    card.name = jStr(o.value(QLatin1String("name")));
    card.originName = jStr(o.value(QLatin1String("originName")));
    card.year = jIntOrNull(o.value(QLatin1String("year")));
    card.thumb = secureAddress(o.value(QLatin1String("thumb")));
    card.poster = secureAddress(o.value(QLatin1String("poster")));
    card.quality = jStr(o.value(QLatin1String("quality")));
    card.language = jStr(o.value(QLatin1String("language")));
    card.totalEpisodes = jIntOrNull(o.value(QLatin1String("totalEpisodes")));
    card.episodeCurrent = jStr(o.value(QLatin1String("episodeCurrent")));
    // An unknown country leaves only this field empty; the card itself is still returned.
    card.country = freeHdCountryFromApi(o.value(QLatin1String("country")));
    card.done = jBool(o.value(QLatin1String("done")));
    card.hasApp4k = jBool(o.value(QLatin1String("hasApp4k")));
    return card;
}

QList<FreeHdEpisode> FreeHdEpisode::listFrom(const QJsonValue& value) {
    const QList<QJsonObject> objects = jMapList(value);
    QList<FreeHdEpisode> episodes;
    episodes.reserve(objects.size());
    for (const QJsonObject& object : objects) {
        FreeHdEpisode episode = episodeOf(object);
        // Tested on the key, not the name: an entry with only a name is dropped, because the
        // fallback works from key to name and not back.
        if (!episode.key.isEmpty())
            episodes.append(std::move(episode));
    }
    return episodes;
}

FreeHdServer FreeHdServer::fromJson(const QJsonObject& object) {
    return {jStr(object.value(QLatin1String("name"))), FreeHdEpisode::listFrom(object.value(QLatin1String("episodes")))};
}

std::optional<FreeHdApp4k> FreeHdApp4k::fromJson(const QJsonValue& value) {
    const QString alias = jStr(jMap(value).value(QLatin1String("alias"))).trimmed();
    if (alias.isEmpty())
        return std::nullopt;
    return FreeHdApp4k{alias};
}

FreeHdDetail FreeHdDetail::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    FreeHdDetail detail;
    // The card's fields lie at the top level of the detail object, not in a nested one.
    detail.card = FreeHdCard::fromJson(o);
    detail.description = jStr(o.value(QLatin1String("description")));
    detail.genres = jStrList(o.value(QLatin1String("genres")));
    detail.countries = jStrList(o.value(QLatin1String("countries")));
    const QList<QJsonObject> servers = jMapList(o.value(QLatin1String("servers")));
    detail.servers.reserve(servers.size());
    // Servers are kept even when their name or episode list is empty; only the episodes inside
    // them are filtered.
    for (const QJsonObject& server : servers)
        detail.servers.append(FreeHdServer::fromJson(server));
    detail.episodes = FreeHdEpisode::listFrom(o.value(QLatin1String("episodes")));
    detail.episodesError = jBool(o.value(QLatin1String("episodesError")));
    detail.app4k = FreeHdApp4k::fromJson(o.value(QLatin1String("app4k")));
    return detail;
}

std::optional<FreeHdSource> FreeHdSource::fromJson(const QJsonObject& object) {
    const QJsonValue kind = object.value(QLatin1String("kind"));
    FreeHdSource source;
    // Comparing JSON values checks type and spelling together, so "M3U8" or a number matches
    // neither kind and the source is refused instead of falling back to the default kind.
    if (kind == QJsonValue(QStringLiteral("m3u8")))
        source.kind = FreeHdSourceKind::m3u8;
    else if (kind == QJsonValue(QStringLiteral("embed")))
        source.kind = FreeHdSourceKind::embed;
    else
        return std::nullopt;
    const std::optional<QString> url = secureAddress(object.value(QLatin1String("url")));
    if (!url)
        return std::nullopt;
    source.url = *url;
    source.server = jStr(object.value(QLatin1String("server")));
    return source;
}

FreeHdPlay FreeHdPlay::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    FreeHdPlay play;
    play.tap = episodeOf(jMap(o.value(QLatin1String("tap"))));
    play.prev = nonEmptyText(o.value(QLatin1String("prev")));
    play.next = nonEmptyText(o.value(QLatin1String("next")));
    for (const QJsonObject& object : jMapList(o.value(QLatin1String("sources")))) {
        // Refused sources are skipped and the rest keep their order, so the list may end up empty
        // even when the answer had entries.
        if (std::optional<FreeHdSource> source = FreeHdSource::fromJson(object))
            play.sources.append(std::move(*source));
    }
    play.app4k = FreeHdApp4k::fromJson(o.value(QLatin1String("app4k")));
    return play;
}

// Takes the limit before the page but writes the page first. Both are qint64, so swapped arguments
// still compile. With q " abc ", toQuery(12, 1) gives q=abc, page=1, limit=12. `desktop` is not
// sent: two queries differing only in it are separate keys with the same parameters.
QList<std::pair<QString, QString>> FreeHdQuery::toQuery(qint64 limit, qint64 page) const {
    QList<std::pair<QString, QString>> query;
    if (const QString text = q.trimmed(); !text.isEmpty())
        query.append({QStringLiteral("q"), text});
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("limit"), QString::number(limit)});
    return query;
}

}  // namespace kx
