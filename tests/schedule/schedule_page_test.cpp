// The schedule page on phone and desktop against the stand-in service: week arrows and
// their ends, the date range while a week loads, the older answer form, the narrow and
// wide week, titles without a day, the favourites switch and its own failure, the
// reminder strip shown once, and the page opening titles.
#include "../catalog/catalog_service_fixture.h"
#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/session/signed_in_user_id.h"
#include "data/db/kv_keys.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "features/schedule/desktop_schedule_state.h"
#include "features/schedule/follow_bell.h"
#include "features/schedule/phone_schedule_state.h"
#include "features/schedule/schedule_logic.h"
#include "features/schedule/schedule_reminder_strip.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>

namespace {

using devservice::DevReply;

// The two schedule paths serve two purposes: they name the request a scripted answer is for, and
// they are the key by which requests already made are counted.
const QString schedulePagePath = QStringLiteral("/api/v1/schedule");
const QString schedulePageMinePath = QStringLiteral("/api/v1/schedule/mine");

// A session the tests hold in their hands. It starts signed out, and makeScope() has
// signedInProvider watch it, so a session passed to set() reaches whatever watches
// signedInProvider without building a new scope.
class SchedulePageSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    std::optional<kx::SignedIn> build(kx::Ref&) override { return std::nullopt; }
    void set(std::optional<kx::SignedIn> next) { setState(std::move(next)); }
};
const kx::NotifierProvider<SchedulePageSession> schedulePageSessionProvider("schedulePageSessionProvider");

// The calendar day at UTC+7. The instant is turned to UTC before the seven hours are added, so the
// machine's own time zone has no effect: 18:30 UTC on a Monday becomes 01:30 on Tuesday, and
// Tuesday is returned.
QDate schedulePageToday(const QDateTime& now) {
    return now.toUTC().addSecs(7 * 3600).date();
}

// A day-by-day answer for the week `offset` from now: one show on Monday and one on
// Sunday, and one title without a known day.
QJsonObject schedulePageAnswer(const QDateTime& now, int offset) {
    const QDate today = schedulePageToday(now);
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday, so 1 - dayOfWeek() steps back to this
    // week's Monday. On a Wednesday with offset 1 that is 1 - 3 + 7 = 5 days ahead, next week's
    // Monday.
    const QDate monday = today.addDays(1 - today.dayOfWeek() + 7 * offset);
    QJsonArray calendar;
    for (int i = 0; i < 7; ++i) {
        const QDate date = monday.addDays(i);
        QJsonArray items;
        // Tuesday to Saturday stay empty on purpose. The tests count on exactly two dated shows,
        // and on a day without any for the way back to today.
        if (i == 0 || i == 6) {
            // The index goes into id, alias and title, so Monday's show is m0 with the alias
            // phim-ngay-0. The tests find that alias again in the follow request and in the
            // address of the opened title. It starts unfollowed, so its bell has something to
            // change.
            items.append(QJsonObject{{"id", QStringLiteral("m%1").arg(i)},
                                     {"alias", QStringLiteral("phim-ngay-%1").arg(i)},
                                     {"title", QStringLiteral("Phim ngày %1").arg(i)},
                                     {"status", 0},
                                     {"country", "Hàn Quốc"},
                                     {"airTime", "20:00"},
                                     {"aired", false},
                                     {"has4k", false},
                                     {"episode", QJsonObject{{"title", "Tập 3"}}},
                                     {"following", false}});
        }
        // With an offset other than 0 no date equals today, so no day of that answer is marked as
        // today.
        calendar.append(QJsonObject{{"date", date.toString(Qt::ISODate)},
                                    {"isToday", date == today},
                                    {"items", items}});
    }
    // This title goes into the answer whatever the offset, which lets a test check that the page
    // itself leaves it out of next week. Its status is 1 where the dated shows have 0.
    const QJsonObject undated{{"id", "u1"}, {"alias", "phim-chua-ro"}, {"title", "Phim chưa rõ lịch"}, {"status", 1}};
    return QJsonObject{
        {"week", QJsonObject{{"offset", offset},
                             {"from", monday.toString(Qt::ISODate)},
                             {"to", monday.addDays(6).toString(Qt::ISODate)}}},
        {"calendar", calendar},
        {"days", QJsonArray{QJsonObject{{"schedule", ""}, {"items", QJsonArray{undated}}}}}};
}

// One title that airs today. The caller supplies the reminder key, because whether the strip shows
// again depends on that key having been stored before.
QJsonObject schedulePageMine(bool enabled, const QString& key) {
    return QJsonObject{{"enabled", enabled},
                       {"items", QJsonArray{QJsonObject{{"id", "m01"},
                                                        {"alias", "kiem-anh-suong-mai"},
                                                        {"title", "Kiếm Ảnh Sương Mai"},
                                                        {"airsToday", true},
                                                        {"airsTomorrow", false},
                                                        {"remindKey", key}}}}};
}

// The visible items named `name` under `parent`, in tree order.
void schedulePageCollect(QQuickItem* parent, const QString& name, QList<QQuickItem*>& found) {
    // Walks depth first, a parent before its children. The parent passed in is not checked or
    // matched itself, and it must not be null.
    for (QQuickItem* child : parent->childItems()) {
        // A hidden child is skipped with all that is under it. Nothing visible is lost by that,
        // since an item in Qt Quick cannot be visible under a hidden parent.
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found.append(child);
        // The walk goes on below a match too, so a matching item inside another matching item is
        // counted as well.
        schedulePageCollect(child, name, found);
    }
}

// Loads the schedule screen alone over a DeviceScope whose client, database, session and clock are
// the test's own. The scope outlives a single view: open() replaces the view but keeps the scope,
// so a second open() is the same user coming back to the page. A test that needs a fresh start
// resets both, the view first.
class SchedulePageTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        // Shared with the service, so a change to the settings in the middle of a test holds for
        // the answers the service gives after it.
        settings = devservice::scheduleSettings(*service);
        // Taken once per test. The page's clock, the scripted answers and the expected date ranges
        // all start from this instant, so they agree even when a test runs past midnight.
        now = QDateTime::currentDateTimeUtc();
    }
    void TearDown() override {
        // The view goes first, because its page state works on the providers held by the scope.
        // The base class takes down what it set up last of all.
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Reads signedIn once, while the scope is built. Changing the flag later does nothing until
    // the scope is reset and made again.
    void makeScope() {
        // The local copy lets the lambda capture the time by value. The clock handed to the page
        // then stands still and does not depend on the test object.
        const QDateTime clock = now;
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::desktop, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                kx::signedInProvider.overrideWith([](kx::Ref& ref) { return ref.watch(schedulePageSessionProvider); }),
                kx::scheduleClockProvider.overrideWithValue(kx::ScheduleClock([clock] { return clock; }))});
        // The session and the user id sit in separate providers, so both are set here, before a
        // view is loaded and can read either.
        if (signedIn) {
            kx::SignedIn session;
            session.user.id = QStringLiteral("u-1");
            scope->container().notifier(schedulePageSessionProvider).set(session);
            scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u-1"));
        }
    }

    void open(QSize size) {
        kx::applyAppFont();
        // The old view is destroyed before the new one is built, so two pages never share the
        // scope's state at the same moment.
        fixture.reset();
        if (!scope)
            makeScope();
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(QUrl(QStringLiteral("qrc:/Korvanta/features/schedule/ScheduleScreen.qml"))))
            << fixture->errors().toStdString();
    }
    // Has to come before the first open(), or before the first one after scope.reset(), since the
    // flag takes effect when the scope is made.
    void signInFirst() {
        signIn();
        signedIn = true;
    }
    // Signed in, this week with a reminder due today, on the phone's list.
    void openSignedInPhoneWeek(QSize size) {
        // The order matters: the sign-in flag and both answers must be in place before open(),
        // because loading the page is what sends the requests.
        signInFirst();
        service->script("GET", schedulePagePath, DevReply::json(schedulePageAnswer(now, 0)));
        // The key is the title's id, a colon and today's date at UTC+7 in ISO form.
        const QString key = QStringLiteral("m01:") + schedulePageToday(now).toString(Qt::ISODate);
        service->script("GET", schedulePageMinePath, DevReply::json(schedulePageMine(true, key)));
        open(size);
        // The week and the reminders come from two requests, so each is waited for by itself. A
        // failed ASSERT here leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(kxtest::runUntil([&] { return phone() && phone()->body() == "week"; }));
        ASSERT_TRUE(kxtest::runUntil([&] { return visible("schedule-reminder-tile"); }));
        fixture->settle();
    }

    // Null until the desktop view exists, and also when the property holds another type. Tests
    // therefore wait for a non-null state first and use it directly after that. The state belongs
    // to the loaded view, so a pointer must not be kept across open().
    kx::DesktopScheduleState* desktop() const {
        QQuickItem* view = fixture->find(QStringLiteral("schedule-desktop-view"));
        return view ? view->property("scheduleState").value<kx::DesktopScheduleState*>() : nullptr;
    }
    kx::PhoneScheduleState* phone() const {
        QQuickItem* view = fixture->find(QStringLiteral("schedule-phone-view"));
        return view ? view->property("scheduleState").value<kx::PhoneScheduleState*>() : nullptr;
    }
    // Found through the strip's own item, so after a second open() this is the state of the new
    // strip and not of the one closed before.
    kx::ScheduleReminderStripState* strip() const {
        QQuickItem* item = fixture->find(QStringLiteral("schedule-reminder-strip"));
        return item ? item->property("stripState").value<kx::ScheduleReminderStripState*>() : nullptr;
    }
    // Waits until the week area reaches the named state, such as "week", "skeleton" or "error",
    // and gives false if it does not get there. The null check covers the time before the view is
    // found.
    bool desktopShows(const QString& area) {
        return kxtest::runUntil([&] { return desktop() && desktop()->area() == area; });
    }
    // Finds visible items only. fixture->find() can also return a hidden one, so tests using that
    // check isVisible() themselves.
    QList<QQuickItem*> shown(const QString& name) const {
        QList<QQuickItem*> found;
        schedulePageCollect(fixture->root(), name, found);
        return found;
    }
    bool visible(const QString& name) const { return !shown(name).isEmpty(); }
    // Clicks the first visible match in tree order. With no match the ASSERT ends this helper and
    // marks the test as failed.
    void click(const QString& name) {
        const QList<QQuickItem*> items = shown(name);
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        kxtest::clickItem(&fixture->view(), items.first());
    }
    QString location() { return scope->container().read(kx::routerProvider)->location(); }
    // Counts the week requests since the service started, so tests compare a count taken before a
    // step with one taken after it.
    qsizetype weeksAsked() const { return service->requestsTo(schedulePagePath).size(); }
    // Worked out from the test's clock and not from the service's answer. For offset -4 the clock
    // is moved 28 days back, and the first and last dates of that week are joined by an en dash.
    QString rangeOf(int offset) const {
        const QList<QDateTime> dates = kx::weekDates(now.addDays(7 * offset));
        return kx::formatDayMonth(dates.first()) + QStringLiteral(" – ") + kx::formatDayMonth(dates.last());
    }

    std::shared_ptr<devservice::DevScheduleSettings> settings;
    QDateTime now;
    // Read by makeScope() only; signInFirst() sets it.
    bool signedIn = false;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

// The backward end is reached by clicking, so the arrow's look and its disabled state are covered.
// The forward end is reached through the state object, which checks that the limit is kept there
// and not just in the button.
TEST_F(SchedulePageTest, DesktopArrowsStopAtFourWeeksEachWay) {
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    EXPECT_TRUE(visible("schedule-week-columns")) << "seven columns at 1280";
    EXPECT_EQ(shown("schedule-day-column").size(), 7);
    EXPECT_TRUE(visible("schedule-previous-week"));
    EXPECT_EQ(desktop()->dateRange(), rangeOf(0));
    // For the current week the spoken name is a phrase, although the visible text is a date range.
    // Other weeks are announced by their dates, as checked at offset -4.
    EXPECT_EQ(kxtest::attached(shown("schedule-date-range").first(), "Accessible.name").toString(), "Tuần này");
    fixture->grab("schedule_desktop_1280.png");

    for (int i = 1; i <= 4; ++i) {
        click("schedule-previous-week");
        // Waiting for the offset alone is not enough: it changes while the new week is still
        // loading. The next click waits until the week is on screen.
        ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->offset() == -i && desktop()->area() == "week"; }));
        fixture->settle();
    }
    EXPECT_TRUE(visible("schedule-previous-week")) << "shown but inert";
    EXPECT_FALSE(shown("schedule-previous-week").first()->property("enabledAction").toBool());
    EXPECT_FALSE(shown("schedule-previous-week").first()->isEnabled()) << "announced as disabled";
    EXPECT_TRUE(shown("schedule-next-week").first()->property("enabledAction").toBool());
    EXPECT_EQ(kxtest::attached(shown("schedule-date-range").first(), "Accessible.name").toString(), rangeOf(-4));
    // An arrow at its end must neither move the week nor send a request. That nothing happens
    // cannot be waited for, so the test counts, clicks, lets 200 ms pass and counts again.
    const qsizetype asked = weeksAsked();
    click("schedule-previous-week");
    kxtest::runFor(200);
    EXPECT_EQ(desktop()->offset(), -4);
    EXPECT_EQ(weeksAsked(), asked);

    // The other end, through the state's own step.
    for (int i = -3; i <= 4; ++i)
        desktop()->nextWeek();
    // The loop runs for i from -3 to 4, eight steps, which takes the offset from -4 to 4. The
    // ninth step below must leave it there.
    EXPECT_EQ(desktop()->offset(), 4);
    EXPECT_FALSE(desktop()->nextEnabled());
    desktop()->nextWeek();
    EXPECT_EQ(desktop()->offset(), 4);
    EXPECT_TRUE(desktop()->previousEnabled());
}

TEST_F(SchedulePageTest, DesktopOlderAnswerFormHasNoArrowsAndKeepsItsOffset) {
    // Set before open(), so that the very first answer already has the older form.
    settings->legacy = true;
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    EXPECT_FALSE(visible("schedule-previous-week"));
    EXPECT_FALSE(visible("schedule-next-week"));
    EXPECT_FALSE(visible("schedule-show-badge"));

    // A week ahead that is still loading shows the arrows and next week's dates.
    settings->legacy = false;
    // The week is held by its provider, so changing the setting alone would not alter the page.
    // Invalidating it makes the page ask again and get the newer form.
    scope->container().invalidate(kx::scheduleWeekProvider(0));
    // The older week may still be on screen at first, so the wait is for the arrows as well as for
    // the area.
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->arrowsShown() && desktop()->area() == "week"; }));
    DevReply stalled = DevReply::json(QJsonObject{});
    // The service holds back its answer, which keeps the page in its loading state for as long as
    // the checks below need it.
    stalled.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("GET", schedulePagePath, stalled, 1);
    click("schedule-next-week");
    ASSERT_TRUE(desktopShows("skeleton"));
    fixture->settle();
    EXPECT_EQ(desktop()->offset(), 1);
    EXPECT_TRUE(visible("schedule-previous-week"));
    EXPECT_TRUE(visible("schedule-next-week"));
    // No answer for week 1 has arrived yet, so these dates can only come from the page's own clock
    // and offset.
    EXPECT_EQ(desktop()->dateRange(), rangeOf(1));
    EXPECT_EQ(kxtest::attached(shown("schedule-date-range").first(), "Accessible.name").toString(), rangeOf(1));
    EXPECT_FALSE(visible("schedule-reminder-strip")) << "reminders belong to the current week";
    fixture->grab("schedule_desktop_skeleton.png");

    // Week 1 answered in the older form: the current week's titles, no arrows, offset 1.
    settings->legacy = true;
    // Drops the request that is still hanging and asks for week 1 again, this time answered in the
    // older form.
    scope->container().invalidate(kx::scheduleWeekProvider(1));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    EXPECT_EQ(desktop()->offset(), 1);
    EXPECT_FALSE(desktop()->arrowsShown());
    EXPECT_FALSE(visible("schedule-next-week"));
    // The offset is still 1, but the range is the current week's: once an answer has arrived, the
    // dates follow the week it really holds.
    EXPECT_EQ(desktop()->dateRange(), rangeOf(0));
}

TEST_F(SchedulePageTest, DesktopFailedWeekKeepsArrowsAwayFromTheCurrentWeek) {
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    // Scripted for one request, so the retry further down gets the service's ordinary answer.
    service->script("GET", schedulePagePath, DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ."), 1);
    click("schedule-next-week");
    ASSERT_TRUE(desktopShows("error"));
    fixture->settle();
    EXPECT_TRUE(visible("schedule-previous-week"));
    EXPECT_TRUE(visible("schedule-next-week"));
    EXPECT_EQ(desktop()->errorTitle(), "Không tải được lịch chiếu");
    EXPECT_EQ(desktop()->errorMessage(), "Lỗi máy chủ.");
    EXPECT_TRUE(visible("kx-error-retry"));
    fixture->grab("schedule_desktop_error.png");

    click("kx-error-retry");
    ASSERT_TRUE(desktopShows("week"));
    // Retry asks for the week that failed and does not fall back to the current one.
    EXPECT_EQ(desktop()->offset(), 1);
}

TEST_F(SchedulePageTest, DesktopPastWeekStartsOnMondayWithoutTheJumpToToday) {
    // A window of 1000 leaves the week 952 wide, below the 1100 it needs for columns, so the day
    // tabs are shown.
    open(QSize(1000, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    EXPECT_TRUE(visible("schedule-week-narrow"));
    EXPECT_FALSE(visible("schedule-week-columns"));
    // Counted from Monday as 0, the same numbering the day tabs carry in their names.
    const int today = kx::todayIndex(now);
    EXPECT_TRUE(shown("schedule-day-tab-" + QString::number(today)).first()->property("selected").toBool());
    fixture->grab("schedule_desktop_1000.png");

    click("schedule-previous-week");
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->offset() == -1 && desktop()->area() == "week"; }));
    fixture->settle();
    // A past week has no today to select, so the selection falls on Monday.
    EXPECT_TRUE(shown("schedule-day-tab-0").first()->property("selected").toBool());
    // -1 stands for a week that does not contain today.
    EXPECT_EQ(desktop()->weekToday(), -1);
    for (QQuickItem* empty : shown("schedule-day-empty"))
        EXPECT_EQ(empty->property("actionLabel").toString(), "") << "no today in a past week";
    // Checks the whole page, in addition to the label of each empty day above.
    EXPECT_FALSE(visible("kx-empty-action"));
}

TEST_F(SchedulePageTest, DesktopWeekBodyTurnsToColumnsAt1100) {
    // The limit applies to the width of the week and not of the window, which is 48 wider. A
    // window of 1147 gives 1099 and day tabs; 1148 gives 1100 and seven columns. The scope is kept
    // between the two passes and only the view is rebuilt.
    for (const auto& [windowWidth, columns] : {std::pair{1099 + 48, false}, std::pair{1100 + 48, true}}) {
        open(QSize(windowWidth, 800));
        ASSERT_TRUE(desktopShows("week"));
        fixture->settle();
        QQuickItem* body = fixture->find("schedule-desktop-week");
        ASSERT_TRUE(body);
        EXPECT_EQ(int(body->width()), windowWidth - 48);
        EXPECT_EQ(visible("schedule-week-columns"), columns) << windowWidth;
        EXPECT_EQ(visible("schedule-day-strip"), !columns) << windowWidth;
        EXPECT_EQ(visible("schedule-day-shows"), !columns) << windowWidth;
    }
}

TEST_F(SchedulePageTest, DesktopUndatedCardsOnlyForTheCurrentWeek) {
    signInFirst();
    // Each answer is good for one request and they are used in order: the first for the week shown
    // on opening, the second for the step to next week.
    service->script("GET", schedulePagePath, DevReply::json(schedulePageAnswer(now, 0)), 1);
    service->script("GET", schedulePagePath, DevReply::json(schedulePageAnswer(now, 1)), 1);
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    QQuickItem* undated = fixture->find("schedule-undated");
    ASSERT_TRUE(undated && undated->isVisible());
    QList<QQuickItem*> cards;
    // Searches below the undated section only, as the dated shows use cards too.
    schedulePageCollect(undated, "schedule-show-card", cards);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(kxtest::attached(cards[0], "Accessible.name").toString(), "Phim chưa rõ lịch, Sắp chiếu");
    QList<QQuickItem*> inside;
    schedulePageCollect(cards[0], "schedule-card-bell", inside);
    schedulePageCollect(cards[0], "schedule-card-time", inside);
    EXPECT_TRUE(inside.isEmpty()) << "no bell, no time";
    // One for Monday and one for Sunday. The total over the whole page also confirms that the
    // undated card adds none.
    EXPECT_EQ(shown("schedule-card-bell").size(), 2) << "the dated shows have bells";

    // A tap on a bell follows without opening the title.
    QList<QQuickItem*> bells = shown("follow-bell");
    ASSERT_FALSE(bells.isEmpty());
    // The first bell in tree order belongs to Monday's show, hence phim-ngay-0 in the path.
    service->script("POST", "/api/v1/movies/phim-ngay-0/follow", DevReply::json(QJsonObject{{"following", true}}), 1);
    kxtest::clickItem(&fixture->view(), bells.first());
    // Once the request has arrived the tap has been handled, so the address checked next is the
    // one after the tap.
    ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo("/api/v1/movies/phim-ngay-0/follow").isEmpty(); }));
    EXPECT_FALSE(location().startsWith("/phim/"));

    click("schedule-next-week");
    ASSERT_TRUE(kxtest::runUntil([&] { return desktop()->offset() == 1 && desktop()->area() == "week"; }));
    fixture->settle();
    EXPECT_FALSE(visible("schedule-undated")) << "the service sent undated titles, the page does not show them";
}

TEST_F(SchedulePageTest, DesktopFavouritesSwitch) {
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    EXPECT_FALSE(visible("schedule-favorites-toggle")) << "signed out";
    // Signing in is applied when a scope is made, so the signed-out scope has to go before the
    // next open(). The view is reset first because it uses that scope.
    fixture.reset();
    scope.reset();

    signInFirst();
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    ASSERT_TRUE(visible("schedule-favorites-toggle"));
    EXPECT_EQ(kxtest::attached(shown("schedule-favorites-toggle").first(), "Accessible.name").toString(),
              "Chỉ phim yêu thích");
    EXPECT_TRUE(service->requestsTo("/api/v1/favorites").isEmpty()) << "asked only when filtering";

    // The ids fail: their own error in the week area.
    service->script("GET", "/api/v1/favorites", DevReply::error(500, "SERVER_ERROR", "Lỗi máy chủ."), 1);
    fixture->settle();
    click("schedule-favorites-text");
    EXPECT_TRUE(kxtest::runUntil([&] { return desktop()->favoritesOnly(); })) << "the text toggles like the box";
    // A failure of the ids has an area of its own, apart from "error", which stands for a failed
    // week. The week itself has loaded here.
    ASSERT_TRUE(desktopShows("favoritesError"));
    fixture->settle();
    QQuickItem* error = fixture->find("schedule-favorites-error");
    ASSERT_TRUE(error && error->isVisible());
    EXPECT_EQ(error->property("title").toString(), "Không tải được danh sách yêu thích");
    EXPECT_EQ(error->property("message").toString(), "Lỗi máy chủ.");
    EXPECT_TRUE(visible("schedule-previous-week")) << "the header stays";

    click("kx-error-retry");
    ASSERT_TRUE(desktopShows("week"));
    fixture->settle();
    // Reading the value directly is fine at this point: the area came back to "week", which it
    // does once the ids have loaded.
    const QSet<QString> favourites = scope->container().read(kx::scheduleFavoriteIdsProvider).value();
    ASSERT_FALSE(favourites.isEmpty());
    int count = 0;
    // What the page shows is compared with the ids by show, day after day.
    for (const QVariant& day : desktop()->days()) {
        for (const QVariant& show : day.toMap().value("shows").toList()) {
            ++count;
            EXPECT_TRUE(favourites.contains(show.toMap().value("id").toString())) << show.toMap().value("title").toString().toStdString();
        }
    }
    // The provider still holds the unfiltered week, since the filter works on what the page shows.
    // Fewer shows on the page than in the provider means that something was really left out.
    int all = 0;
    const kx::ScheduleWeek week = scope->container().read(kx::scheduleWeekProvider(0)).value();
    for (const kx::ScheduleDay& day : week.days)
        all += int(day.shows.size());
    EXPECT_LT(count, all);

    click("schedule-favorites-box");
    EXPECT_FALSE(desktop()->favoritesOnly()) << "the box toggles too";
}

// The memory of a shown reminder lies in the database, which the scope keeps across open(). That
// is what makes the second opening a true test of it.
TEST_F(SchedulePageTest, ReminderStripShowsOnceAndNotOnReopening) {
    signInFirst();
    const QString key = QStringLiteral("m01:") + schedulePageToday(now).toString(Qt::ISODate);
    service->script("GET", schedulePageMinePath, DevReply::json(schedulePageMine(true, key)));
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("schedule-reminder-tile"); }));
    fixture->settle();
    EXPECT_EQ(shown("schedule-reminder-text").first()->property("text").toString(),
              "Hôm nay có lịch chiếu: Kiếm Ảnh Sương Mai");
    EXPECT_EQ(kxtest::attached(shown("schedule-reminder-close").first(), "Accessible.name").toString(), "Đóng nhắc");
    // The seen keys are stored as a JSON array, here with one key in it. This is read before the
    // close button is pressed, so showing the strip is enough to store the key.
    const std::optional<QString> stored = kxtest::await(db->getValue(kx::kvkeys::userScheduleReminded));
    EXPECT_EQ(stored, QStringLiteral("[\"%1\"]").arg(key)) << "seen the moment it shows";
    fixture->grab("schedule_desktop_reminders.png");

    click("schedule-reminder-close");
    fixture->settle();
    EXPECT_FALSE(visible("schedule-reminder-tile"));

    // Opened again: a new strip, nothing fresh.
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    // Waits until the new strip has started on the seen keys. An empty strip before that would
    // prove nothing, as the reminders might simply not have been handled yet.
    ASSERT_TRUE(kxtest::runUntil([&] { return strip() && strip()->resolving(); }));
    // Leaves time for a tile that would appear late.
    kxtest::runFor(300);
    EXPECT_TRUE(strip()->reminders().isEmpty());
    EXPECT_FALSE(visible("schedule-reminder-tile"));
}

TEST_F(SchedulePageTest, ReminderStripReadsNothingWhenRemindersAreOffOrSignedOut) {
    signInFirst();
    // An item is sent along with the switch off, so an empty strip is due to the switch and not to
    // a lack of titles.
    service->script("GET", schedulePageMinePath, DevReply::json(schedulePageMine(false, "m01:x")));
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    // The answer saying that reminders are off must have been asked for first; the pause after it
    // gives the strip time to act on it.
    ASSERT_TRUE(kxtest::runUntil([&] { return !service->requestsTo(schedulePageMinePath).isEmpty(); }));
    kxtest::runFor(300);
    ASSERT_TRUE(strip());
    EXPECT_FALSE(strip()->resolving()) << "the seen keys are not read";
    EXPECT_FALSE(visible("schedule-reminder-tile"));
    // No key was stored, so turning reminders on later would not find this one already marked as
    // seen.
    EXPECT_EQ(kxtest::await(db->getValue(kx::kvkeys::userScheduleReminded)), std::nullopt);

    // Signed out: the service is not asked either.
    scope->container().notifier(schedulePageSessionProvider).set(std::nullopt);
    const qsizetype asked = service->requestsTo(schedulePageMinePath).size();
    open(QSize(1280, 800));
    ASSERT_TRUE(desktopShows("week"));
    kxtest::runFor(300);
    EXPECT_EQ(service->requestsTo(schedulePageMinePath).size(), asked);
    EXPECT_FALSE(strip()->resolving());
}

TEST_F(SchedulePageTest, PhoneDayListUndatedRowsAndOpeningATitle) {
    // The wrapper stops the test when the helper fails. Without it the lines below would go on
    // with a page that did not load.
    ASSERT_NO_FATAL_FAILURE(openSignedInPhoneWeek(QSize(600, 900)));
    // The strip sits above the day strip.
    EXPECT_LT(shown("schedule-reminder-strip").first()->mapToScene({0, 0}).y(),
              shown("schedule-day-strip").first()->mapToScene({0, 0}).y());
    const int today = kx::todayIndex(now);
    EXPECT_TRUE(shown("schedule-day-tab-" + QString::number(today)).first()->property("selected").toBool());
    QQuickItem* undated = fixture->find("schedule-undated");
    ASSERT_TRUE(undated && undated->isVisible());
    QList<QQuickItem*> rows;
    schedulePageCollect(undated, "schedule-show-row", rows);
    ASSERT_EQ(rows.size(), 1);
    fixture->grab("schedule_phone_600.png");

    // A day without shows offers the way back to today; Monday has one show.
    const int empty = today == 3 ? 4 : 3;
    click("schedule-day-tab-" + QString::number(empty));
    fixture->settle();
    ASSERT_TRUE(visible("kx-empty-action"));
    EXPECT_EQ(shown("kx-empty-action").first()->property("label").toString(), "Xem lịch hôm nay");
    click("kx-empty-action");
    fixture->settle();
    EXPECT_TRUE(shown("schedule-day-tab-" + QString::number(today)).first()->property("selected").toBool());

    click("schedule-day-tab-0");
    fixture->settle();
    QList<QQuickItem*> opens;
    // Searches the day's list only, which keeps the undated row out of the count.
    schedulePageCollect(fixture->find("schedule-day-shows"), "schedule-show-open", opens);
    ASSERT_EQ(opens.size(), 1);
    // The wording depends on the day the test runs. On a Monday the show is still to come; from
    // Tuesday on its day has passed without the show being marked as aired, and the label says so.
    EXPECT_EQ(kxtest::attached(opens[0], "Accessible.name").toString(),
              today == 0 ? "Phim ngày 0, chiếu lúc 20:00, Sắp chiếu" : "Phim ngày 0, chiếu lúc 20:00, Chưa lên");
    kxtest::clickItem(&fixture->view(), opens[0]);
    EXPECT_TRUE(kxtest::runUntil([&] { return location() == "/phim/phim-ngay-0"; }));
}

// As a keyboard user meets the week: Tab goes from the back button through the reminder,
// the day tabs and the shows with their bells, in the order they stand; Return picks a day
// and opens a show, Space rings a bell, and the focus stays on what was pressed.
TEST_F(SchedulePageTest, TheKeysReachAndPressEveryControlOfTheWeek) {
    ASSERT_NO_FATAL_FAILURE(openSignedInPhoneWeek(QSize(480, 844)));
    // Gives an empty name when nothing has the focus, so the list of reached names stays complete.
    const auto focusedName = [&] {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    QStringList reached;
    // The walk starts at Monday's tab. Thirty presses are enough to pass the end of the page and
    // come round to the reminder, which stands before the tabs.
    shown("schedule-day-tab-0").first()->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30; ++i) {
        // The name is noted before the key is pressed, so the starting tab is the first entry.
        reached << focusedName();
        kxtest::pressKey(&fixture->view(), Qt::Key_Tab);
        fixture->settle();
    }
    for (const char* name : {"schedule-day-tab-6", "schedule-show-open", "schedule-reminder-close"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(name))) << name << ": " << reached.join(' ').toStdString();
    // indexOf() gives the first time a name was reached, and -1 for a name that was not. The
    // checks above therefore have to hold for the order to mean something.
    EXPECT_LT(reached.indexOf("schedule-day-tab-0"), reached.indexOf("schedule-day-tab-6"));
    EXPECT_LT(reached.indexOf("schedule-day-tab-6"), reached.indexOf("schedule-show-open"));

    // Return on Monday picks it and keeps the focus there.
    QQuickItem* monday = shown("schedule-day-tab-0").first();
    // Monday is one of the two days with a show, so picking it also puts a bell and a show on the
    // page for the steps below.
    monday->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    fixture->settle();
    EXPECT_TRUE(monday->property("selected").toBool());
    // Compares the item itself and not its name: the tab must survive being picked, for a rebuilt
    // one would lose the focus.
    EXPECT_EQ(fixture->view().activeFocusItem(), monday);

    // Space on a bell rings it; Return on a show opens its title.
    QList<QQuickItem*> bells = shown("follow-bell");
    ASSERT_FALSE(bells.isEmpty());
    // The bell's spoken name tells whether the title is followed, so a change of name shows that
    // Space was taken as a press.
    const QString before = kxtest::attached(bells.first(), "Accessible.name").toString();
    bells.first()->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Space);
    ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::attached(bells.first(), "Accessible.name").toString() != before; }))
        << before.toStdString();
    QList<QQuickItem*> opens;
    schedulePageCollect(fixture->find("schedule-day-shows"), "schedule-show-open", opens);
    ASSERT_FALSE(opens.isEmpty());
    opens.first()->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    EXPECT_TRUE(kxtest::runUntil([&] { return location().startsWith("/phim/"); })) << location().toStdString();
}

// Calls refresh() on the state in place of a pull gesture. The delayed answer leaves a stretch of
// time in which the old week must stay on screen.
TEST_F(SchedulePageTest, PhonePullWaitsForTheNewWeek) {
    open(QSize(600, 900));
    ASSERT_TRUE(kxtest::runUntil([&] { return phone() && phone()->body() == "week"; }));
    const qsizetype asked = weeksAsked();
    DevReply slow = DevReply::json(schedulePageAnswer(now, 0));
    slow.delayMs = 400;
    service->script("GET", schedulePagePath, slow, 1);
    phone()->refresh();
    // Checked straight after the call, with no waiting in between, so the state must report the
    // refresh at once.
    EXPECT_TRUE(phone()->refreshing());
    EXPECT_EQ(phone()->body(), "week") << "the old week stays while it reloads";
    ASSERT_TRUE(kxtest::runUntil([&] { return !phone()->refreshing(); }));
    // One refresh sends exactly one request.
    EXPECT_EQ(weeksAsked(), asked + 1);
    // The scripted answer holds one title without a day, which identifies the week now shown.
    EXPECT_EQ(phone()->undatedRows().size(), 1) << "the new week shows";
}

// Runs the page inside an app frame with its sidebar, so the way into the schedule is tested as
// well. The clock is not replaced here and no answers are scripted: the weeks come from the
// service itself.
class ScheduleFromSidebarTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        // As in the other fixture, the view is destroyed before the scope it reads from.
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(ScheduleFromSidebarTest, SidebarNextWeekAndABellTurningGold) {
    signIn();
    kx::applyAppFont();
    // The session starts signed in through the override, while the user id is set separately
    // below. Both are in place before the frame is loaded.
    scope = std::make_unique<kxtest::DeviceScope>(
        kx::DeviceKind::desktop, false,
        std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            routertest::sessionStartingAs(routertest::signedInUser()),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(kx::ConfigFeatures{}))});
    scope->container().notifier(kx::signedInUserIdProvider).set(QStringLiteral("u1"));
    fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
    ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "ScheduleAppFrame.qml"))) << fixture->errors().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("kx-sidebar-item-schedule") != nullptr; }));
    fixture->settle();
    // Carries out deletions that are still queued, so the lookups that follow do not find an item
    // that is about to go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(kxtest::attached(fixture->find("kx-sidebar-item-schedule"), "Accessible.name").toString(), "Lịch chiếu");
    kxtest::clickItem(&fixture->view(), fixture->find("kx-sidebar-item-schedule"));
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* next = fixture->find("schedule-next-week");
        return next && next->isVisible();
    }));
    EXPECT_EQ(scope->container().read(kx::routerProvider)->location(), "/lich-chieu");
    EXPECT_EQ(kxtest::attached(fixture->find("schedule-next-week"), "Accessible.name").toString(), "Tuần sau");

    // Lets the page come to rest first, because the click is aimed at where the arrow stands.
    fixture->settle();
    kxtest::clickItem(&fixture->view(), fixture->find("schedule-next-week"));
    auto* page = fixture->find("schedule-desktop-view")->property("scheduleState").value<kx::DesktopScheduleState*>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(kxtest::runUntil([&] { return page->offset() == 1; })) << page->offset();
    // The offset changes before the request arrives at the service, so the request is waited for
    // separately. The last one must ask for week 1.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const QList<devservice::DevRequest> asked = service->requestsTo(schedulePagePath);
        return !asked.isEmpty() && asked.last().query.toString() == "week=1";
    }));
    // The schedule is asked for with the user's token, which the answer needs to tell which shows
    // are followed.
    EXPECT_EQ(service->requestsTo(schedulePagePath).last().header("authorization"), "Bearer token-1");

    // Next week's first bell: off, then gold once tapped.
    QQuickItem* bell = nullptr;
    // The search is repeated from the root each time, so the pointer left at the end is a bell
    // that was visible in the last round.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QList<QQuickItem*> bells;
        schedulePageCollect(fixture->root(), "follow-bell", bells);
        bell = bells.isEmpty() ? nullptr : bells.first();
        return bell != nullptr;
    }));
    fixture->settle();
    // The bell's state hangs on the parent of the item that takes the tap.
    auto* state = bell->parentItem()->property("bellState").value<kx::FollowBellState*>();
    ASSERT_TRUE(state);
    // Without a bell that starts off, the change to gold below would prove nothing.
    ASSERT_FALSE(state->followingShown());
    kxtest::clickItem(&fixture->view(), bell);
    ASSERT_TRUE(kxtest::runUntil([&] { return state->followingShown(); }));
    QList<QQuickItem*> icons;
    // Looks inside the tapped bell only, as the other bells on the page have icons with the same
    // name.
    schedulePageCollect(bell, "follow-bell-icon", icons);
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0]->property("color").value<QColor>(), QColor(0xE9, 0xC0, 0x4F)) << "gold";
    // The look of the bell and the request are waited for one after the other, so the test does
    // not depend on which comes first. The alias is taken from the state because the titles are
    // the service's own.
    EXPECT_TRUE(kxtest::runUntil([&] { return !service->requestsTo("/api/v1/movies/" + state->movieAlias() + "/follow").isEmpty(); }));
    EXPECT_EQ(scope->container().read(kx::routerProvider)->location(), "/lich-chieu") << "the bell does not open the title";
    fixture->grab("schedule_desktop_next_week_bell.png");
}

}  // namespace
