// The ranking answer, the weekly schedule with its day texts, and schedule reminders.
#include "data/models/ranking.h"
#include "data/models/schedule.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using kxtest::object;
using kx::RankingRange;

// Days are numbered 1 for Sunday and 2 to 7 for Monday to Saturday, and come back sorted without
// repeats. "T2-T4" names two days and is not filled in as a range. A number counts only as a day
// of its own: the 12 in "Tập 12", the clock time 21:00, "t35" and the out-of-range 8 give nothing,
// while a lone "5" does.
TEST(ScheduleDays, ParsesDayTexts) {
    const struct {
        QString text;
        QList<int> days;
    } cases[] = {
        {"Thứ 2, Thứ 5", {2, 5}},
        {"T2-T4", {2, 4}},
        {"Chủ nhật", {1}},
        {"CN", {1}},
        {"Thứ 7 & Chủ Nhật", {1, 7}},
        {"21:00", {}},
        {"Hàng ngày", {}},
        {"", {}},
        {"   ", {}},
        {"thứ 8", {}},
        {"Thứ 3, thứ 3, T3", {3}},
        {"Tập 12 lên sóng thứ 6", {6}},
        {"THỨ 4 21:00", {4}},
        {"chunhat", {1}},
        {"CNTT", {}},
        {"Thứ\u00a02", {2}},
        {"Chủ\u00a0nhật", {1}},
        {"5", {5}},
        {"t35", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::parseScheduleDays(c.text), c.days) << c.text.toStdString();
}

TEST(ScheduleDays, LooksAtTheFirstHundredCharactersOnly) {
    // The day text starts at character 141 here, past the limit; after 90 spaces it ends at
    // character 95, within it.
    const QString padding(140, QLatin1Char('x'));
    EXPECT_EQ(kx::parseScheduleDays(padding + QStringLiteral(" Thứ 2")), QList<int>{});
    EXPECT_EQ(kx::parseScheduleDays(QString(90, QLatin1Char(' ')) + QStringLiteral("Thứ 2")), QList<int>{2});
}

// The bare 7 is not an object and is dropped, which leaves four groups. "b" stands in two groups
// that share day 5, and the last two groups name no day.
kx::Schedule twoGroupSchedule() {
    return kx::Schedule::fromJson(object(R"({"days": [
        {"schedule": "Thứ 2, Thứ 5", "items": [{"id": "a", "title": "A"}, {"id": "b", "title": "B"}]},
        {"schedule": "T5, CN", "items": [{"id": "b", "title": "B"}, {"id": "c", "title": "C"}]},
        {"schedule": "Đang cập nhật", "items": [{"id": "d"}, {"id": "a"}]},
        {"schedule": "", "items": [{"id": "a"}]},
        7]})"));
}

QStringList ids(const QList<kx::MovieCard>& cards) {
    QStringList out;
    for (const auto& card : cards)
        out.append(card.id);
    return out;
}

// Slots 0 to 5 are days 2 to 7 and slot 6 is day 1. Slot 3 is day 5, where a, b and b, c merge to
// a, b, c in order of first appearance.
TEST(Schedule, WeekRunsMondayToSundayWithEachTitleOncePerDay) {
    const kx::Schedule schedule = twoGroupSchedule();
    ASSERT_EQ(schedule.groups.size(), 4);
    const QList<kx::ScheduleWeekday> week = schedule.week();
    ASSERT_EQ(week.size(), 7);
    const QList<QStringList> expected = {{"a", "b"}, {}, {}, {"a", "b", "c"}, {}, {}, {"b", "c"}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ids(week[i].items), expected[i]) << "day slot " << i;
}

// Repeats are kept here, unlike in week(): "a" is listed once for each group without days, even
// though it also has scheduled days.
TEST(Schedule, TitlesOfGroupsWithoutDaysAreUnscheduled) {
    EXPECT_EQ(ids(twoGroupSchedule().unscheduled()), (QStringList{"d", "a", "a"}));
    EXPECT_TRUE(kx::Schedule::fromJson(QJsonValue("x")).groups.isEmpty());
}

// Flags are read loosely: the text "true" and the number 1 both count as true. The card is read
// from the same object as the reminder fields, and the null entry is dropped.
TEST(ScheduleMine, ReadsRemindersFromTheSameObject) {
    const kx::ScheduleMine mine = kx::ScheduleMine::fromJson(object(R"({
        "enabled": "true", "today": {"weekday": 2, "date": "2025-03-03", "label": "Hôm nay"},
        "items": [{"id": "m1", "alias": "kiem-lai", "title": "Kiếm Lai", "days": [2, 5],
                   "airsToday": 1, "airsTomorrow": false, "remindKey": "m1:2025-03-03"}, null]})"));
    EXPECT_TRUE(mine.enabled);
    ASSERT_EQ(mine.items.size(), 1);
    EXPECT_EQ(mine.items[0].card.alias, "kiem-lai");
    EXPECT_TRUE(mine.items[0].airsToday);
    EXPECT_FALSE(mine.items[0].airsTomorrow);
    EXPECT_EQ(mine.items[0].remindKey, "m1:2025-03-03");
}

// Matching is case-sensitive, so "Day" falls back to week just as an unknown or missing value
// does.
TEST(RankingRange, ServiceValuesLabelsAndFallback) {
    EXPECT_EQ(kx::rankingRangeFromApi(QJsonValue("day")), RankingRange::day);
    EXPECT_EQ(kx::rankingRangeFromApi(QJsonValue("month")), RankingRange::month);
    for (const QJsonValue& other : {QJsonValue("year"), QJsonValue("Day"), QJsonValue(), QJsonValue(1)})
        EXPECT_EQ(kx::rankingRangeFromApi(other), RankingRange::week);
    EXPECT_EQ(kx::rankingRangeServiceValue(RankingRange::month), "month");
    EXPECT_EQ(kx::rankingRangeLabel(RankingRange::day), "Ngày");
    EXPECT_EQ(kx::rankingRangeLabel(RankingRange::week), "Tuần");
    EXPECT_EQ(kx::rankingRangeLabel(RankingRange::month), "Tháng");
    EXPECT_EQ(kx::toString(RankingRange::week), "RankingRange.week");
}

// The 4 is skipped without using up a position, so "c" ranks 3, and a rank given by the service
// wins over the position. rankChange must be a real number and is cut towards zero (2.7 gives 2,
// -1.5 gives -1); as text it is left unset.
TEST(Ranking, PositionCountsObjectsOnlyAndStandsInForRank) {
    const kx::Ranking ranking = kx::Ranking::fromJson(object(R"({"range": "day", "items": [
        {"id": "a", "viewCount": "900"}, 4, {"id": "b", "rank": 7, "rankChange": 2.7, "isNew": true},
        {"id": "c", "rankChange": "3", "isNew": "true"}, {"id": "d", "rankChange": -1.5}]})"));
    ASSERT_EQ(ranking.items.size(), 4);
    EXPECT_EQ(ranking.items[0].rank, 1);
    EXPECT_EQ(ranking.items[0].viewCount, 900);
    EXPECT_EQ(ranking.items[0].movie.id, "a");
    EXPECT_EQ(ranking.items[0].rankChange, std::nullopt);
    EXPECT_EQ(ranking.items[1].rank, 7);
    EXPECT_EQ(ranking.items[1].rankChange, 2);
    EXPECT_TRUE(ranking.items[1].isNew);
    EXPECT_EQ(ranking.items[2].rank, 3);
    EXPECT_EQ(ranking.items[2].rankChange, std::nullopt);
    EXPECT_FALSE(ranking.items[2].isNew);
    EXPECT_EQ(ranking.items[3].rankChange, -1);
}

}  // namespace
