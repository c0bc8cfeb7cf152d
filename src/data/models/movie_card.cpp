/*
 * Holds the movie card's JSON form in both directions, along with the codes, labels and debug
 * names of a movie's status. fromJson keeps the status as the number sent, and movieStatusFromCode
 * turns such a number into a status separately. toJson writes the same keys that fromJson reads,
 * with the update time as UTC text, so a key changed in one must be changed in the other.
 */
#include "data/models/movie_card.h"

#include "data/models/catalog_json.h"
#include "data/models/json_fields.h"


namespace kx {

using namespace catalog_json;

// movieStatusFromCode searches through these numbers, so they must stay distinct; with two alike,
// the later status could not be found.
int movieStatusCode(MovieStatus status) {
    switch (status) {
    case MovieStatus::airing: return 0;
    case MovieStatus::upcoming: return 1;
    case MovieStatus::completed: return 2;
    }
    // Reached only by a value outside the enumerators, which then gets the code of airing.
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

// The reverse of movieStatusCode, found by trying each status: 2 gives completed, 7 gives none. A
// new status must be added to the list in the loop as well, or its code gives none.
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

// noquote keeps the quotation marks off the name, and the saver restores the stream's settings on
// return so that the caller's later output is not affected.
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
    // Stored as a number and not as a MovieStatus, so a code without a status is still there for
    // toJson to write.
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
    return json::listOf<MovieCard>(value);
}

// An absent status, episode count or update time is written as null, so its key is still present
// in the object.
OrderedJsonObject MovieCard::toJson() const {
    OrderedJsonObject o;
    o.insert(QLatin1String("id"), id)
        .insert(QLatin1String("alias"), alias)
        .insert(QLatin1String("title"), title)
        .insert(QLatin1String("titleEn"), titleEn)
        .insert(QLatin1String("titleCn"), titleCn)
        .insert(QLatin1String("poster"), poster)
        .insert(QLatin1String("year"), year)
        .insert(QLatin1String("status"), json::orNull(statusCode))
        .insert(QLatin1String("type"), type)
        .insertReal(QLatin1String("score"), score)
        .insert(QLatin1String("views"), views)
        .insert(QLatin1String("totalEpisodes"), totalEpisodes)
        .insert(QLatin1String("episodeCount"), json::orNull(episodeCount))
        .insert(QLatin1String("episodeText"), episodeText)
        .insert(QLatin1String("hot"), hot)
        .insert(QLatin1String("schedule"), schedule)
        .insert(QLatin1String("country"), country)
        .insert(QLatin1String("updatedAt"), updatedAt ? QJsonValue(isoUtcText(*updatedAt)) : QJsonValue(QJsonValue::Null));
    return o;
}

// The "Z" is a quoted literal that toString copies as it is, so the time must be converted to UTC
// first. 10:00 at +07:00 ends in "T03:00:00.000Z". parseIsoDateTime accepts this form,
// milliseconds included.
QString isoUtcText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

}  // namespace kx
