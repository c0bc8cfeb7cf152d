// The schedule's Vietnam clock, the week read from either answer form, the favourites
// filter and the reminder keys.
#include "../catalog/json_text.h"
#include "data/models/schedule.h"
#include "features/schedule/schedule_logic.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimeZone>

#include <ctime>

namespace {

// Checks the schedule's rules with fixed moments in place of the real clock. Days are reckoned on
// Vietnam's calendar and carried as UTC midnights, which this helper builds for the expected
// values. The week tests start from one sample answer holding both the calendar form and the
// legacy form, break it in one place per case, and see which form is read. The reminder tests
// follow keys from selection through storing and reading back, where order decides which keys
// survive.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}

// Sets the process's time zone for one test.
class LocalZone {
public:
    explicit LocalZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; changing the variable alone may leave the former zone
        // in use.
        tzset();
    }
    ~LocalZone() {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // qgetenv gives an empty array both for an unset variable and for one set to empty text, so
    // this flag is needed to restore the right one.
    bool m_had;
    QByteArray m_old;
};

TEST(ScheduleClock, SundayNightUtcIsMondayMorningInVietnamWhateverTheLocalZone) {
    // One zone behind UTC, one ahead of Vietnam and UTC itself, so a slip into local time would
    // show on either side.
    for (const QByteArray zone : {"America/Los_Angeles", "Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(zone.toStdString());
        // Lives for one pass of the loop, so the former zone is back before the next one is set.
        LocalZone local(zone);
        // Vietnam is seven hours ahead of UTC: 23:30 on Sunday 2 March is 06:30 on Monday 3 March
        // there.
        const QDateTime sundayNight = utc(2025, 3, 2, 23, 30);  // a Sunday
        const QDateTime vn = kx::vietnamTime(sundayNight);
        EXPECT_EQ(vn.date(), QDate(2025, 3, 3));
        EXPECT_EQ(vn.time(), QTime(6, 30));
        // The index counts from Monday as 0 to Sunday as 6.
        EXPECT_EQ(kx::todayIndex(sundayNight), 0);
        const QList<QDateTime> dates = kx::weekDates(sundayNight);
        ASSERT_EQ(dates.size(), 7);
        // Each date is midnight UTC bearing the Vietnam calendar day, not the instant that day
        // begins in Vietnam, which would be 17:00 UTC the day before.
        EXPECT_EQ(dates.first(), utc(2025, 3, 3));
        EXPECT_EQ(dates.last(), utc(2025, 3, 9));
        // The same moment read in the local zone still names the Vietnam Monday.
        EXPECT_EQ(kx::weekDates(sundayNight.toLocalTime()).first(), utc(2025, 3, 3));
        EXPECT_EQ(kx::todayIndex(utc(2025, 3, 2, 16, 59)), 6);  // 23:59 Sunday in Vietnam
    }
    // 31 December 2024 is a Tuesday, so its week starts on Monday the 30th.
    EXPECT_EQ(kx::weekDates(utc(2024, 12, 31, 12)).first(), utc(2024, 12, 30));  // across the year
}

TEST(ScheduleClock, DayMonthIsPaddedToTwoDigits) {
    EXPECT_EQ(kx::formatDayMonth(utc(2025, 3, 5)), "05/03");
    EXPECT_EQ(kx::formatDayMonth(utc(2025, 12, 25)), "25/12");
}

// A calendar of seven days from 3 March 2025, with `change` applied to the entries.
QJsonObject calendarAnswer(const std::function<void(QJsonArray&)>& change = {}) {
    QJsonArray calendar;
    for (int i = 0; i < 7; ++i) {
        QJsonArray items;
        // Ids run from m0 to m6, one per day, so an id tells which day a show came from. The
        // second item has no id and must be dropped when read.
        items.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)}, {"alias", "a"}, {"title", "T"}});
        items.append(QJsonObject{{"title", "no id"}});
        calendar.append(QJsonObject{{"date", QDate(2025, 3, 3).addDays(i).toString(Qt::ISODate)},
                                    {"isToday", i == 2 ? QJsonValue("true") : QJsonValue(false)},
                                    {"items", items}});
    }
    // Runs on the finished list, so a case can spoil a single entry and leave the others good.
    if (change)
        change(calendar);
    // The legacy list sits beside the calendar with ids of its own: Monday shows m0 if the
    // calendar was read and L if the legacy form was. The entry with a blank schedule is the
    // unscheduled one.
    return QJsonObject{{"calendar", calendar},
                       {"days", QJsonArray{QJsonObject{{"schedule", "Thứ 2"}, {"items", QJsonArray{QJsonObject{{"id", "L"}}}}},
                                           QJsonObject{{"schedule", ""}, {"items", QJsonArray{QJsonObject{{"id", "U"}}}}}}}};
}

struct WeekCase {
    const char* name;
    QJsonObject answer;
    // The offset the caller requested, which can differ from the one expected back.
    int asked;
    // Whether the calendar form is expected to be used, as opposed to the legacy one.
    bool detailed;
    // The expected offset: the answer's own if it gives one, otherwise the one asked for, and 0
    // for the legacy form.
    int offset;
    QDateTime firstDate;
};

class ScheduleWeekFromJson : public ::testing::TestWithParam<WeekCase> {};

// Now is Wednesday 12 March 2025 in Vietnam; the legacy form always gives that week.
const QDateTime scheduleTestNow = QDateTime(QDate(2025, 3, 12), QTime(3, 0), Qt::UTC);

TEST_P(ScheduleWeekFromJson, PicksTheFormAndOffset) {
    const WeekCase& c = GetParam();
    const kx::ScheduleWeek week = kx::ScheduleWeek::fromJson(c.answer, c.asked, scheduleTestNow);
    EXPECT_EQ(week.detailed, c.detailed);
    EXPECT_EQ(week.offset, c.offset);
    ASSERT_EQ(week.days.size(), 7);
    EXPECT_EQ(week.from(), c.firstDate);
    // Comes from the given moment whichever form is read: 03:00 UTC is 10:00 on the same day in
    // Vietnam.
    EXPECT_EQ(week.today, utc(2025, 3, 12));
    if (c.answer.isEmpty()) {  // nothing to read: an empty week
        EXPECT_TRUE(week.unscheduled.isEmpty());
        EXPECT_TRUE(week.days[0].shows.isEmpty());
        return;
    }
    // Unscheduled shows come from the legacy list even when the calendar supplies the days.
    EXPECT_EQ(week.unscheduled.size(), 1);
    EXPECT_EQ(week.unscheduled.value(0).id, "U");
    if (week.detailed) {
        // Here the flag comes from the answer, not the clock: the calendar covers 3 to 9 March
        // while now is the 12th.
        EXPECT_TRUE(week.days[2].isToday);  // lenient "true"
        EXPECT_FALSE(week.days[0].isToday);
        ASSERT_EQ(week.days[0].shows.size(), 1);  // the show without an id is dropped
        EXPECT_EQ(week.days[0].shows[0].movie.id, "m0");
    } else {
        EXPECT_TRUE(week.days[2].isToday);  // Wednesday by the clock
        ASSERT_EQ(week.days[0].shows.size(), 1);
        // Compares the whole show, so every field beyond the movie card must be at its default.
        EXPECT_EQ(week.days[0].shows[0], kx::ScheduleShow{kx::MovieCard::fromJson(QJsonObject{{"id", "L"}})});
    }
}

// The answer is taken by value, so the insert changes a copy and not the caller's object.
QJsonObject withWeek(QJsonObject answer, const QJsonValue& offset) {
    answer.insert("week", QJsonObject{{"offset", offset}});
    return answer;
}

// One bad entry rejects the whole calendar: a day short, a missing or unreadable date, or an entry
// that is no object each lead to the legacy week of 10 March. The offset then becomes 0 even where
// the answer or the caller said 3, because the legacy form always means the current week.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleWeekFromJson,
    ::testing::Values(
        WeekCase{"SevenGoodDays", withWeek(calendarAnswer(), 1), 1, true, 1, utc(2025, 3, 3)},
        WeekCase{"NoWeekKeepsTheAskedOffset", calendarAnswer(), -2, true, -2, utc(2025, 3, 3)},
        WeekCase{"OffsetAsText", withWeek(calendarAnswer(), "2"), 0, true, 2, utc(2025, 3, 3)},
        WeekCase{"SixDays", withWeek(calendarAnswer([](QJsonArray& c) { c.removeLast(); }), 1), 1, false, 0,
                 utc(2025, 3, 10)},
        WeekCase{"FifthDayWithoutDate",
                 withWeek(calendarAnswer([](QJsonArray& c) {
                              // toObject() returns a copy, so the edited day has to be written
                              // back into the array to count.
                              QJsonObject day = c[4].toObject();
                              day.remove("date");
                              c[4] = day;
                          }),
                          3),
                 3, false, 0, utc(2025, 3, 10)},
        WeekCase{"DateThatDoesNotParse",
                 calendarAnswer([](QJsonArray& c) {
                     QJsonObject day = c[1].toObject();
                     day.insert("date", "4 March");
                     c[1] = day;
                 }),
                 1, false, 0, utc(2025, 3, 10)},
        WeekCase{"AnEntryThatIsNotAMap", calendarAnswer([](QJsonArray& c) { c[3] = 5; }), 1, false, 0,
                 utc(2025, 3, 10)},
        WeekCase{"NotAMap", QJsonObject(), 4, false, 0, utc(2025, 3, 10)}),
    [](const ::testing::TestParamInfo<WeekCase>& info) { return std::string(info.param.name); });

TEST(ScheduleWeekDates, OutOfRangeDaysRollOver) {
    // February 2025 has 28 days, so the 30th lies two days past its end and becomes 2 March; in
    // the leap year below it is only one day past.
    EXPECT_EQ(kx::parseScheduleDate("2025-02-30"), utc(2025, 3, 2));
    EXPECT_EQ(kx::parseScheduleDate("2024-02-30"), utc(2024, 3, 1));  // leap year
    EXPECT_EQ(kx::parseScheduleDate("2025-13-01"), utc(2026, 1, 1));
    // Day 0 is the day before the first, here the last of February.
    EXPECT_EQ(kx::parseScheduleDate("2025-03-00"), utc(2025, 2, 28));
    EXPECT_EQ(kx::parseScheduleDate(""), std::nullopt);
    // The text must have the exact padded form, and nothing may follow the day.
    EXPECT_EQ(kx::parseScheduleDate("2025-3-4"), std::nullopt);
    EXPECT_EQ(kx::parseScheduleDate("2025-03-04T00:00:00Z"), std::nullopt);

    // A date that rolls over still counts as readable, so the answer keeps its calendar form and
    // does not fall back.
    const QJsonObject answer = calendarAnswer([](QJsonArray& c) {
        QJsonObject day = c[0].toObject();
        day.insert("date", "2025-02-30");
        c[0] = day;
    });
    const kx::ScheduleWeek week = kx::ScheduleWeek::fromJson(answer, 0, scheduleTestNow);
    ASSERT_TRUE(week.detailed);
    EXPECT_EQ(week.days[0].date, utc(2025, 3, 2));
}

TEST(ScheduleShowJson, AirTimeAndFollowingTakeOnlyTheirExactShapes) {
    const auto show = [](const QByteArray& text) { return kx::ScheduleShow::fromJson(kxtest::object(text)); };
    EXPECT_EQ(show(R"({"airTime":"09:05"})").airTime, "09:05");
    EXPECT_EQ(show(R"({"airTime":"9:05"})").airTime, std::nullopt);
    EXPECT_EQ(show(R"({"airTime":"09:05:00"})").airTime, std::nullopt);
    EXPECT_EQ(show(R"({"airTime":905})").airTime, std::nullopt);
    // Only a real JSON boolean is accepted. Anything else leaves the value unset, which is kept
    // apart from an explicit false.
    EXPECT_EQ(show(R"({"following":"true"})").following, std::nullopt);
    EXPECT_EQ(show(R"({"following":1})").following, std::nullopt);
    EXPECT_EQ(show(R"({"following":false})").following, false);
    EXPECT_EQ(show(R"({})").following, std::nullopt);

    // Unlike following, aired is read leniently: the text "1" counts as true.
    const kx::ScheduleShow full =
        show(R"({"id":"m1","title":"Phim","aired":"1","has4k":true,"episode":{"title":"Tập 5"}})");
    EXPECT_EQ(full.movie.id, "m1");
    EXPECT_TRUE(full.aired);
    EXPECT_TRUE(full.has4k);
    EXPECT_EQ(full.episodeTitle, "Tập 5");
    // An episode that is not an object gives an empty title, and its text is not taken for one.
    EXPECT_EQ(show(R"({"episode":"Tập 5"})").episodeTitle, "");
}

TEST(ScheduleFilter, OnlyMoviesKeepsDaysAndFiltersShowsAndUnscheduled) {
    const kx::ScheduleWeek week = kx::ScheduleWeek::fromJson(withWeek(calendarAnswer(), 1), 1, scheduleTestNow);
    // m1 airs on the second day and U is the unscheduled show, so one id tests each list.
    const kx::ScheduleWeek mine = kx::onlyMovies(week, {"m1", "U"});
    ASSERT_EQ(mine.days.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(mine.days[i].date, week.days[i].date);
        EXPECT_EQ(mine.days[i].isToday, week.days[i].isToday);
        // Days left without shows stay in the week, so positions still match the weekdays.
        EXPECT_EQ(mine.days[i].shows.size(), i == 1 ? 1 : 0);
    }
    EXPECT_EQ(mine.unscheduled.size(), 1);
    EXPECT_EQ(mine.offset, 1);
    EXPECT_TRUE(mine.detailed);
    EXPECT_EQ(mine.today, week.today);
    // An empty set of ids keeps nothing; it does not mean that no filter applies.
    EXPECT_TRUE(kx::onlyMovies(week, {}).unscheduled.isEmpty());
}

kx::ScheduleReminder scheduleReminder(const QString& id, const QString& key, bool today, bool tomorrow) {
    kx::ScheduleReminder reminder;
    reminder.card.id = id;
    reminder.remindKey = key;
    reminder.airsToday = today;
    reminder.airsTomorrow = tomorrow;
    return reminder;
}

QStringList reminderIds(const QList<kx::ScheduleReminder>& reminders) {
    QStringList ids;
    for (const kx::ScheduleReminder& reminder : reminders)
        ids.append(reminder.card.id);
    return ids;
}

TEST(ScheduleReminders, OnePerKeyForTodayOrTomorrowSkippingSeenKeys) {
    kx::ScheduleMine mine;
    // Both share a key, so the first in the list wins and the second is skipped.
    mine.items = {scheduleReminder("a", "k1", true, false), scheduleReminder("b", "k1", true, false)};
    EXPECT_EQ(reminderIds(kx::freshReminders(mine, {})), QStringList({"a"}));

    // One airing in three days does not take the key from one airing tomorrow.
    mine.items = {scheduleReminder("far", "k2", false, false), scheduleReminder("near", "k2", false, true)};
    EXPECT_EQ(reminderIds(kx::freshReminders(mine, {})), QStringList({"near"}));

    // An empty key is passed over even though that show airs both today and tomorrow.
    mine.items = {scheduleReminder("seen", "k3", true, false), scheduleReminder("nokey", "", true, true),
                  scheduleReminder("new", "k4", false, true)};
    EXPECT_EQ(reminderIds(kx::freshReminders(mine, {"k3"})), QStringList({"new"}));
}

TEST(ScheduleReminders, SeenKeysReadLenientlyAndKeepTheLast300) {
    EXPECT_EQ(kx::decodeSeenKeys(std::nullopt), QStringList());
    EXPECT_EQ(kx::decodeSeenKeys(QString()), QStringList());
    // Entries that are not text are skipped one by one, without giving up the rest of the list.
    EXPECT_EQ(kx::decodeSeenKeys(R"(["a",1,null,"b"])"), QStringList({"a", "b"}));
    EXPECT_EQ(kx::decodeSeenKeys(R"({"a":1})"), QStringList());
    EXPECT_EQ(kx::decodeSeenKeys("not json"), QStringList());

    QStringList keys;
    for (int i = 0; i < 310; ++i)
        keys.append(QStringLiteral("k%1").arg(i));
    kx::ScheduleMine mine;
    mine.items = {scheduleReminder("x", "fresh1", true, false), scheduleReminder("y", "fresh2", false, true)};
    // Encoding does the cutting, so 310 keys are already down to 300 when read back.
    QStringList seen = kx::decodeSeenKeys(kx::encodeSeenKeys(keys));
    EXPECT_EQ(seen.size(), 300);  // already cut when stored
    // Starts again from the uncut list, so that the cut below works on 310 old keys and 2 new
    // ones.
    seen = keys;
    // The reminders are picked once, before the first key is appended, so adding to the list does
    // not alter the choice. New keys must go at the end, since the cut takes from the front.
    for (const kx::ScheduleReminder& reminder : kx::freshReminders(mine, seen))
        seen.append(reminder.remindKey);
    const QStringList stored = kx::decodeSeenKeys(kx::encodeSeenKeys(seen));
    ASSERT_EQ(stored.size(), 300);
    // 312 keys less the 300 kept drops the oldest twelve, k0 to k11.
    EXPECT_EQ(stored.first(), "k12");
    EXPECT_EQ(stored.last(), "fresh2");
    EXPECT_EQ(kx::encodeSeenKeys({"a", "b"}), R"(["a","b"])");
}

}  // namespace
