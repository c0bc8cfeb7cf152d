#include "data/models/movie_card.h"

#include "data/models/catalog_json.h"


namespace kx {

using namespace catalog_json;

int movieStatusCode(MovieStatus status) {
    switch (status) {
    case MovieStatus::airing: return 0;
    case MovieStatus::upcoming: return 1;
    case MovieStatus::completed: return 2;
    }
    return 0;
}

QString movieStatusLabel(MovieStatus status) {
    switch (status) {
    case MovieStatus::airing: return QStringLiteral("Đang chiếu");
    case MovieStatus::upcoming: return QStringLiteral("Sắp chiếu");
    case MovieStatus::completed: return QStringLiteral("Hoàn thành");
    }
    return {};
}

std::optional<MovieStatus> movieStatusFromCode(std::optional<qint64> code) {
    if (!code)
        return std::nullopt;
    for (MovieStatus status : {MovieStatus::airing, MovieStatus::upcoming, MovieStatus::completed}) {
        if (movieStatusCode(status) == *code)
            return status;
    }
    return std::nullopt;
}

QString toString(MovieStatus status) {
    switch (status) {
    case MovieStatus::airing: return QStringLiteral("MovieStatus.airing");
    case MovieStatus::upcoming: return QStringLiteral("MovieStatus.upcoming");
    case MovieStatus::completed: return QStringLiteral("MovieStatus.completed");
    }
    return {};
}

QDebug operator<<(QDebug debug, MovieStatus status) {
    QDebugStateSaver saver(debug);
    debug.noquote() << toString(status);
    return debug;
}

MovieCard MovieCard::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    MovieCard card;
    card.id = jStr(o.value(QLatin1String("id")));
    card.alias = jStr(o.value(QLatin1String("alias")));
    card.title = jStr(o.value(QLatin1String("title")));
    card.titleEn = jStr(o.value(QLatin1String("titleEn")));
    card.titleCn = jStr(o.value(QLatin1String("titleCn")));
    card.poster = jStr(o.value(QLatin1String("poster")));
    card.year = jStr(o.value(QLatin1String("year")));
    card.statusCode = jIntOrNull(o.value(QLatin1String("status")));
    card.type = jInt(o.value(QLatin1String("type")));
    card.score = jDouble(o.value(QLatin1String("score")));
    card.views = jInt(o.value(QLatin1String("views")));
    card.totalEpisodes = jStr(o.value(QLatin1String("totalEpisodes")));
    card.episodeCount = jIntOrNull(o.value(QLatin1String("episodeCount")));
    card.episodeText = jStr(o.value(QLatin1String("episodeText")));
    card.hot = jBool(o.value(QLatin1String("hot")));
    card.schedule = jStr(o.value(QLatin1String("schedule")));
    card.country = jStr(o.value(QLatin1String("country")));
    card.updatedAt = jDate(o.value(QLatin1String("updatedAt")));
    return card;
}

QList<MovieCard> MovieCard::listFrom(const QJsonValue& value) {
    return jMapListOf<MovieCard>(value);
}

namespace {
QJsonValue orNull(const std::optional<qint64>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
}  // namespace

QJsonObject MovieCard::toJson() const {
    // QJsonObject writes its keys sorted by name; readers look keys up by name only.
    QJsonObject o;
    o.insert(QLatin1String("id"), id);
    o.insert(QLatin1String("alias"), alias);
    o.insert(QLatin1String("title"), title);
    o.insert(QLatin1String("titleEn"), titleEn);
    o.insert(QLatin1String("titleCn"), titleCn);
    o.insert(QLatin1String("poster"), poster);
    o.insert(QLatin1String("year"), year);
    o.insert(QLatin1String("status"), orNull(statusCode));
    o.insert(QLatin1String("type"), type);
    o.insert(QLatin1String("score"), score);
    o.insert(QLatin1String("views"), views);
    o.insert(QLatin1String("totalEpisodes"), totalEpisodes);
    o.insert(QLatin1String("episodeCount"), orNull(episodeCount));
    o.insert(QLatin1String("episodeText"), episodeText);
    o.insert(QLatin1String("hot"), hot);
    o.insert(QLatin1String("schedule"), schedule);
    o.insert(QLatin1String("country"), country);
    o.insert(QLatin1String("updatedAt"), updatedAt ? QJsonValue(isoUtcText(*updatedAt)) : QJsonValue(QJsonValue::Null));
    return o;
}

QString isoUtcText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

}  // namespace kx
