// The weekly airing schedule as shown: seven days of one week in Vietnam time, each with
// its titles, read from either form of the service's answer (the day-by-day calendar, or
// the older groups whose texts name their airing days).
#pragma once

#include "data/models/movie_card.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QJsonValue;

namespace kx {

// One title on one day.
struct ScheduleShow {
    MovieCard movie;
    std::optional<QString> airTime;  // "HH:MM" exactly, else none
    bool aired = false;
    bool has4k = false;
    QString episodeTitle;
    std::optional<bool> following;  // none when the answer does not say

    static ScheduleShow fromJson(const QJsonValue& value);
    bool operator==(const ScheduleShow&) const = default;
};

struct ScheduleDay {
    QDateTime date;  // midnight UTC of a Vietnam calendar day
    bool isToday = false;
    QList<ScheduleShow> shows;  // in the service's order

    bool operator==(const ScheduleDay&) const = default;
};

struct ScheduleWeek {
    int offset = 0;  // weeks from the current one
    QList<ScheduleDay> days;  // exactly seven, Monday first
    QDateTime today;  // midnight UTC of today's Vietnam date
    QList<MovieCard> unscheduled;  // titles with no known airing day
    bool detailed = false;  // read from the day-by-day calendar

    QDateTime from() const { return days.isEmpty() ? QDateTime() : days.first().date; }
    QDateTime to() const { return days.isEmpty() ? QDateTime() : days.last().date; }

    // `now` places the older form, which always describes the current week whatever
    // offset was asked.
    static ScheduleWeek fromJson(const QJsonValue& answer, int requestedOffset, const QDateTime& now);
    bool operator==(const ScheduleWeek&) const = default;
};

// A calendar day "YYYY-MM-DD" as midnight UTC; a day or month out of range rolls over
// ("2025-02-30" is 2 March); none for any other text.
std::optional<QDateTime> parseScheduleDate(const QString& text);

}  // namespace kx
