// The home page's data against the stand-in service: the signed-in user's rows and marks,
// the hero's detail, and the reloads on resume, on the timer and from the shell.
#include "../catalog/catalog_service_fixture.h"
#include "app/home_refresh.h"
#include "core/session/resuming_session.h"
#include "data/repositories/catalog_providers.h"
#include "devservice/free_hd_routes.h"
#include "services/session/session_controller.h"
#include "features/home/app_lifecycle_source.h"
#include "features/home/home_auto_refresh.h"
#include "features/home/home_fetched_at.h"
#include "features/home/home_hero.h"
#include "features/home/home_providers.h"
#include "features/home/watch_hero_info.h"
#include "qt_printers.h"

#include <QJsonArray>
#include <QPointer>

namespace {

using devservice::DevReply;
using kx::AsyncValue;

// The session as these tests set it.
class HomeTestSession : public kx::Notifier<std::optional<kx::SignedIn>> {
public:
    // Each test begins signed out, and a session appears only through set(), so a test decides
    // exactly when the providers that watch the session rebuild.
    std::optional<kx::SignedIn> build(kx::Ref&) override { return std::nullopt; }
    void set(std::optional<kx::SignedIn> next) { setState(std::move(next)); }
};
// makeContainer() wires this into kx::signedInProvider, so the code under test sees the session
// through the provider it already uses.
const kx::NotifierProvider<HomeTestSession> homeTestSessionProvider("homeTestSessionProvider");

const QString homeDataHomePath = QStringLiteral("/api/v1/home");

class HomeDataTest : public kxtest::CatalogServiceTest {
protected:
    // The base must be set up first because makeContainer() uses its client and database. The
    // clock must also exist by then, since makeContainer() copies the pointer to it.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        now = std::make_shared<QDateTime>(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        container = makeContainer();
    }
    void TearDown() override {
        // The wrapper was built on a reference to the container, so it has to go first.
        wrapper.reset();
        container.reset();
    }

    // Containers made here share the client, the database and the clock but not provider state, so
    // a second one acts like a fresh start of the app over the same store.
    std::unique_ptr<kx::ProviderContainer> makeContainer() {
        // Copies the pointer and not the time: a test that assigns through now moves the clock
        // inside the container too.
        std::shared_ptr<QDateTime> clock = now;
        return std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            kx::signedInProvider.overrideWith([](kx::Ref& ref) { return ref.watch(homeTestSessionProvider); }),
            kx::homeClockProvider.overrideWithValue([clock] { return *clock; })});
    }

    // signIn() runs before the session changes, because that change makes the listening providers
    // send their requests at once.
    void signInAs(const QString& id) {
        signIn();
        kx::SignedIn session;
        session.user.id = id;
        container->notifier(homeTestSessionProvider).set(session);
    }

    // Reads a provider until it stops loading and returns that state, which may be an error.
    // Callers that need data check showsData() themselves. After a session change the previous
    // value may still look settled, so wait for the new request first.
    template <typename P>
    auto settled(const P& provider) {
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider);
    }

    qsizetype requestsTo(const QString& path) const { return service->requestsTo(path).size(); }

    // A wrapper on a lifecycle source the test resumes itself.
    void startWrapper(std::chrono::milliseconds tick = kx::HomeAutoRefresh::defaultTickInterval) {
        // The wrapper takes ownership of the source. The raw pointer kept here is valid only while
        // the wrapper lives, so resume() must not be called before startWrapper() or after
        // wrapper.reset().
        auto source = std::make_unique<kx::AppLifecycleSource>();
        lifecycle = source.get();
        wrapper = std::make_unique<kx::HomeAutoRefresh>(*container, std::move(source), tick);
    }
    void resume() { emit lifecycle->resumed(); }
    std::optional<QDateTime> fetchedAt() { return container->read(kx::homeFetchedAtProvider); }

    // Loads the lists once from the network so that the store holds a copy.
    void storeHomeCopy() {
        // This container is local and ends with the call, so only the copy in the shared database
        // is left for the test's own container to find.
        auto first = makeContainer();
        EXPECT_TRUE(kxtest::runUntil([&] { return !first->read(kx::homeProvider).isLoading(); }));
        // A failed ASSERT leaves this helper only; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(first->read(kx::homeProvider).hasValue());
    }

    // Starts at 09:00 and moves only when a test assigns to it, so the age of a load never depends
    // on how long the test runs.
    std::shared_ptr<QDateTime> now;
    // Declared before the wrapper, so that automatic destruction, which runs in reverse order,
    // also ends the wrapper first.
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::HomeAutoRefresh> wrapper;
    // Not owned; it points into the wrapper's source.
    kx::AppLifecycleSource* lifecycle = nullptr;
};

// A listener with nothing to do. The subscription it makes is held in a local variable so that the
// provider stays listened to for the whole test.
template <typename T>
void homeDataIgnore(const AsyncValue<T>&) {}

TEST_F(HomeDataTest, SignedOutRowsAreEmptyWithoutRequests) {
    auto continueRow = container->listen(kx::homeContinueProvider, homeDataIgnore<QList<kx::HistoryItem>>);
    auto marks = container->listen(kx::homeFavoritesProvider, homeDataIgnore<QSet<QString>>);
    const auto row = settled(kx::homeContinueProvider);
    ASSERT_TRUE(row.showsData());
    EXPECT_TRUE(row.value().isEmpty());
    const auto favourites = settled(kx::homeFavoritesProvider);
    ASSERT_TRUE(favourites.showsData());
    EXPECT_TRUE(favourites.value().isEmpty());
    // An empty row could also have come from an empty answer, so the zero counts are what prove
    // that a guest asks nothing.
    EXPECT_EQ(requestsTo("/api/v1/history"), 0);
    EXPECT_EQ(requestsTo("/api/v1/favorites"), 0);
}

TEST_F(HomeDataTest, ContinueRowAndMarksFollowTheUser) {
    auto continueRow = container->listen(kx::homeContinueProvider, homeDataIgnore<QList<kx::HistoryItem>>);
    auto marks = container->listen(kx::homeFavoritesProvider, homeDataIgnore<QSet<QString>>);
    signInAs("u1");
    // Waiting for the request first matters: the signed-out empty row is already settled, and
    // settled() could return it before the new load begins.
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo("/api/v1/history") == 1; }));
    const auto row = settled(kx::homeContinueProvider);
    ASSERT_TRUE(row.showsData()) << row.errorMessage().toStdString();
    QStringList ids;
    for (const kx::HistoryItem& item : row.value())
        ids.append(item.movie.id);
    // m05's newest entry is finished; m12 shows its newer unfinished episode.
    EXPECT_EQ(ids, (QStringList{"m01", "m12"}));
    // The position identifies which of m12's entries was kept, which the movie id alone cannot
    // show.
    EXPECT_EQ(row.value()[1].positionSec, 420);
    const auto history = service->requestsTo("/api/v1/history").last().query;
    EXPECT_EQ(history.queryItemValue("limit"), "20");
    EXPECT_EQ(history.queryItemValue("page"), "1");
    const auto favourites = settled(kx::homeFavoritesProvider);
    ASSERT_TRUE(favourites.showsData());
    EXPECT_EQ(favourites.value(), (QSet<QString>{"m01", "m03", "m14", "m33"}));

    // Another session change of the same user asks nothing again.
    kx::SignedIn same;
    // Same id but a changed VIP flag, so the session value differs while the user does not. Only
    // the id may trigger a reload.
    same.user.id = "u1";
    same.vip.isVip = true;
    container->notifier(homeTestSessionProvider).set(same);
    // A request that must not happen cannot be waited for, so the loop runs for a while and the
    // counts are checked afterwards.
    kxtest::runFor(100);
    EXPECT_EQ(requestsTo("/api/v1/history"), 1);
    EXPECT_EQ(requestsTo("/api/v1/favorites"), 1);

    container->notifier(homeTestSessionProvider).set(std::nullopt);
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::homeContinueProvider).valueOr({}).isEmpty(); }));
    EXPECT_TRUE(settled(kx::homeFavoritesProvider).value().isEmpty());
    // Signing out empties the row without a further request, so the count stays at one.
    EXPECT_EQ(requestsTo("/api/v1/history"), 1);
}

// A stored session's lists go out while its check runs, and the home uses those answers
// once the session is confirmed, instead of asking again; a reload asks afresh.
TEST_F(HomeDataTest, AStoredSessionsListsTravelWithItsCheckAndServeOnce) {
    auto continueRow = container->listen(kx::homeContinueProvider, homeDataIgnore<QList<kx::HistoryItem>>);
    auto marks = container->listen(kx::homeFavoritesProvider, homeDataIgnore<QSet<QString>>);
    signIn();
    // Setting the token alone sends both requests, while the session provider still says signed
    // out.
    container->notifier(kx::resumingSessionProvider).set(QStringLiteral("token-1"));
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return requestsTo("/api/v1/history") == 1 && requestsTo("/api/v1/favorites") == 1; }));
    // Both answers must be in before the next checks. Otherwise the empty lists would prove only
    // that the answers were late.
    ASSERT_TRUE(kxtest::runUntil([&] { return clientIdle(); }));
    // Nothing shows before the session is confirmed.
    EXPECT_TRUE(settled(kx::homeContinueProvider).value().isEmpty());
    EXPECT_TRUE(settled(kx::homeFavoritesProvider).value().isEmpty());

    // The check ends before the session is set, so the early answers have to survive the moment
    // when neither is present.
    container->notifier(kx::resumingSessionProvider).set(std::nullopt);
    signInAs("u1");
    // Waits for content and not for the end of loading, since the signed-out empty value already
    // counts as loaded.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::homeContinueProvider).valueOr({}).isEmpty(); }));
    QStringList ids;
    for (const kx::HistoryItem& item : container->read(kx::homeContinueProvider).value())
        ids.append(item.movie.id);
    EXPECT_EQ(ids, (QStringList{"m01", "m12"}));
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::homeFavoritesProvider).valueOr({}).isEmpty(); }));
    EXPECT_EQ(container->read(kx::homeFavoritesProvider).value(), (QSet<QString>{"m01", "m03", "m14", "m33"}));
    // Still one request each, so the lists just shown came from the answers fetched during the
    // check.
    EXPECT_EQ(requestsTo("/api/v1/history"), 1);
    EXPECT_EQ(requestsTo("/api/v1/favorites"), 1);

    // The early answers are used up after serving once, so rebuilding the providers raises each
    // count from one to two.
    container->invalidate(kx::homeContinueProvider);
    container->invalidate(kx::homeFavoritesProvider);
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return requestsTo("/api/v1/history") == 2 && requestsTo("/api/v1/favorites") == 2; }));
}

// Answers asked for under one token never serve a session that sends another: the
// stored session was refused, and someone signed in afresh.
TEST_F(HomeDataTest, ListsAskedForUnderARefusedTokenAreNeverShown) {
    auto continueRow = container->listen(kx::homeContinueProvider, homeDataIgnore<QList<kx::HistoryItem>>);
    signIn();
    // The final 1 limits the script to one answer. The first request gets an empty list and the
    // next one the normal history, so the content of the row tells which answer was used.
    service->script("GET", "/api/v1/history", DevReply::json(QJsonObject{{"items", QJsonArray{}}, {"total", 0}}), 1);
    container->notifier(kx::resumingSessionProvider).set(QStringLiteral("token-1"));
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo("/api/v1/history") == 1; }));
    container->notifier(kx::resumingSessionProvider).set(std::nullopt);

    // The new token is stored before the session appears, so the early answer belongs to token-1
    // while the session sends token-2.
    kxtest::storeAccessToken(*tokens, QStringLiteral("token-2"));
    // Set by hand because signInAs() would run signIn() again after token-2 was stored.
    kx::SignedIn session;
    session.user.id = "u1";
    container->notifier(homeTestSessionProvider).set(session);
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo("/api/v1/history") == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::homeContinueProvider).valueOr({}).isEmpty(); }));
    EXPECT_EQ(container->read(kx::homeContinueProvider).value().first().movie.id, "m01");
}

TEST_F(HomeDataTest, FailedToggleRestoresOnlyItsOwnMark) {
    auto marks = container->listen(kx::homeFavoritesProvider, homeDataIgnore<QSet<QString>>);
    signInAs("u1");
    // The marks must be loaded before toggling: toggle() removes m01 only because it is already
    // marked.
    ASSERT_TRUE(kxtest::runUntil([&] {
        const auto marks = container->read(kx::homeFavoritesProvider);
        return marks.hasValue() && !marks.isLoading();
    }));
    service->script("DELETE", "/api/v1/favorites/m01", DevReply::error(500, "INTERNAL", "Lỗi máy chủ"), 1);

    // Both start before either answer arrives.
    kx::HomeFavorites& favourites = container->notifier(kx::homeFavoritesProvider);
    // Each toggle changes the marks before it first waits, so both changes can be read below
    // without running the event loop. m01 is marked and goes out as a DELETE; m21 is not and goes
    // out as a POST.
    QCoro::Task<> failing = favourites.toggle("m01");
    QCoro::Task<> passing = favourites.toggle("m21");
    const QSet<QString> optimistic = container->read(kx::homeFavoritesProvider).value();
    EXPECT_FALSE(optimistic.contains("m01"));
    EXPECT_TRUE(optimistic.contains("m21"));
    // The failure is awaited last, with m21 already added. An undo that put back the whole set as
    // it was before m01's toggle would lose m21.
    kxtest::await(std::move(passing));
    EXPECT_THROW(kxtest::await(std::move(failing)), kx::ApiException);

    const QSet<QString> after = container->read(kx::homeFavoritesProvider).value();
    EXPECT_TRUE(after.contains("m01"));  // put back
    EXPECT_TRUE(after.contains("m21"));  // the other toggle stays
    EXPECT_EQ(service->requestsTo("/api/v1/favorites").last().method, "POST");
    // One DELETE in all, so the failed request is not repeated.
    EXPECT_EQ(requestsTo("/api/v1/favorites/m01"), 1);

    // A failed addition takes the mark away again.
    service->script("POST", "/api/v1/favorites", DevReply::error(500, "INTERNAL", "Lỗi máy chủ"), 1);
    QCoro::Task<> adding = container->notifier(kx::homeFavoritesProvider).toggle("m20");
    EXPECT_THROW(kxtest::await(std::move(adding)), kx::ApiException);
    EXPECT_FALSE(container->read(kx::homeFavoritesProvider).value().contains("m20"));
    EXPECT_TRUE(container->read(kx::homeFavoritesProvider).value().contains("m21"));
}

// The limit includes its end: loaded at 09:00, a resume at 09:04 does nothing and one at 09:05
// reloads.
TEST_F(HomeDataTest, ResumeReloadsOnlyOnceFiveMinutesPassed) {
    startWrapper();
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
    EXPECT_EQ(fetchedAt(), *now);
    EXPECT_EQ(requestsTo(homeDataHomePath), 1);

    *now = now->addSecs(4 * 60);
    resume();
    kxtest::runFor(200);
    EXPECT_EQ(requestsTo(homeDataHomePath), 1);

    *now = now->addSecs(60);
    resume();
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(homeDataHomePath) == 2; }));
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt() == *now; }));
    // The answer is recorded as it arrives; the reload itself ends a moment later.
    EXPECT_TRUE(kxtest::runUntil([&] { return !wrapper->busy(); }));
}

// The list loads with no wrapper around and no time is recorded. Once started, the wrapper records
// the load it finds without asking again.
TEST_F(HomeDataTest, LoadsArrivedBeforeTheWrapperAreRecordedAfterItStarts) {
    ASSERT_TRUE(settled(kx::homeProvider).showsData());
    EXPECT_EQ(fetchedAt(), std::nullopt);
    startWrapper();
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
    EXPECT_EQ(requestsTo(homeDataHomePath), 1);
}

TEST_F(HomeDataTest, StoredCopyNeverCountsAsALoad) {
    storeHomeCopy();
    // Scripted without a count, so each request fails until clearScripts() and the stored copy is
    // all there is to show.
    service->script("GET", homeDataHomePath, DevReply::error(503, "DOWN", "Bảo trì"));
    // The clock stands still in this test, so the reloads on these short ticks come from the
    // missing fetch time and not from age.
    startWrapper(std::chrono::milliseconds(150));
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::homeProvider).hasValue(); }));
    EXPECT_TRUE(container->read(kx::homeProvider).value().fromCache);

    // Every tick asks again while only the copy answers.
    const qsizetype before = requestsTo(homeDataHomePath);
    // Two more requests and not one, because a single one would not show that the asking goes on.
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(homeDataHomePath) >= before + 2; }));
    EXPECT_EQ(fetchedAt(), std::nullopt);

    // And so does a resume, at once.
    wrapper.reset();
    // Back to the default tick, so that the 150 ms ticks no longer add requests and the next one
    // can be put down to the resume.
    startWrapper();
    kxtest::runFor(50);
    const qsizetype beforeResume = requestsTo(homeDataHomePath);
    resume();
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(homeDataHomePath) == beforeResume + 1; }));
    // A resume during a running reload starts nothing, so this one must end before the next
    // resume.
    ASSERT_TRUE(kxtest::runUntil([&] { return !wrapper->busy(); }));
    EXPECT_EQ(fetchedAt(), std::nullopt);

    // The first answer from the network is recorded.
    service->clearScripts();
    resume();
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
}

// The smallest home answer the tests need, one hot card and three empty lists, held back by
// delayMs so that a test can act while the reload is under way.
DevReply homeDataSlowHome(int delayMs) {
    const QJsonObject card{{"id", "m01"}, {"alias", "kiem-anh-suong-mai"}, {"title", "Kiếm Ảnh"}};
    DevReply reply = DevReply::json(QJsonObject{
        {"hot", QJsonArray{card}}, {"latest", QJsonArray{}}, {"popular", QJsonArray{}}, {"airing", QJsonArray{}}});
    reply.delayMs = delayMs;
    return reply;
}

TEST_F(HomeDataTest, OneReloadAtATime) {
    startWrapper(std::chrono::milliseconds(100));
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
    *now = now->addSecs(6 * 60);
    // The event loop does not run between moving the clock and this line, so no tick can send the
    // reload before the slow answer is in place.
    service->script("GET", homeDataHomePath, homeDataSlowHome(800), 1);
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(homeDataHomePath) == 2; }));
    EXPECT_TRUE(wrapper->busy());
    // This resume and several 100 ms ticks fall inside the 800 ms answer. None may start or queue
    // another reload, so the count stays at two.
    resume();
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt() == *now; }));
    kxtest::runFor(300);  // more ticks, now fresh
    EXPECT_EQ(requestsTo(homeDataHomePath), 2);
    EXPECT_FALSE(wrapper->busy());
}

TEST_F(HomeDataTest, WrapperGoneMidReloadRecordsNothing) {
    startWrapper();
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
    const QDateTime first = *now;
    *now = now->addSecs(6 * 60);
    service->script("GET", homeDataHomePath, homeDataSlowHome(500), 1);
    resume();
    ASSERT_TRUE(kxtest::runUntil([&] { return requestsTo(homeDataHomePath) == 2; }));
    // Only the recording ends with the wrapper. The load belongs to the container and still
    // finishes below.
    wrapper.reset();
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::homeProvider).isLoading(); }));
    kxtest::runFor(100);
    // Shows that the load succeeded, so the unchanged time is due to the missing wrapper and not
    // to a failed request.
    ASSERT_TRUE(container->read(kx::homeProvider).showsData());
    EXPECT_EQ(fetchedAt(), first);
}

TEST_F(HomeDataTest, HomeChosenAgainReloadsEverything) {
    // Added before the free-HD row is listened to, so that its first request already finds these
    // routes.
    devservice::addFreeHdRoutes(*service);
    signInAs("u1");
    auto continueRow = container->listen(kx::homeContinueProvider, homeDataIgnore<QList<kx::HistoryItem>>);
    auto marks = container->listen(kx::homeFavoritesProvider, homeDataIgnore<QSet<QString>>);
    auto freeRow = container->listen(kx::homeFreeHdProvider, homeDataIgnore<QList<kx::HomeFreeHdCard>>);
    const auto home = settled(kx::homeProvider);
    ASSERT_TRUE(home.showsData());
    const std::optional<kx::MovieCard> hero = kx::pickHeroMovie(home.value().data.hot, home.value().data.latest);
    ASSERT_TRUE(hero);

    // The detail starts loading on construction. Until it arrives the quality tag is 4K, the value
    // used when there is no detail.
    kx::WatchHeroInfo heroInfo(*container, *hero);
    EXPECT_TRUE(heroInfo.loading());
    EXPECT_EQ(heroInfo.qualityTag(), "4K");
    ASSERT_TRUE(kxtest::runUntil([&] { return !heroInfo.loading(); }));
    ASSERT_TRUE(heroInfo.info().detail.has_value());
    EXPECT_TRUE(heroInfo.hasLatestEpisode());
    EXPECT_EQ(settled(kx::homeFreeHdProvider).value().size(), 12);
    // The counts below are a baseline, so loads still under way have to finish first.
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::homeFavoritesProvider).isLoading(); }));

    const QString heroPath = "/api/v1/movies/" + hero->alias;
    const QStringList paths{"/api/v1/history", "/api/v1/favorites", heroPath, homeDataHomePath, "/api/v1/hoat-hinh"};
    QList<qsizetype> before;
    for (const QString& path : paths)
        before.append(requestsTo(path));
    // Exactly one request each so far, which lets a count of two below mean exactly one reload.
    EXPECT_EQ(before, (QList<qsizetype>{1, 1, 1, 1, 1}));

    // The provider holds a function, which is called here with the container it should refresh.
    container->read(kx::homeRefresherProvider)(*container);
    ASSERT_TRUE(kxtest::runUntil([&] {
        for (const QString& path : paths) {
            // Compares for exactly two, so a path already asked a third time fails the wait as
            // well.
            if (requestsTo(path) != 2)
                return false;
        }
        return true;
    })) << requestsTo(paths[0]) << requestsTo(paths[1]) << requestsTo(paths[2]) << requestsTo(paths[3])
        << requestsTo(paths[4]);
    // The hero keeps what it showed while its detail reloads.
    EXPECT_FALSE(heroInfo.loading());
    // No wrapper runs in this test, so the refresher records the fetch time itself.
    ASSERT_TRUE(kxtest::runUntil([&] { return fetchedAt().has_value(); }));
}

}  // namespace
