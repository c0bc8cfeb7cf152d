/*
 * Turns the period of a ranking into its query text, label and log text, and reads a ranking
 * answer into rows. The service text is the base of the rest: both reading a period back and
 * printing it go through it. Rows are built in answer order, and each is handed its place in the
 * list in case it carries no rank of its own.
 */
#include "data/models/ranking.h"

#include "data/models/catalog_json.h"
#include "data/models/json_numbers.h"

namespace kx {

using namespace catalog_json;

namespace {
constexpr RankingRange allRanges[] = {RankingRange::day, RankingRange::week, RankingRange::month};
}

QString rankingRangeServiceValue(RankingRange range) {
    switch (range) {
    case RankingRange::day: return QStringLiteral("day");
    case RankingRange::week: return QStringLiteral("week");
    case RankingRange::month: return QStringLiteral("month");
    }
    // Reached only by a value outside the enumerators, which then gives an empty text.
    return {};
}

QString rankingRangeLabel(RankingRange range) {
    switch (range) {
    case RankingRange::day: return QStringLiteral("Ngày");
    case RankingRange::week: return QStringLiteral("Tuần");
    case RankingRange::month: return QStringLiteral("Tháng");
    }
    return {};
}

RankingRange rankingRangeFromApi(const QJsonValue& value) {
    if (value.isString()) {
        for (RankingRange range : allRanges) {
            // Compares with the very text that is sent, so both directions stay in step. The match
            // is exact: "day" gives day, while "Day" falls through to week.
            if (rankingRangeServiceValue(range) == value.toString())
                return range;
        }
    }
    return RankingRange::week;
}

QString toString(RankingRange range) {
    return QStringLiteral("RankingRange.") + rankingRangeServiceValue(range);
}

QDebug operator<<(QDebug debug, RankingRange range) {
    QDebugStateSaver saver(debug);
    debug.noquote() << toString(range);
    return debug;
}

RankedMovie RankedMovie::fromJson(const QJsonValue& value, qint64 position) {
    const QJsonObject o = jMap(value);
    RankedMovie ranked;
    ranked.rank = jInt(o.value(QLatin1String("rank")), position);
    ranked.viewCount = jInt(o.value(QLatin1String("viewCount")));
    ranked.movie = MovieCard::fromJson(o);
    // A change of 2.9 is kept as 2 and -2.9 as -2; none stays distinct from 0, which means no
    // movement.
    ranked.rankChange = json::truncatedNumber(o.value(QLatin1String("rankChange")));
    const QJsonValue isNew = o.value(QLatin1String("isNew"));
    ranked.isNew = isNew.isBool() && isNew.toBool();
    return ranked;
}

Ranking Ranking::fromJson(const QJsonValue& value) {
    const QList<QJsonObject> objects = jMapList(jMap(value).value(QLatin1String("items")));
    Ranking ranking;
    ranking.items.reserve(objects.size());
    // Raised before each call, so the first row gets 1 and the third gets 3.
    qint64 position = 0;
    for (const QJsonObject& object : objects)
        ranking.items.append(RankedMovie::fromJson(object, ++position));
    return ranking;
}

}  // namespace kx
