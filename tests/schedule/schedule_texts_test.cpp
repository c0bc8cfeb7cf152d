// The schedule's texts and badges: the badge rule, meta lines, reminder texts, day names,
// the rows the views read, and which day a day list shows.
#include "data/models/schedule.h"
#include "features/schedule/schedule_day_picker.h"
#include "features/schedule/schedule_texts.h"
#include "features/schedule/schedule_week.h"
#include "features/schedule/schedule_week_rows.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QVariantMap>

namespace {

// Builds a fixed week and simple shows by hand and passes them to the text, row and badge
// functions, so no service, clock or event loop is involved. Day indexes run from 0 for Monday to
// 6 for Sunday, and today is index 2, which makes indexes 0 and 1 past days. Tests start from the
// shared builders and change just the fields they are about. Dates are midnight UTC, so the
// expected labels do not depend on the machine's time zone.
QDateTime scheduleTextsDay(int day) {
    return QDateTime(QDate(2025, 3, day), QTime(0, 0), Qt::UTC);
}

// The week of Monday 3 March 2025 with today on Wednesday 5 March.
kx::ScheduleWeek scheduleTextsWeek(bool detailed) {
    kx::ScheduleWeek week;
    week.detailed = detailed;
    week.today = scheduleTextsDay(5);
    // Dates run from 3 to 9 March. The day flagged as today is i == 2, that is 3 + 2 = 5, and it
    // must agree with week.today above.
    for (int i = 0; i < 7; ++i)
        week.days.append(kx::ScheduleDay{scheduleTextsDay(3 + i), i == 2, {}});
    return week;
}

// Air time, episode title and following are left unset, so a test that needs them sets them
// itself. Status code 0 is the one later labelled "Đang chiếu".
kx::ScheduleShow scheduleTextsShow(bool aired, bool has4k) {
    kx::ScheduleShow show;
    show.movie.id = QStringLiteral("m1");
    show.movie.alias = QStringLiteral("kiem-anh");
    show.movie.title = QStringLiteral("Kiếm Ảnh");
    show.movie.statusCode = 0;
    show.aired = aired;
    show.has4k = has4k;
    return show;
}

struct BadgeCase {
    // Also used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool detailed;
    // Compared with today at index 2: 1 is yesterday and 6 is the coming Sunday.
    int dayIndex;
    bool aired;
    bool has4k;
    // nullopt means that no badge is drawn.
    std::optional<kx::ShowBadge> expected;
};

class ScheduleBadgeRule : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(ScheduleBadgeRule, PicksTheBadge) {
    const BadgeCase& c = GetParam();
    EXPECT_EQ(kx::showBadge(scheduleTextsWeek(c.detailed), c.dayIndex, scheduleTextsShow(c.aired, c.has4k)), c.expected);
}

// The cases fix the order of the rule. An older-form week gives none even for an aired 4K show, 4K
// wins over plain aired, and a show not yet aired is missed before today but upcoming from today
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleBadgeRule,
    ::testing::Values(BadgeCase{"legacyWeekHasNone", false, 0, true, true, std::nullopt},
                      BadgeCase{"yesterdayNotAiredIsMissed", true, 1, false, false, kx::ShowBadge::missed},
                      BadgeCase{"todayNotAiredIsUpcoming", true, 2, false, false, kx::ShowBadge::upcoming},
                      BadgeCase{"laterNotAiredIsUpcoming", true, 6, false, false, kx::ShowBadge::upcoming},
                      BadgeCase{"airedIsUp", true, 1, true, false, kx::ShowBadge::up},
                      BadgeCase{"fourKBeatsAired", true, 2, true, true, kx::ShowBadge::up4k}),
    [](const ::testing::TestParamInfo<BadgeCase>& info) { return std::string(info.param.name); });

TEST(ScheduleTexts, BadgeLabelsInBothForms) {
    EXPECT_EQ(kx::showBadgeLabel(kx::ShowBadge::up4k), "Đã lên 4K");
    // Only the first letter changes; lowercasing the whole label would also turn "4K" into "4k".
    EXPECT_EQ(kx::showBadgeLowerLabel(kx::ShowBadge::up4k), "đã lên 4K");
    EXPECT_EQ(kx::showBadgeLabel(kx::ShowBadge::missed), "Chưa lên");
    EXPECT_EQ(kx::showBadgeLowerLabel(kx::ShowBadge::upcoming), "sắp chiếu");
}

TEST(ScheduleTexts, MetaLines) {
    kx::ScheduleShow show = scheduleTextsShow(false, false);
    show.movie.totalEpisodes = QStringLiteral("12");
    show.movie.episodeCount = 7;
    // The spaces around the country are there to be trimmed, as the exact endings below show.
    show.movie.country = QStringLiteral(" Hàn Quốc ");

    show.episodeTitle = QStringLiteral("   ");
    EXPECT_EQ(kx::metaLine(show), kx::movieMetaLine(show.movie)) << "a blank episode title counts as none";
    // With no usable episode title, the line is built from the episode counts and still starts
    // with "Tập ".
    EXPECT_TRUE(kx::metaLine(show).startsWith("Tập ")) << kx::metaLine(show).toStdString();
    EXPECT_TRUE(kx::metaLine(show).endsWith(" · Hàn Quốc"));

    show.episodeTitle = QStringLiteral(" Tập 8: Trở về ");
    EXPECT_EQ(kx::metaLine(show), "Tập 8: Trở về · Hàn Quốc");
    // Without a country the separator must go as well, not trail after the title.
    show.movie.country.clear();
    EXPECT_EQ(kx::metaLine(show), "Tập 8: Trở về");

    // A default card has neither episodes nor a country, so the line is empty; with just a country
    // there is no leading separator.
    kx::MovieCard bare;
    EXPECT_EQ(kx::movieMetaLine(bare), "");
    bare.country = QStringLiteral("Nhật Bản");
    EXPECT_EQ(kx::movieMetaLine(bare), "Nhật Bản");
}

TEST(ScheduleTexts, ReminderTexts) {
    kx::ScheduleReminder reminder;
    reminder.card.title = QStringLiteral("Kiếm Ảnh");
    EXPECT_EQ(kx::reminderText(reminder), "") << "neither today nor tomorrow";
    reminder.airsTomorrow = true;
    EXPECT_EQ(kx::reminderText(reminder), "Ngày mai có lịch chiếu: Kiếm Ảnh");
    // airsTomorrow is still true here, so this shows that today wins when both are set.
    reminder.airsToday = true;
    EXPECT_EQ(kx::reminderText(reminder), "Hôm nay có lịch chiếu: Kiếm Ảnh");
}

TEST(ScheduleTexts, DayNames) {
    // Vietnamese weekday numbers are the index plus 2, so 0 gives "Thứ 2" and 5 gives "Thứ 7".
    // Sunday has a name instead of a number, so index 6 is a special case in both forms.
    EXPECT_EQ(kx::longDayName(0), "Thứ 2");
    EXPECT_EQ(kx::longDayName(5), "Thứ 7");
    EXPECT_EQ(kx::longDayName(6), "Chủ nhật");
    QStringList shortNames;
    for (int i = 0; i < 7; ++i)
        shortNames << kx::shortDayName(i);
    EXPECT_EQ(shortNames, QStringList({"T2", "T3", "T4", "T5", "T6", "T7", "CN"}));
}

TEST(ScheduleRows, LabelsTimesAndStatusFallback) {
    kx::ScheduleWeek week = scheduleTextsWeek(true);
    kx::ScheduleShow timed = scheduleTextsShow(true, false);
    timed.airTime = QStringLiteral("20:30");
    timed.following = true;
    kx::ScheduleShow untimed = scheduleTextsShow(false, false);  // its time was not HH:MM
    // Index 1 is Tuesday 4 March, a day before today, so the show that has not aired counts as
    // missed.
    week.days[1].shows = {timed, untimed};

    const QVariantList rows = kx::scheduleShowRows(week, 1);
    ASSERT_EQ(rows.size(), 2);
    const QVariantMap first = rows[0].toMap();
    // The row label takes the badge text with a capital and the card label takes the lower-case
    // form; the rest is the same.
    EXPECT_EQ(first.value("rowLabel"), "Kiếm Ảnh, chiếu lúc 20:30, Đã lên");
    EXPECT_EQ(first.value("cardLabel"), "Kiếm Ảnh, chiếu lúc 20:30, đã lên");
    EXPECT_TRUE(first.value("timeMuted").toBool());
    EXPECT_EQ(first.value("following"), QVariant(true));
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(second.value("airTime"), "");
    EXPECT_EQ(second.value("rowLabel"), "Kiếm Ảnh, Chưa lên") << "no time part without a time";
    // An invalid variant is kept apart from false, which would mean that the service said the user
    // is not following.
    EXPECT_FALSE(second.value("following").isValid()) << "no bell when the service did not say";

    // The older form has no badges: the title's status stands in, green unless upcoming.
    week.detailed = false;
    const QVariantMap legacy = kx::scheduleShowRows(week, 1)[0].toMap();
    EXPECT_EQ(legacy.value("rowStatus"), "Đang chiếu");
    EXPECT_EQ(legacy.value("cardStatus"), "Đang chiếu");
    EXPECT_TRUE(legacy.value("statusGood").toBool());
    EXPECT_EQ(legacy.value("rowLabel"), "Kiếm Ảnh, chiếu lúc 20:30") << "the status is no badge";
    // The two labels differ here: the card label does add the status where a badge would stand.
    EXPECT_EQ(legacy.value("cardLabel"), "Kiếm Ảnh, chiếu lúc 20:30, Đang chiếu");

    const QVariantList days = kx::scheduleDayRows(week);
    ASSERT_EQ(days.size(), 7);
    // Today's word replaces the date in the tab, while the column subtitle carries both. The last
    // day is 3 + 6 = 9 March.
    EXPECT_EQ(days[2].toMap().value("tabLabel"), "T4, Hôm nay");
    EXPECT_EQ(days[2].toMap().value("columnSubtitle"), "Hôm nay 05/03");
    EXPECT_EQ(days[6].toMap().value("tabLabel"), "CN, 09/03");
    EXPECT_EQ(days[6].toMap().value("longName"), "Chủ nhật");
}

TEST(ScheduleRows, UndatedTitlesHaveNoTimeBellOrBadge) {
    kx::ScheduleWeek week = scheduleTextsWeek(true);
    kx::MovieCard card = scheduleTextsShow(false, false).movie;
    card.statusCode = 1;
    week.unscheduled = {card};
    // The week is detailed, yet the card falls back to the status label, since an undated title
    // has no day to judge a badge by.
    const QVariantMap row = kx::scheduleUndatedRows(week)[0].toMap();
    EXPECT_EQ(row.value("airTime"), "");
    EXPECT_FALSE(row.value("following").isValid());
    EXPECT_EQ(row.value("cardStatus"), "Sắp chiếu") << "the status label";
    EXPECT_FALSE(row.value("statusGood").toBool()) << "upcoming is not green";
}

TEST(ScheduleDayPicker, PickedElseTodayElseMonday) {
    kx::ScheduleDayPicker picker;
    EXPECT_EQ(picker.selectedIndex(), 0);
    EXPECT_FALSE(picker.jumpShown()) << "a week without today";
    picker.setWeekToday(3);
    EXPECT_EQ(picker.selectedIndex(), 3);
    EXPECT_FALSE(picker.jumpShown()) << "today is shown";
    // A picked day wins over today, and the jump is offered because the two now differ.
    picker.select(5);
    EXPECT_EQ(picker.selectedIndex(), 5);
    EXPECT_TRUE(picker.jumpShown());
    picker.jumpToToday();
    EXPECT_EQ(picker.selectedIndex(), 3);
    // -1 stands for no today in this week. The select(-1) that follows clears any pick, so neither
    // source is left and the index falls to 0.
    picker.setWeekToday(-1);
    picker.select(-1);
    EXPECT_EQ(picker.selectedIndex(), 0) << "a past or future week starts on Monday";
}

}  // namespace
