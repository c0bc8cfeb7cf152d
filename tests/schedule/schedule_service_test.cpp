// The schedule week and the follow bell over the stand-in service: what each week asks,
// when it asks again, and the bell's flips, failures and order of calls.
#include "../catalog/catalog_service_fixture.h"
#include "core/session/signed_in_user_id.h"
#include "features/schedule/follow_bell.h"
#include "features/schedule/schedule_logic.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "ui/snack_bar_messenger.h"

#include <QElapsedTimer>

namespace {

// Each test drives real providers in a container whose API client talks to a local service that
// records every request, so checks compare both what the app shows and what was sent. Flags on the
// shared settings object change how that service answers in the middle of a test. Bells made over
// the same container share one map of flips keyed by title id, which is why tapping one changes
// another. Changes made by a tap are checked before the event loop runs again; answers need
// runUntil or runFor to arrive. The container is also installed as the global one before a page is
// loaded.
const QString scheduleTestFollowPath = QStringLiteral("/api/v1/movies/kiem-anh-suong-mai/follow");

class ScheduleServiceTest : public kxtest::CatalogServiceTest {
protected:
    // The base class goes first because the settings and the client override are built from its
    // service and client. The old global container is remembered so TearDown can put it back.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        settings = devservice::scheduleSettings(*service);
        ASSERT_TRUE(settings);
        container = std::make_unique<kx::ProviderContainer>(
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(client)});
        previousGlobal = kx::ProviderContainer::global();
        kx::ProviderContainer::setGlobal(container.get());
    }
    // The page is destroyed while the container still exists, since its bell states work over a
    // container. The global pointer is restored before the container is freed, so it never points
    // at a dead one.
    void TearDown() override {
        page.reset();
        kx::ProviderContainer::setGlobal(previousGlobal);
        container.reset();
    }

    // signIn() runs before the user id changes: a new id makes the weeks ask again, and that
    // request must already find the token.
    void signInAs(const QString& userId) {
        signIn();
        container->notifier(kx::signedInUserIdProvider).set(userId);
    }

    // The settled week; the entry is kept, so no listener is needed.
    kx::ScheduleWeek week(int offset) {
        const auto& provider = kx::scheduleWeekProvider(offset);
        // The first read starts the request; the polling below runs the event loop until it
        // settles. A timeout is a non-fatal failure, so the last read still happens.
        container->read(provider);
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider).value();
    }

    // The first show of a title in a week.
    static std::optional<kx::ScheduleShow> showOf(const kx::ScheduleWeek& week, const QString& movieId) {
        for (const kx::ScheduleDay& day : week.days) {
            for (const kx::ScheduleShow& show : day.shows) {
                if (show.movie.id == movieId)
                    return show;
            }
        }
        return std::nullopt;
    }

    // Lists methods in the order the service received them, for one title's path only. Follow
    // requests for other titles do not show up here.
    QList<QByteArray> followMethods() const {
        QList<QByteArray> methods;
        for (const devservice::DevRequest& request : service->requestsTo(scheduleTestFollowPath))
            methods.append(request.method);
        return methods;
    }

    // served is what the week said about following: true, false, or nullopt when it did not say.
    // Each call makes a separate state for title m01, so two of them act like the same title shown
    // on two days.
    std::unique_ptr<kx::FollowBellState> bell(std::optional<bool> served) {
        auto state = std::make_unique<kx::FollowBellState>(*container);
        kx::MovieCard card;
        card.id = QStringLiteral("m01");
        card.alias = QStringLiteral("kiem-anh-suong-mai");
        card.title = QStringLiteral("Kiếm Ảnh Sương Mai");
        state->setCard(card);
        state->setFollowing(served);
        return state;
    }

    void openPage() {
        page = std::make_unique<kxtest::QmlViewFixture>(QSize(200, 120));
        ASSERT_TRUE(page->load(kxtest::besideTest(__FILE__, QStringLiteral("FollowBellSample.qml"))))
            << page->errors().toStdString();
    }
    // Gives null when the item is missing or its property holds another type, so callers that
    // dereference it at once rely on the page having that bell.
    kx::FollowBellState* pageBell(const char* name) {
        QQuickItem* item = page->find(QString::fromLatin1(name));
        return item ? item->property("bellState").value<kx::FollowBellState*>() : nullptr;
    }
    // Needs openPage() first, as the messenger is looked up from the page's root item.
    kx::SnackBarMessenger* snacks() { return kx::SnackBarMessenger::of(page->root()); }

    std::shared_ptr<devservice::DevScheduleSettings> settings;
    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderContainer* previousGlobal = nullptr;
    // Stays null in tests that work on bell states without QML.
    std::unique_ptr<kxtest::QmlViewFixture> page;
};

// The request count is the thread to follow: 2 after two weeks signed out, 4 after u1 reads both,
// 6 after u2 does, and 7 after one week is invalidated.
TEST_F(ScheduleServiceTest, WeeksAskByOffsetWithTheTokenOnlyWhenSignedIn) {
    const kx::ScheduleWeek current = week(0);
    EXPECT_TRUE(current.detailed);
    EXPECT_EQ(current.offset, 0);
    EXPECT_EQ(current.from(), kx::weekDates(QDateTime::currentDateTimeUtc()).first());
    const std::optional<kx::ScheduleShow> show = showOf(current, QStringLiteral("m01"));
    ASSERT_TRUE(show);
    EXPECT_EQ(show->following, std::nullopt);  // signed out: the service does not say
    EXPECT_TRUE(show->airTime.has_value());

    const kx::ScheduleWeek earlier = week(-2);
    EXPECT_EQ(earlier.offset, -2);
    // Two weeks back is 2 x 7 = 14 days before this week's Monday.
    EXPECT_EQ(earlier.from(), current.from().addDays(-14));

    QList<devservice::DevRequest> asked = service->requestsTo(QStringLiteral("/api/v1/schedule"));
    ASSERT_EQ(asked.size(), 2);
    // Offset 0 is sent as no query at all, while -2 becomes week=-2.
    EXPECT_TRUE(asked[0].query.isEmpty());
    EXPECT_EQ(asked[1].query.toString(), "week=-2");
    EXPECT_TRUE(asked[0].header("authorization").isEmpty());

    // Signing in asks again, now with the token; another user asks again too.
    signInAs(QStringLiteral("u1"));
    // Comparing the optional with false passes only when a value is present, so this also proves
    // the service now says something; nullopt would fail.
    EXPECT_EQ(showOf(week(0), QStringLiteral("m01"))->following, false);
    week(-2);
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/schedule")).size(), 4);
    asked = service->requestsTo(QStringLiteral("/api/v1/schedule"));
    EXPECT_EQ(asked.last().header("authorization"), "Bearer token-1");
    container->notifier(kx::signedInUserIdProvider).set(QStringLiteral("u2"));
    week(0);
    week(-2);
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/schedule")).size(), 6);
    week(0);  // kept
    // A short run of the event loop gives an unwanted request time to reach the log before the
    // count is checked again.
    kxtest::runFor(50);
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/schedule")).size(), 6);

    settings->legacy = true;
    // Changing the setting does not touch a kept week, so the entry is invalidated to make the
    // next read ask.
    container->invalidate(kx::scheduleWeekProvider(-2));
    const kx::ScheduleWeek legacy = week(-2);
    EXPECT_EQ(service->requestsTo(QStringLiteral("/api/v1/schedule")).size(), 7);
    EXPECT_FALSE(legacy.detailed);
    EXPECT_EQ(legacy.offset, 0);  // the older form is always this week
    EXPECT_EQ(legacy.from(), current.from());
    EXPECT_EQ(showOf(legacy, QStringLiteral("m01"))->following, std::nullopt);
}

TEST_F(ScheduleServiceTest, FavouriteIdsAreEmptySignedOutAndTheUsersOtherwise) {
    const auto read = [&] {
        // Holds a listener for the whole wait, unlike week(), and lets it go when the lambda
        // returns.
        auto watching = container->listen(kx::scheduleFavoriteIdsProvider, [](const auto&) {});
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(kx::scheduleFavoriteIdsProvider).isLoading(); }));
        return container->read(kx::scheduleFavoriteIdsProvider).value();
    };
    EXPECT_TRUE(read().isEmpty());
    // The empty set is reached without asking the service anything while signed out.
    EXPECT_TRUE(service->requestsTo(QStringLiteral("/api/v1/favorites")).isEmpty());
    signInAs(QStringLiteral("u1"));
    EXPECT_FALSE(read().isEmpty());
}

TEST_F(ScheduleServiceTest, BellFlipsAtOnceAndSendsFollowThenUnfollow) {
    signInAs(QStringLiteral("u1"));
    auto first = bell(false);
    auto second = bell(false);  // the same title on another day
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->tooltip(), "Nhắc lịch chiếu");
    EXPECT_EQ(first->accessibleName(), "Nhắc khi Kiếm Ảnh Sương Mai có tập mới");

    // Nothing runs the event loop between the tap and the next four checks, so they prove the flip
    // does not wait for an answer.
    first->tap();
    EXPECT_TRUE(first->followingShown());
    EXPECT_TRUE(second->followingShown());
    EXPECT_EQ(first->tooltip(), "Tắt nhắc lịch chiếu");
    EXPECT_EQ(first->accessibleName(), "Tắt nhắc Kiếm Ảnh Sương Mai");
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 1; }));
    EXPECT_EQ(followMethods(), QList<QByteArray>({"POST"}));
    EXPECT_TRUE(service->requestsTo(scheduleTestFollowPath).first().body.isEmpty());
    // This is the first load of the week in this test, so the true comes from the service having
    // recorded the POST.
    EXPECT_EQ(showOf(week(0), QStringLiteral("m01"))->following, true);

    // The second bell was served false but shows the shared flip, true, so its tap means unfollow
    // and sends DELETE.
    second->tap();
    EXPECT_FALSE(first->followingShown());
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 2; }));
    EXPECT_EQ(followMethods().last(), "DELETE");
    kxtest::runFor(50);
    EXPECT_FALSE(first->followingShown());

    // Another user sees what the service sent again.
    container->notifier(kx::signedInUserIdProvider).set(QStringLiteral("u2"));
    // After the DELETE both the flip and the served value are off, so a change of user alone would
    // show nothing. Tapping as u2 turns the bell on; switching to u3 must then drop that flip and
    // fall back to the served false.
    first->tap();
    EXPECT_TRUE(first->followingShown());
    container->notifier(kx::signedInUserIdProvider).set(QStringLiteral("u3"));
    EXPECT_FALSE(first->followingShown());
}

TEST_F(ScheduleServiceTest, NoBellWhenTheServiceDoesNotSayEvenWithAFlip) {
    signInAs(QStringLiteral("u1"));
    auto served = bell(false);
    auto unsaid = bell(std::nullopt);
    served->tap();
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 1; }));
    // The flip for m01 is stored, yet the second bell stays hidden: visibility depends on the
    // served value, not on the flip.
    EXPECT_EQ(container->read(kx::followOverridesProvider).value(QStringLiteral("m01")), true);
    EXPECT_FALSE(unsaid->isVisible());
    EXPECT_TRUE(unsaid->tooltip().isEmpty());
    // A tap on the hidden bell must send nothing, so the count stays at 1 after the wait.
    unsaid->tap();
    kxtest::runFor(50);
    EXPECT_EQ(followMethods().size(), 1);
    unsaid->setFollowing(false);  // once the service says, the flip shows
    EXPECT_TRUE(unsaid->followingShown());
}

TEST_F(ScheduleServiceTest, AliasGoesEncodedAndAFailureRevertsOnlyThatTitle) {
    signInAs(QStringLiteral("u1"));
    kx::FollowOverrides& overrides = container->notifier(kx::followOverridesProvider);
    kx::MovieCard unknown;
    unknown.id = QStringLiteral("x1");
    unknown.alias = QStringLiteral("phim hay/Việt");
    kx::MovieCard other;
    other.id = QStringLiteral("m02");
    other.alias = QStringLiteral("ho-ly-trang-bac");

    // The task is started but not awaited, so this request is still open while the other title is
    // toggled. The false argument is the state shown at the tap, so the toggle goes to true and a
    // failure goes back to false.
    QCoro::Task<bool> failing = overrides.toggle(unknown, false);
    EXPECT_EQ(container->read(kx::followOverridesProvider).value(QStringLiteral("x1")), true);
    EXPECT_TRUE(kxtest::await(overrides.toggle(other, false)));
    EXPECT_FALSE(kxtest::await(std::move(failing)));  // unknown title: 404
    const kx::FollowOverrideMap after = container->read(kx::followOverridesProvider);
    EXPECT_EQ(after.value(QStringLiteral("x1")), false);
    EXPECT_EQ(after.value(QStringLiteral("m02")), true);

    bool sawEncoded = false;
    // The raw path is compared because decoding would hide the difference: the space becomes %20,
    // the slash %2F so it does not split the alias into two segments, and ệ its three UTF-8 bytes.
    for (const devservice::DevRequest& request : service->requestLog())
        sawEncoded = sawEncoded || request.rawPath == "/api/v1/movies/phim%20hay%2FVi%E1%BB%87t/follow";
    EXPECT_TRUE(sawEncoded);
}

TEST_F(ScheduleServiceTest, FailureRevertsBothBellsAndTellsForFourSeconds) {
    signInAs(QStringLiteral("u1"));
    openPage();
    kx::FollowBellState* phone = pageBell("bell-phone");
    kx::FollowBellState* desktop = pageBell("bell-desktop");
    ASSERT_TRUE(phone && desktop);
    EXPECT_EQ(page->find(QStringLiteral("bell-phone"))->width(), 44);
    EXPECT_EQ(page->find(QStringLiteral("bell-desktop"))->width(), 30);
    page->grab(QStringLiteral("schedule_follow_bell_off.png"));

    // This first toggle succeeds, which makes on the state that the failing tap below has to
    // return to.
    phone->tap();
    EXPECT_TRUE(desktop->followingShown());
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 1; }));
    page->grab(QStringLiteral("schedule_follow_bell_on.png"));

    // Set only after the POST has arrived, so just the next follow request fails.
    settings->followFailStatus = 500;
    desktop->tap();
    // Checked before the failure can arrive: the desktop tap has already turned the phone bell off
    // too.
    EXPECT_FALSE(phone->followingShown());
    EXPECT_TRUE(kxtest::runUntil([&] { return snacks()->showing(); }));
    QElapsedTimer shownFor;
    shownFor.start();
    EXPECT_TRUE(phone->followingShown());  // back to what the tap saw
    EXPECT_TRUE(desktop->followingShown());
    EXPECT_EQ(snacks()->text(), "Không đổi được nhắc lịch chiếu. Thử lại sau.");
    page->grab(QStringLiteral("schedule_follow_bell_failed.png"));
    // The limit of 15000 leaves ample room for the four seconds the snack stays.
    EXPECT_TRUE(kxtest::runUntil([&] { return !snacks()->showing(); }, 15000));
    EXPECT_GE(shownFor.elapsed(), 3000);  // four seconds, less the time it took to notice the snack
}

TEST_F(ScheduleServiceTest, NoSnackOnceTheBellIsGone) {
    signInAs(QStringLiteral("u1"));
    openPage();
    settings->followFailStatus = 500;
    // The delay holds back the failing answer until after the bells have been switched off on the
    // page.
    settings->followPostDelayMs = 500;
    pageBell("bell-phone")->tap();
    page->root()->setProperty("showBells", false);
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 1; }));
    // The flip still reverts with the bells gone; seeing it go back shows that the failure has
    // been handled, so a snack would be due by now.
    EXPECT_TRUE(kxtest::runUntil([&] { return !pageBell("bell-phone")->followingShown(); }));
    kxtest::runFor(100);
    EXPECT_FALSE(snacks()->showing());
}

TEST_F(ScheduleServiceTest, AQuickSecondTapWaitsForTheFirstAnswer) {
    signInAs(QStringLiteral("u1"));
    settings->followPostDelayMs = 1000;
    auto shown = bell(false);
    shown->tap();
    shown->tap();  // not blocked: acts on the state shown now
    EXPECT_FALSE(shown->followingShown());
    // 300 ms is well inside the 1000 ms delay, so a DELETE sent without waiting would already be
    // in the log.
    kxtest::runFor(300);
    EXPECT_EQ(followMethods(), QList<QByteArray>({"POST"}));  // the DELETE waits for the answer
    EXPECT_TRUE(kxtest::runUntil([&] { return followMethods().size() == 2; }));
    EXPECT_EQ(followMethods(), QList<QByteArray>({"POST", "DELETE"}));
    // Lets the late answers settle, to show that the first one does not turn the bell back on.
    kxtest::runFor(50);
    EXPECT_FALSE(shown->followingShown());
    EXPECT_EQ(showOf(week(0), QStringLiteral("m01"))->following, false);
}

}  // namespace
