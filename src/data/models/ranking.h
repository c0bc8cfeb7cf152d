// The ranking answer: title cards with their place, view count and movement over a period.
#pragma once

#include "data/models/movie_card.h"

#include <QDebug>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// In this order.
enum class RankingRange { day, week, month };

// "day", "week", "month": the "range" query value and the answer's "range".
QString rankingRangeServiceValue(RankingRange range);
// "Ngày", "Tuần", "Tháng".
QString rankingRangeLabel(RankingRange range);
// The range whose service value is the given text; `week` for any other value.
RankingRange rankingRangeFromApi(const QJsonValue& value);
// "RankingRange.week", for logs and test output.
QString toString(RankingRange range);
QDebug operator<<(QDebug debug, RankingRange range);

struct RankedMovie {
    qint64 rank = 0;
    qint64 viewCount = 0;
    MovieCard movie;  // read from the same object
    std::optional<qint64> rankChange;  // a JSON number cut toward zero, else none
    bool isNew = false;  // only the JSON literal true

    // `position` (counted from 1) stands in for a missing "rank".
    static RankedMovie fromJson(const QJsonValue& value, qint64 position);
    bool operator==(const RankedMovie&) const = default;
};

struct Ranking {
    QList<RankedMovie> items;

    static Ranking fromJson(const QJsonValue& value);
    bool operator==(const Ranking&) const = default;
};

}  // namespace kx
