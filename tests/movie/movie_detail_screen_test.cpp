// The title page's state against the stand-in service: its error views, the play gate,
// like and favourite toggles with their rollbacks, the shared player and the refetches.
#include "../catalog/catalog_service_fixture.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/catalog_providers.h"
#include "services/session/session_controller.h"
#include "features/movie/movie_detail_screen.h"
#include "features/movie/movie_providers.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "platform/async/completion.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using devservice::DevReply;

// A session the test sets itself; the points it gains stay in memory.
class MovieTestSession : public kx::SessionController {
public:
    // Reading the provider starts in the loading state until this coroutine has run, so
    // resetContainer waits for it. The session that results is signed out.
    QCoro::Task<kx::SessionState> build(kx::Ref&) override { co_return kx::SignedOut::atStartUp(); }
    // Puts the session straight into the data state, with no loading step in between, so that
    // watchers see one clean change of user.
    void set(kx::SessionState next) { setState(kx::AsyncValue<kx::SessionState>::data(std::move(next))); }
};

// Holds the feature flags for one container. The movieFeaturesProvider override watches this
// notifier, so a flag flipped here reaches a screen that is already open.
class MovieTestFeatures : public kx::Notifier<kx::ConfigFeatures> {
public:
    kx::ConfigFeatures build(kx::Ref&) override { return {}; }
    // Starts from a copy of the current flags, so that only payments changes.
    void setPayments(bool on) {
        kx::ConfigFeatures next = state();
        next.payments = on;
        setState(next);
    }
};
const kx::NotifierProvider<MovieTestFeatures> movieTestFeaturesProvider("movieTestFeaturesProvider");

const QString movieTestAlias = QStringLiteral("linh-vuc-thanh-phong");  // m06, 52 episodes

class MovieDetailScreenTest : public kxtest::CatalogServiceTest {
protected:
    // The base goes first: resetContainer hands its client and database to the overrides.
    void SetUp() override {
        CatalogServiceTest::SetUp();
        resetContainer();
    }
    // Starts over with an empty container. The screen goes before the container because it was
    // built on a reference to it. A session set by signInAs is lost here, so a test signs in after
    // this call.
    void resetContainer() {
        screen.reset();
        container.reset();
        // The values are read at this moment. A test that changes sharedPlayerHere has to call
        // resetContainer again before the change counts.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            kx::sessionControllerProvider.overrideWith([] { return std::make_unique<MovieTestSession>(); }),
            kx::sharedPlayerSupportedProvider.overrideWithValue(sharedPlayerHere),
            kx::movieFeaturesProvider.overrideWith(
                [](kx::Ref& ref) { return ref.watch(movieTestFeaturesProvider); })});
        // The read starts the session's build, and the wait lets it finish, so that a screen
        // opened next begins with a settled signed-out user instead of a loading one.
        container->read(kx::sessionControllerProvider);
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(kx::sessionControllerProvider).isLoading(); }));
    }
    // The lists that the effects write to are declared after the screen and would be destroyed
    // before it. Dropping the screen and container here means nothing can still record into them.
    void TearDown() override {
        screen.reset();
        container.reset();
    }

    // Needs a built container, and is called again after each resetContainer. The session carries
    // only the id, the points and the VIP flag; the rest keeps its defaults.
    void signInAs(const QString& id, bool vip, qint64 tuvi = 0) {
        signIn();
        kx::SignedIn session;
        session.user.id = id;
        session.user.tuvi = tuvi;
        session.vip.isVip = vip;
        // The cast holds because the override in resetContainer creates a MovieTestSession for
        // this provider.
        static_cast<MovieTestSession&>(container->notifier(kx::sessionControllerProvider)).set(session);
    }

    // Records what the screen asks for instead of doing it. All navigation lands in one list,
    // where the prefixes "go " and "wait " and the word "pop" tell the kinds apart, so a test can
    // check their order too.
    kx::MovieDetailScreenEffects effects() {
        kx::MovieDetailScreenEffects e;
        e.push = [this](const QString& location) { pushes.append(location); };
        e.go = [this](const QString& location) { pushes.append(QStringLiteral("go ") + location); };
        e.canPop = [] { return true; };
        e.pop = [this] { pushes.append(QStringLiteral("pop")); };
        e.showSnack = [this](const QString& text) { snacks.append(text); };
        // The answer is no, so a flow ends at its question. The title and message are kept as
        // "title | message", and the two button texts are dropped. The parameters are taken by
        // value because a coroutine can outlive its caller's arguments.
        e.confirm = [this](QString title, QString message, QString, QString) -> QCoro::Task<bool> {
            questions.append(title + QStringLiteral(" | ") + message);
            co_return false;
        };
        e.context = [] { return nullptr; };
        // Stays suspended until the test completes watchPageLeft, which plays the part of the user
        // leaving the page. The local copy of the pointer keeps the completion alive across the
        // wait.
        e.pushAndWait = [this](QString location) -> QCoro::Task<> {
            pushes.append(QStringLiteral("wait ") + location);
            std::shared_ptr<kx::Completion> left = watchPageLeft;
            co_await *left;
        };
        return e;
    }

    // Returns at once, with loading perhaps still under way. A test that needs the title calls
    // openLoaded.
    void open(const QString& alias = movieTestAlias) {
        screen = std::make_unique<kx::MovieDetailScreen>(*container, alias, effects());
    }
    // Waits for the title and also for the end of any refetch, so that requests counted afterwards
    // are not mixed with those of opening. The caller has to assert the result.
    bool openLoaded(const QString& alias = movieTestAlias) {
        open(alias);
        return kxtest::runUntil([&] { return screen->hasDetail() && !screen->retryBusy(); });
    }
    // Counts by method as well as path, since one path can receive both a GET and a POST.
    qsizetype requests(const QString& path, const QByteArray& method = "GET") const {
        qsizetype count = 0;
        for (const devservice::DevRequest& request : service->requestsTo(path))
            count += request.method == method ? 1 : 0;
        return count;
    }
    kx::SharedPlayerController& player() { return container->notifier(kx::sharedPlayerControllerProvider); }

    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::MovieDetailScreen> screen;
    QStringList pushes;
    // Read by resetContainer only, so set it before that call.
    bool sharedPlayerHere = true;
    std::shared_ptr<kx::Completion> watchPageLeft = kx::Completion::make();
    QStringList snacks;
    QStringList questions;
};

TEST_F(MovieDetailScreenTest, ErrorViewsByKind) {
    struct Case {
        // The arrangement is a function because it has to run after the scripts are cleared and
        // the container is rebuilt, not when the table is made.
        const char* name;
        std::function<void()> arrange;
        QString title;
        QString icon;
        bool retry;
    };
    const QString path = QStringLiteral("/api/v1/movies/") + movieTestAlias;
    // The first two cases part the status from the code: a 404 with some other code and a 400 with
    // NOT_FOUND both have to read as a missing title, without a retry. Only the lost connection
    // offers one.
    const std::vector<Case> cases = {
        {"404", [&] { service->script("GET", path, DevReply::error(404, "MISSING", "x")); }, "Không tìm thấy phim", "",
         false},
        {"NOT_FOUND 400", [&] { service->script("GET", path, DevReply::error(400, "NOT_FOUND", "x")); },
         "Không tìm thấy phim", "", false},
        {"offline", [&] { goOffline(); }, "Không có kết nối mạng", "wifi-off", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the case before: no scripts, the base address back at the service, and a new
        // container, since every case asks for the same alias and a kept result would hide the new
        // one.
        service->clearScripts();
        base = service->origin();
        resetContainer();
        c.arrange();
        open();
        ASSERT_TRUE(kxtest::runUntil([&] { return screen->showsError(); }));
        EXPECT_EQ(screen->errorTitle(), c.title);
        EXPECT_EQ(screen->errorIcon(), c.icon);
        EXPECT_EQ(screen->showsRetry(), c.retry);
    }
    // Runs after the loop on the screen of the last case, so the offline case has to stay last in
    // the table.
    EXPECT_EQ(screen->errorMessage(), QStringLiteral("Kiểm tra Wi-Fi hoặc dữ liệu di động rồi thử lại."));
}

TEST_F(MovieDetailScreenTest, SignedOutActionsOpenSignInWithoutUserRequests) {
    ASSERT_TRUE(openLoaded());
    const QString episode = QStringLiteral("m06-e1");
    screen->toggleLike();
    screen->toggleFavorite();
    screen->watchEpisode(episode);
    screen->downloadEpisode(episode);
    screen->openExternal(episode);
    // A request that must not happen cannot be waited for, so the test gives a stray one time to
    // arrive before it counts.
    kxtest::runFor(100);
    const QString signIn = QStringLiteral("/dang-nhap?from=%2Fphim%2F") + movieTestAlias;
    // Five actions, five equal entries: each opens sign-in once, with the title's path
    // percent-encoded as the place to return to.
    EXPECT_EQ(pushes, QStringList(5, signIn));
    EXPECT_FALSE(screen->favorite());
    EXPECT_EQ(screen->watchLabel(), QStringLiteral("Xem tập 1"));
    EXPECT_EQ(requests("/api/v1/progress"), 0);
    EXPECT_EQ(requests("/api/v1/favorites"), 0);
    EXPECT_EQ(requests("/api/v1/likes", "POST"), 0);
    EXPECT_FALSE(container->read(kx::sharedPlayerControllerProvider));
}

// One refusal takes two forms: a question with the price while payments are on, and a snack while
// they are off. Neither may reach the player.
TEST_F(MovieDetailScreenTest, WatchWithoutVipAsksOrTellsAndNeverPlays) {
    QJsonArray plans;
    plans.append(QJsonObject{{"months", 3}, {"amount", 199000}});
    // The one-month plan stands second on purpose of the check: the label has to quote its 79000,
    // not the first plan's 199000 nor that plan's share of about 66333 a month.
    plans.append(QJsonObject{{"months", 1}, {"amount", 79000}});
    service->script("GET", QStringLiteral("/api/v1/vip/status"),
                    DevReply::json(QJsonObject{{"isVip", false}, {"plans", plans}}));
    signInAs("u1", false);
    container->notifier(movieTestFeaturesProvider).setPayments(true);
    ASSERT_TRUE(openLoaded());
    // The price comes with the VIP status, so the label first reads without one.
    ASSERT_TRUE(kxtest::runUntil([&] { return screen->vipLabel() != QStringLiteral("Lên VIP"); }));
    EXPECT_EQ(screen->vipLabel(), QStringLiteral("Lên VIP từ 79.000 đ/tháng"));
    screen->watchTarget();
    ASSERT_TRUE(kxtest::runUntil([&] { return !questions.isEmpty(); }));
    EXPECT_EQ(questions.first(), QStringLiteral("Cần VIP để xem và tải phim | Lên VIP từ 79.000 đ/tháng để xem "
                                                "phim 4K và tải về máy."));

    container->notifier(movieTestFeaturesProvider).setPayments(false);
    screen->watchEpisode(QStringLiteral("m06-e2"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !snacks.isEmpty(); }));
    EXPECT_EQ(snacks, QStringList{QStringLiteral("Cần VIP để xem và tải phim. Mua VIP trong app sắp mở")});
    // Still the one question from before: with payments off the second attempt must not ask.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_FALSE(container->read(kx::sharedPlayerControllerProvider));
    EXPECT_EQ(player().playCounter(), 0);
    EXPECT_TRUE(pushes.isEmpty());
}

// The second toggle comes while the first is still busy and has to be ignored, not taken as an
// unlike.
TEST_F(MovieDetailScreenTest, LikeSendsOneRequestAndAddsItsPoints) {
    signInAs("u1", true, 10);
    ASSERT_TRUE(openLoaded());
    const qint64 before = screen->viewData()->likeCount;
    screen->toggleLike();
    screen->toggleLike();
    EXPECT_TRUE(screen->liked());
    EXPECT_TRUE(screen->likeBusy());
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->likeBusy(); }));
    EXPECT_EQ(requests("/api/v1/likes", "POST"), 1);
    EXPECT_TRUE(screen->liked());
    // One up, not two: the count shown early and the service's answer must not both be added.
    EXPECT_EQ(screen->viewData()->likeCount, before + 1);
    EXPECT_EQ(snacks, QStringList{QStringLiteral("+100 tu vi")});
    // The session gains the points as well: 10 at sign-in plus the 100 named in the snack make
    // 110.
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::signedInProvider)->user.tuvi == 110; }));
}

TEST_F(MovieDetailScreenTest, FailedFavouriteRemovalFlipsBackWithTheServiceMessage) {
    signInAs("u1", true);
    const QString alias = QStringLiteral("bien-sao-lang-im");  // m14, a favourite of the sample user
    ASSERT_TRUE(openLoaded(alias));
    // The favourite state arrives apart from the title, so openLoaded alone does not mean that the
    // heart is set.
    ASSERT_TRUE(kxtest::runUntil([&] { return screen->favorite(); }));
    service->script("DELETE", QStringLiteral("/api/v1/favorites/m14"),
                    DevReply::error(500, "INTERNAL", QStringLiteral("Máy chủ đang bận.")));
    QList<bool> hearts;
    // The signal also fires for other changes, so only a value that differs from the last one is
    // kept.
    QObject::connect(screen.get(), &kx::MovieDetailScreen::changed, [&] {
        if (hearts.isEmpty() || hearts.last() != screen->favorite())
            hearts.append(screen->favorite());
    });
    screen->toggleFavorite();
    EXPECT_TRUE(screen->favoriteBusy());
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->favoriteBusy(); }));
    EXPECT_TRUE(screen->favorite());
    // The leading true is a change signalled before the heart flips; then come the early removal
    // and its rollback.
    EXPECT_EQ(hearts, (QList<bool>{true, false, true}));
    EXPECT_EQ(snacks, QStringList{QStringLiteral("Máy chủ đang bận.")});
}

TEST_F(MovieDetailScreenTest, WatchPlaysInTheSharedPlayerAndRefetchesProgressOnceItLeaves) {
    signInAs("u1", true);
    ASSERT_TRUE(openLoaded());
    // A signed-in user's progress is fetched once on opening. Later counts build on this one.
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/progress") == 1; }));
    EXPECT_EQ(screen->rangeLabels(), (QStringList{QStringLiteral("Tập 1–50"), QStringLiteral("Tập 51–52")}));
    // Checks the model through every later change in this test and aborts on an inconsistent one.
    QAbstractItemModelTester modelTester(screen->visibleEntries(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first range holds 50 episodes, and 50 + 2 headers = 52, which only happens to equal the
    // title's episode count. The second range holds 2 episodes and a header, so 3 rows.
    EXPECT_EQ(screen->visibleEntries()->rowCount(), 52);  // two session headers
    // Moves off the first range so that the jump back is visible: episode 37 lies in 1–50, and
    // playing it has to select range 0.
    screen->selectRange(1);
    EXPECT_EQ(screen->rangeIndex(), 1);
    EXPECT_EQ(screen->visibleEntries()->rowCount(), 3);

    screen->watchEpisode(QStringLiteral("m06-e37"));
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::sharedPlayerControllerProvider).has_value(); }));
    const kx::SharedPlayerState playing = *container->read(kx::sharedPlayerControllerProvider);
    EXPECT_EQ(playing.alias, movieTestAlias);
    EXPECT_EQ(playing.episodeId, QStringLiteral("m06-e37"));
    EXPECT_EQ(screen->rangeIndex(), 0);
    EXPECT_EQ(screen->rangeLabels().at(screen->rangeIndex()), QStringLiteral("Tập 1–50"));
    EXPECT_EQ(screen->playingEpisodeId(), QStringLiteral("m06-e37"));
    EXPECT_EQ(screen->inlinePlayer(), QStringLiteral("frame"));
    player().enterFullscreen();
    ASSERT_TRUE(kxtest::runUntil([&] { return screen->inlinePlayer() == QStringLiteral("black"); }));
    kxtest::runFor(100);
    EXPECT_EQ(requests("/api/v1/progress"), 1);  // full screen alone is no leaving

    player().clear();
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/progress") == 2; }));
    // Time for a surplus refetch to show itself; leaving the player has to cause exactly one.
    kxtest::runFor(200);
    EXPECT_EQ(requests("/api/v1/progress"), 2);
    EXPECT_EQ(screen->inlinePlayer(), QStringLiteral("none"));
}

TEST_F(MovieDetailScreenTest, WithoutTheSharedPlayerWatchOpensTheWatchPageAndRefetchesProgressAfter) {
    sharedPlayerHere = false;
    // SetUp has already built a container with the shared player on, so the flag needs a new one.
    resetContainer();
    signInAs("u1", true);
    ASSERT_TRUE(openLoaded());
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/progress") == 1; }));

    screen->watchEpisode(QStringLiteral("m06-e37"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !pushes.isEmpty(); }));
    EXPECT_EQ(pushes, QStringList{QStringLiteral("wait /xem?phim=") + movieTestAlias + QStringLiteral("&tap=m06-e37")});
    EXPECT_FALSE(container->read(kx::sharedPlayerControllerProvider).has_value());
    EXPECT_EQ(screen->inlinePlayer(), QStringLiteral("none"));
    kxtest::runFor(100);
    EXPECT_EQ(requests("/api/v1/progress"), 1);  // not while the watch page is open

    // Lets the screen's wait on the watch page end, which is what sets off the refetch.
    watchPageLeft->complete();
    EXPECT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/progress") == 2; }));
}

TEST_F(MovieDetailScreenTest, OpeningOnAKeptTitleFetchesItAgainAndKeepsItShown) {
    // Loads the title into the container before any screen exists, which is request one.
    container->read(kx::movieDetailProvider(movieTestAlias));
    ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::movieDetailProvider(movieTestAlias)).hasValue(); }));
    open();
    // Checked without running the event loop, so the title can only come from what the container
    // kept. The second request then comes from opening.
    EXPECT_TRUE(screen->hasDetail());
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/movies/" + movieTestAlias) == 2; }));

    // Another user: the title is fetched again (liked depends on who asks).
    ASSERT_TRUE(kxtest::runUntil([&] { return !screen->retryBusy(); }));
    // The refetch of opening is over by now, so a third request can only come from the change of
    // user.
    signInAs("u1", true);
    ASSERT_TRUE(kxtest::runUntil([&] { return requests("/api/v1/movies/" + movieTestAlias) >= 3; }));
    EXPECT_TRUE(screen->hasDetail());
}

}  // namespace
