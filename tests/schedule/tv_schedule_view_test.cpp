// The TV schedule against the stand-in service with the clock on a Wednesday: the focus
// day and its column brought into view, the all-empty week, the failure panel, and the
// rule choosing the focus day.
#include "../catalog/catalog_tv_page_fixture.h"
#include "services/session/session_controller.h"
#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_week.h"
#include "features/schedule/tv_schedule_view_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using devservice::DevReply;

// Wednesday 16 December 2026, noon in Vietnam.
const QDateTime tvScheduleNow = QDateTime(QDate(2026, 12, 16), QTime(5, 0), Qt::UTC);

// Builds seven days where the listed indexes get one default show. The focus rule looks at whether
// a day has shows, so the shows' contents and the dates are left empty.
kx::ScheduleWeek tvScheduleWeekWith(const QList<int>& daysWithShows) {
    kx::ScheduleWeek week;
    for (int i = 0; i < 7; ++i) {
        kx::ScheduleDay day;
        if (daysWithShows.contains(i))
            day.shows.append(kx::ScheduleShow{});
        week.days.append(day);
    }
    return week;
}

TEST(TvScheduleFocusDay, TodayWhenItHasShowsElseTheFirstDayWithShows) {
    // Today, index 2, has no shows, so the first day with some is taken: 4.
    EXPECT_EQ(kx::tvScheduleFocusDay(tvScheduleWeekWith({4, 5}), 2), 4);
    // The search starts from Monday, not from today: with shows on 0, 4 and 5 the past Monday is
    // chosen over the coming Friday.
    EXPECT_EQ(kx::tvScheduleFocusDay(tvScheduleWeekWith({0, 4, 5}), 2), 0);
    EXPECT_EQ(kx::tvScheduleFocusDay(tvScheduleWeekWith({2, 4}), 2), 2);
    EXPECT_EQ(kx::tvScheduleFocusDay(tvScheduleWeekWith({6}), 2), 6);
    // With no shows there is no day to focus, and the result is nullopt rather than a default
    // index.
    EXPECT_EQ(kx::tvScheduleFocusDay(tvScheduleWeekWith({}), 2), std::nullopt);
}

// The week of 14 to 20 December with two shows on each of the given days.
QJsonObject tvScheduleAnswer(const QList<int>& daysWithShows) {
    const QDate monday(2026, 12, 14);
    QJsonArray calendar;
    for (int i = 0; i < 7; ++i) {
        QJsonArray items;
        // The day test sits in the loop condition, so an unlisted day gets no items but still
        // appears in the calendar below.
        for (int n = 0; daysWithShows.contains(i) && n < 2; ++n) {
            // Ids join the day and the show number: day 4 gives m40 and m41. The first show airs
            // at 19:30 and the second has an empty time, so one day covers both forms of the
            // card's description.
            items.append(QJsonObject{{"id", QStringLiteral("m%1%2").arg(i).arg(n)},
                                     {"alias", QStringLiteral("phim-%1-%2").arg(i).arg(n)},
                                     {"title", QStringLiteral("Phim ngày %1 số %2").arg(i).arg(n)},
                                     {"country", "Trung Quốc"},
                                     {"airTime", n == 0 ? "19:30" : ""},
                                     {"episode", QJsonObject{{"title", "Tập 3"}}}});
        }
        // Index 2 is 14 + 2 = 16 December, the same day as the overridden clock, so the answer and
        // the app agree on today.
        calendar.append(QJsonObject{{"date", monday.addDays(i).toString(Qt::ISODate)},
                                    {"isToday", i == 2},
                                    {"items", items}});
    }
    return QJsonObject{{"week", QJsonObject{{"offset", 0},
                                            {"from", monday.toString(Qt::ISODate)},
                                            {"to", monday.addDays(6).toString(Qt::ISODate)}}},
                       {"calendar", calendar},
                       {"days", QJsonArray{}}};
}

class TvScheduleViewTest : public kxtest::CatalogTvPageTest {
protected:
    // Scripts for the service must be set before this call, because loading the page asks for the
    // week. The page runs signed out with the clock fixed, so the dates and the focus day do not
    // depend on when the test runs.
    void open() {
        const QDateTime clock = tvScheduleNow;
        std::vector<kx::Override> more;
        more.push_back(kx::signedInProvider.overrideWith([](kx::Ref&) { return std::optional<kx::SignedIn>(); }));
        more.push_back(kx::scheduleClockProvider.overrideWithValue(kx::ScheduleClock([clock] { return clock; })));
        loadTvPage(QUrl(QStringLiteral("qrc:/Korvanta/features/schedule/ScheduleScreen.qml")), {}, std::move(more));
        // A fatal check inside loadTvPage leaves just that function, so it is tested here before
        // waiting on a page that may not have loaded.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(kxtest::runUntil([&] { return state() != nullptr; }));
    }

    // Null until the view exists, which is why open() waits for it.
    QObject* state() const {
        QQuickItem* view = fixture->find("tv-schedule-view");
        return view ? view->property("scheduleState").value<QObject*>() : nullptr;
    }
    // Reads through state() without a null check, so call it after open() has succeeded. The
    // values the tests wait for are "week", "empty" and "error".
    QString body() const { return state()->property("body").toString(); }
    // Whether the day column lies wholly inside the visible part of the week row.
    bool columnShown(int day) const {
        // Missing items give false instead of a failure, so the check can be polled while the page
        // is still being built.
        QQuickItem* row = fixture->find("tv-schedule-days");
        QQuickItem* column = fixture->find(QStringLiteral("tv-schedule-day-%1").arg(day));
        if (!row || !column)
            return false;
        // The column's rectangle is mapped into the row's coordinates, so it moves as the row
        // scrolls. Half a pixel is allowed for rounding: in a row 1000 wide, a column ending at
        // 1000.4 counts as shown and one ending at 1080 does not.
        const QRectF inRow = column->mapRectToItem(row, QRectF(0, 0, column->width(), column->height()));
        return inRow.left() >= -0.5 && inRow.right() <= row->width() + 0.5;
    }
};

TEST_F(TvScheduleViewTest, WednesdayWithFridayAndSaturdayFocusesFridayAndRevealsIt) {
    service->script("GET", "/api/v1/schedule", DevReply::json(tvScheduleAnswer({4, 5})));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return body() == "week"; }));
    EXPECT_EQ(fixture->find("tv-schedule-range")->property("text").toString(), "14/12 – 20/12 · giờ Việt Nam");
    // Card names hold the day and then the show, so 4-0 is Friday's first card. Today, Wednesday,
    // is empty in this answer.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-schedule-card-4-0"; })) << focusName().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return columnShown(4); })) << "Friday's column is scrolled into view";
    const QVariantList columns = state()->property("columns").toList();
    // Days without shows keep their columns, so an index into this list is also the weekday.
    ASSERT_EQ(columns.size(), 7);
    // The second line of a column is a word for today and a date for the others: index 4 is 14 + 4
    // = 18 December.
    EXPECT_EQ(columns[2].toMap().value("second"), "Hôm nay");
    EXPECT_EQ(columns[6].toMap().value("name"), "CN");
    EXPECT_EQ(columns[4].toMap().value("second"), "18/12");
    fixture->settle();
    fixture->grab("tv_schedule.png");

    // A reader hears a card's title, then its air time and meta line, inside its day.
    QQuickItem* card = fixture->find("tv-schedule-card-4-0");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(kxtest::attached(card, "Accessible.name").toString(), "Phim ngày 4 số 0");
    // The parts are joined by a dot; the next card has no time, and its text must start at the
    // meta line without a stray separator.
    EXPECT_EQ(kxtest::attached(card, "Accessible.description").toString(), "19:30 · Tập 3 · Trung Quốc");
    EXPECT_EQ(kxtest::attached(fixture->find("tv-schedule-card-4-1"), "Accessible.description").toString(),
              "Tập 3 · Trung Quốc")
        << "a show without an air time";
    // Accessibility is switched on so that the card's interface and its parent can be queried, and
    // off again below so that later tests do not run with it.
    QAccessible::setActive(true);
    QAccessibleInterface* day = QAccessible::queryAccessibleInterface(card)->parent();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->role(), QAccessible::Grouping);
    EXPECT_EQ(day->text(QAccessible::Name), "T6, 18/12");
    EXPECT_EQ(columns[2].toMap().value("spokenName"), "T4, Hôm nay");
    QAccessible::setActive(false);

    // Right goes from Friday to the first card of Saturday. Focus is checked at once, but the
    // scroll may take time, so it is polled.
    kxtest::pressKey(&fixture->view(), Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-schedule-card-5-0");
    ASSERT_TRUE(kxtest::runUntil([&] { return columnShown(5); }));
    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    EXPECT_EQ(focusName(), "tv-schedule-card-5-1");
}

TEST_F(TvScheduleViewTest, EmptyWeekOffersReload) {
    // The final 1 limits this script to one request, so the first load gets the empty week and the
    // reload gets the one with shows on Sunday.
    service->script("GET", "/api/v1/schedule", DevReply::json(tvScheduleAnswer({})), 1);
    service->script("GET", "/api/v1/schedule", DevReply::json(tvScheduleAnswer({6})));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return body() == "empty"; }));
    QQuickItem* empty = fixture->find("tv-schedule-empty");
    ASSERT_TRUE(empty && empty->isVisible());
    EXPECT_EQ(empty->property("title").toString(), "Tuần này chưa có lịch chiếu");
    EXPECT_EQ(empty->property("actionLabel").toString(), "Tải lại");
    fixture->grab("tv_schedule_empty.png");
    // Triggers the panel's action by name, so the reload is tested without depending on key
    // handling or focus.
    QMetaObject::invokeMethod(empty, "requestAction");
    ASSERT_TRUE(kxtest::runUntil([&] { return body() == "week"; }));
    // After the reload the focus must move from the panel to a card, which exists only once the
    // new week is shown.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "tv-schedule-card-6-0"; })) << focusName().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return columnShown(6); })) << "a week with only Sunday opens on Sunday";
}

TEST_F(TvScheduleViewTest, FailureShowsTheOneErrorTitle) {
    service->script("GET", "/api/v1/schedule", DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ."));
    open();
    ASSERT_TRUE(kxtest::runUntil([&] { return body() == "error"; }));
    QQuickItem* error = fixture->find("tv-schedule-error");
    // The title is the app's own text, while the message below is passed through from the
    // service's error reply.
    EXPECT_EQ(error->property("title").toString(), "Không tải được dữ liệu");
    EXPECT_EQ(error->property("message").toString(), "Lỗi máy chủ.");
    fixture->grab("tv_schedule_error.png");
}

}  // namespace
