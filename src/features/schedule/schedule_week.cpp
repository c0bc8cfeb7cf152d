/*
 * Reads the service's answer into a week of seven days, whichever of its two forms it came in. The
 * day-by-day calendar is tried first and used only if it is complete; otherwise the older groups
 * are laid over the dates of the current week. Both paths share the undated titles and a today
 * taken from the given clock. The detailed flag records which path was taken, and the badge logic
 * depends on it.
 */
#include "features/schedule/schedule_week.h"

#include "data/models/catalog_json.h"
#include "data/models/schedule.h"
#include "features/schedule/schedule_logic.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace kx {

using namespace catalog_json;

namespace {

constexpr int scheduleWeekLength = 7;

ScheduleShow legacyScheduleShow(const MovieCard& card) {
    ScheduleShow show;
    show.movie = card;
    return show;
}

}  // namespace

std::optional<QDateTime> parseScheduleDate(const QString& text) {
    // Qt refuses an out-of-range day where the service's dates roll over: read the numbers
    // and count from the first of the year.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Months are added while the day is still the 1st, so they cannot be clamped to a shorter
    // month. For "2025-02-30", 1 January plus 1 month is 1 February, and 29 more days give 2
    // March. Month 13 leads into January of the next year.
    const QDate date = QDate(match.captured(1).toInt(), 1, 1)
                           .addMonths(match.captured(2).toInt() - 1)
                           .addDays(match.captured(3).toInt() - 1);
    // QDate has no year 0, so "0000-01-01" matches the pattern but ends here.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

ScheduleShow ScheduleShow::fromJson(const QJsonValue& value) {
    static const QRegularExpression timeOfDay(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
    const QJsonObject o = jMap(value);
    ScheduleShow show;
    show.movie = MovieCard::fromJson(o);
    const QJsonValue airTime = o.value(QLatin1String("airTime"));
    // Text of another shape, such as "7:30" or "07:30:00", leaves the time unset.
    if (airTime.isString() && timeOfDay.match(airTime.toString()).hasMatch())
        show.airTime = airTime.toString();
    show.aired = jBool(o.value(QLatin1String("aired")));
    show.has4k = jBool(o.value(QLatin1String("has4k")));
    show.episodeTitle = jStr(jMap(o.value(QLatin1String("episode"))).value(QLatin1String("title")));
    const QJsonValue following = o.value(QLatin1String("following"));
    // Only a real boolean is taken, so that an absent answer stays distinct from "not following".
    if (following.isBool())
        show.following = following.toBool();
    return show;
}

ScheduleWeek ScheduleWeek::fromJson(const QJsonValue& answer, int requestedOffset, const QDateTime& now) {
    const QJsonObject o = jMap(answer);
    const Schedule legacy = Schedule::fromJson(o);
    ScheduleWeek week;
    week.today = weekDates(now).at(todayIndex(now));
    week.unscheduled = legacy.unscheduled();

    const QList<QJsonObject> calendar = jMapList(o.value(QLatin1String("calendar")));
    if (calendar.size() == scheduleWeekLength) {
        QList<ScheduleDay> days;
        for (const QJsonObject& entry : calendar) {
            const std::optional<QDateTime> date = parseScheduleDate(jStr(entry.value(QLatin1String("date"))));
            // One unreadable date ends the loop with fewer than seven days, so the size check
            // below rejects the whole calendar and no half-filled week gets out.
            if (!date)
                break;
            ScheduleDay day;
            day.date = *date;
            day.isToday = jBool(entry.value(QLatin1String("isToday")));
            for (const QJsonObject& item : jMapList(entry.value(QLatin1String("items")))) {
                ScheduleShow show = ScheduleShow::fromJson(item);
                // A title without an id is left out, while its day stays.
                if (!show.movie.id.isEmpty())
                    day.shows.append(std::move(show));
            }
            days.append(std::move(day));
        }
        if (days.size() == scheduleWeekLength) {
            // The offset the service reports wins; the requested one is used when the answer gives
            // none.
            week.offset = int(jInt(jMap(o.value(QLatin1String("week"))).value(QLatin1String("offset")), requestedOffset));
            week.days = std::move(days);
            week.detailed = true;
            return week;
        }
    }

    const QList<QDateTime> dates = weekDates(now);
    const int today = todayIndex(now);
    const QList<ScheduleWeekday> legacyDays = legacy.week();
    // Pairs each older group with the date at the same index, so legacy.week() must hold seven
    // entries, Monday first. The dates and the today index come from the same `now` and so agree
    // with week.today.
    for (int i = 0; i < scheduleWeekLength; ++i) {
        ScheduleDay day;
        day.date = dates.at(i);
        day.isToday = i == today;
        for (const MovieCard& card : legacyDays.at(i).items)
            day.shows.append(legacyScheduleShow(card));
        week.days.append(std::move(day));
    }
    week.offset = 0;
    week.detailed = false;
    return week;
}

}  // namespace kx
