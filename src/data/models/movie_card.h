// A title as a list item (`MovieCard`) and the title status (`MovieStatus`). Read leniently
// from the service's JSON; the catalogue cache stores cards through toJson.
#pragma once

#include "data/models/ordered_json.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// In this order; the service names each by its integer code.
enum class MovieStatus { airing, upcoming, completed };

// 0, 1 and 2.
int movieStatusCode(MovieStatus status);
// "Đang chiếu", "Sắp chiếu", "Hoàn thành".
QString movieStatusLabel(MovieStatus status);
// The status whose code is `code`; none for none and for any other integer.
std::optional<MovieStatus> movieStatusFromCode(std::optional<qint64> code);
// "MovieStatus.airing", for logs and test output.
QString toString(MovieStatus status);
QDebug operator<<(QDebug debug, MovieStatus status);

struct MovieCard {
    QString id;
    QString alias;
    QString title;
    QString titleEn;
    QString titleCn;
    QString poster;  // image address
    QString year;    // a number arrives as its text form
    std::optional<qint64> statusCode;
    qint64 type = 0;  // carried through the cache, never interpreted
    double score = 0;
    qint64 views = 0;
    QString totalEpisodes;  // free text: "12", "7/12", "Tập 3/24"
    std::optional<qint64> episodeCount;
    QString episodeText;
    bool hot = false;
    QString schedule;  // free text naming the airing days, kept as it came
    QString country;
    std::optional<QDateTime> updatedAt;

    // A value that is not an object gives a card of defaults.
    static MovieCard fromJson(const QJsonValue& value);
    // The objects of a list, in order; anything but a list gives an empty list.
    static QList<MovieCard> listFrom(const QJsonValue& value);
    // The eighteen keys of the card, in the order the cache stores them; fromJson of it
    // gives the same card (the update time as the same instant in UTC).
    OrderedJsonObject toJson() const;

    std::optional<MovieStatus> status() const { return movieStatusFromCode(statusCode); }

    bool operator==(const MovieCard&) const = default;
};

// The ISO-8601 form the cache writes: UTC, milliseconds and a trailing "Z".
QString isoUtcText(const QDateTime& time);

}  // namespace kx
