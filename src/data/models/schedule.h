// The airing schedule: the weekly schedule, whose groups name their airing days in free
// text ("Thứ 2, Thứ 5", "CN"), and the signed-in user's schedule reminders.
#pragma once

#include "data/models/movie_card.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace kx {

// Day numbers of the Vietnamese week: 2 = Monday ("Thứ 2") to 7 = Saturday, 1 = Sunday.
// The ascending, distinct day numbers that a day text names; only its first 100
// characters (after folding) are looked at.
QList<int> parseScheduleDays(const QString& text);

struct ScheduleGroup {
    QString schedule;  // free text naming the airing days
    QList<MovieCard> items;

    static ScheduleGroup fromJson(const QJsonValue& value);
    bool operator==(const ScheduleGroup&) const = default;
};

// One day of the derived week.
struct ScheduleWeekday {
    QList<MovieCard> items;
    bool operator==(const ScheduleWeekday&) const = default;
};

// The seven days, Monday to Sunday (day numbers 2, 3, 4, 5, 6, 7, 1), each with the
// cards of every group naming it, a title listed once per day.
QList<ScheduleWeekday> normalizeSchedule(const QList<ScheduleGroup>& groups);

struct Schedule {
    QList<ScheduleGroup> groups;  // the answer's "days"

    static Schedule fromJson(const QJsonValue& value);
    QList<ScheduleWeekday> week() const { return normalizeSchedule(groups); }
    // The cards of every group whose text names no day, in order (repeats kept).
    QList<MovieCard> unscheduled() const;

    bool operator==(const Schedule&) const = default;
};

struct ScheduleReminder {
    MovieCard card;  // read from the same object
    bool airsToday = false;
    bool airsTomorrow = false;
    QString remindKey;  // names one airing, so its reminder is shown once

    static ScheduleReminder fromJson(const QJsonValue& value);
    bool operator==(const ScheduleReminder&) const = default;
};

// The signed-in user's schedule reminders.
struct ScheduleMine {
    bool enabled = false;
    QList<ScheduleReminder> items;

    static ScheduleMine fromJson(const QJsonValue& value);
    bool operator==(const ScheduleMine&) const = default;
};

}  // namespace kx
