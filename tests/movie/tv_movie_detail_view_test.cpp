// The title page on the TV layout, in the app's router against the stand-in service: the
// range tabs and the focus moving along them, the play gate for each kind of user, the
// VIP dialog and where the focus goes after it, the favourite and its failure, offline
// labels only where they may be read, session headings and the error states. Screens
// land in the test output folder.
#include "../catalog/catalog_service_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/device/device_identity.h"
#include "data/repositories/catalog_providers.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "services/library/favorites_controller.h"
#include "features/movie/episode_download_state.h"
#include "features/movie/movie_detail_page_state.h"
#include "features/movie/movie_detail_screen.h"
#include "features/movie/movie_providers.h"
#include "features/movie/tv_movie_detail_state.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QString tvAlias = QStringLiteral("linh-vuc-thanh-phong");
// The alias of titles built by madeTitle. Tests that open it override movieDetailProvider, so the
// title comes from the test and not from the service.
const QString madeAlias = QStringLiteral("tu-chon");

enum class TvUser { signedOut, plain, vip, superadmin };

// Gives the page a fixed session for one kind of user, without going through a sign-in.
class TvPageSession : public kx::SessionController {
public:
    explicit TvPageSession(TvUser user) : m_user(user) {}
    QCoro::Task<kx::SessionState> build(kx::Ref&) override {
        if (m_user == TvUser::signedOut)
            co_return kx::SignedOut::atStartUp();
        kx::SignedIn session;
        session.user.id = QStringLiteral("u1");
        // At most one of the two flags is set. A plain user has neither, and a super admin is
        // deliberately not VIP, so tests can tell the two rights apart.
        session.vip.isVip = m_user == TvUser::vip;
        session.vip.isSuperadmin = m_user == TvUser::superadmin;
        co_return session;
    }

private:
    TvUser m_user;
};

// The defaults describe a user whom nothing stops: VIP with downloads on. open({}, alias) is
// therefore the ungated page, and a test names only what it changes.
struct TvSetup {
    TvUser user = TvUser::vip;
    bool payments = false;
    bool offline = true;
};

// A made title of `count` episodes; the episode at `watched` (when given) was left half way.
kx::MovieDetail madeTitle(int count) {
    kx::MovieDetail detail;
    detail.card.id = QStringLiteral("made-1");
    detail.card.alias = madeAlias;
    detail.card.title = QStringLiteral("Tự chọn");
    // Ids and titles count from 1: a count of 3 gives e1, e2 and e3 titled "1", "2" and "3", and a
    // count of 0 gives a title without episodes.
    for (int i = 1; i <= count; ++i) {
        kx::Episode episode;
        episode.id = QStringLiteral("e%1").arg(i);
        episode.title = QString::number(i);
        detail.episodes.append(episode);
    }
    return detail;
}

kx::ProgressMap halfWatched(const QString& episodeId) {
    kx::ProgressItem item;
    item.episodeId = episodeId;
    // 300 of 1200 seconds is a quarter of the episode: begun but far from finished, which makes it
    // the one to go on with.
    item.positionSec = 300;
    item.durationSec = 1200;
    item.updatedAt = QDateTime::currentDateTimeUtc();
    return {{episodeId, item}};
}

class TvMovieDetailViewTest : public kxtest::CatalogServiceTest {
protected:
    void TearDown() override {
        // The window goes first because its items use the container, and the base class takes down
        // its service last.
        fixture.reset();
        scope.reset();
        CatalogServiceTest::TearDown();
    }

    // Opens the page and returns once it has settled with data or an error. It can be called
    // several times in one test, each time with a new container and window, but shownSnacks keeps
    // its texts between calls.
    void open(const TvSetup& setup, const QString& alias, std::vector<kx::Override> more = {}) {
        begin(setup, alias, std::move(more));
        // A failed assertion inside begin() only leaves begin(), so it has to be checked here
        // before the page is used.
        if (HasFatalFailure())
            return;
        // state() is null until the view is visible, hence the double condition. An error also
        // ends the wait, so tests of failures can use open() too.
        ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() != "loading"; }));
        // Progress and favourite answers arrive after the title.
        kxtest::runFor(300);
        fixture->settle();
        // Each message is noted as it appears, since it may be gone again by the time a test
        // looks. The messenger is also the context object, so the connection ends with its window.
        QObject::connect(snacks(), &kx::SnackBarMessenger::changed, snacks(), [this] {
            if (snacks()->showing())
                shownSnacks << snacks()->text();
        });
    }

    // The page in the router, without waiting for the title.
    void begin(const TvSetup& setup, const QString& alias, std::vector<kx::Override> more = {}) {
        kx::applyAppFont();
        // Drops the page of an earlier call before its container, in the same order as TearDown.
        fixture.reset();
        scope.reset();
        if (setup.user != TvUser::signedOut)
            signIn();
        // The same switches go to both the config provider and the movie provider below, so the
        // page and the rest of the app can't disagree about them.
        kx::ConfigFeatures features;
        features.payments = setup.payments;
        features.offline = setup.offline;
        // Copied so that the lambda below doesn't hold a reference to setup, which is often a
        // temporary such as {}.
        const TvUser user = setup.user;
        more.push_back(kx::apiClientProvider.overrideWithValue(client));
        more.push_back(kx::appDatabaseProvider.overrideWithValue(db));
        more.push_back(kx::sessionControllerProvider.overrideWith([user] { return std::make_unique<TvPageSession>(user); }));
        more.push_back(kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)));
        more.push_back(kx::movieFeaturesProvider.overrideWith([features](kx::Ref&) { return features; }));
        // The TV sign-in page asks for a code in this device's name.
        more.push_back(kx::deviceIdentityProvider.overrideWithValue(
            kx::DeviceIdentity(QStringLiteral("tv-detail-device"), kx::DeviceKind::tv, QStringLiteral("linux"),
                               QStringLiteral("Máy thử"), QStringLiteral("0.1.0"), 1, QStringLiteral("12"))));
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, std::move(more));
        scope->container().read(kx::sessionControllerProvider);
        // The title is opened only once the session is known. Otherwise the play gate might be
        // read while the session was still loading.
        ASSERT_TRUE(kxtest::runUntil([&] { return !scope->container().read(kx::sessionControllerProvider).isLoading(); }));
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "../gallery/GalleryAppFrame.qml")))
            << fixture->errors().toStdString();
        router().go(kx::Routes::movie(alias));
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    // Looked up anew on each call, because navigation and open() replace the view. Null when the
    // TV page isn't visible.
    kx::TvMovieDetailState* state() const {
        QQuickItem* view = kxtest::visibleInWindow(fixture->view(), QStringLiteral("tv-movie-detail-view"));
        return view ? view->property("tvState").value<kx::TvMovieDetailState*>() : nullptr;
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    // Finds only what is visible in the window, so a null result means either that the item
    // doesn't exist or that it is hidden.
    QQuickItem* shown(const QString& name) const { return kxtest::visibleInWindow(fixture->view(), name); }
    // Empty both for a missing item and for an item without text, so comparing with "" doesn't
    // show which of the two it was.
    QString textOf(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    QString focusName() const {
        QQuickItem* item = fixture->view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void key(int k, bool repeat = false) {
        kxtest::pressKey(&fixture->view(), k, Qt::NoModifier, repeat);
        // Lets the focus change that follows a key take effect before the test reads it.
        QCoreApplication::processEvents();
    }
    // OK on the named item, once it has the focus.
    void ok(const QString& name) {
        QQuickItem* item = shown(name);
        ASSERT_TRUE(item) << name.toStdString();
        // The focus is set directly, not walked to with arrow keys. Return then goes to whatever
        // holds the focus.
        item->forceActiveFocus();
        key(Qt::Key_Return);
        fixture->settle();
    }
    QString firstEpisodeId() const {
        // value(0) gives an empty value where at(0) would be out of range, so a page without
        // groups yields an empty id. state() itself must not be null here.
        const QVariantList cells = state()->groups().value(0).toMap().value("cells").toList();
        return cells.value(0).toMap().value("episodeId").toString();
    }
    QString movedTo() { return router().location(); }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    QStringList shownSnacks;
};

TEST_F(TvMovieDetailViewTest, TabsFollowTheFocusAndStartAtTheWatchTarget) {
    kx::MovieDetail title = madeTitle(120);
    open({}, madeAlias,
         {kx::movieDetailProvider(madeAlias).overrideWithValue(title),
          kx::movieProgressProvider(QStringLiteral("made-1")).overrideWithValue(halfWatched("e70"))});
    ASSERT_EQ(state()->status(), "data");
    EXPECT_EQ(state()->rangeLabels().size(), 3);
    EXPECT_EQ(state()->rangeIndex(), 1) << "the range holding the watch target";
    EXPECT_TRUE(shown("tv-eps-1"));
    // The page opens at the right range, but the focus starts on the play button and not on the
    // tab.
    EXPECT_EQ(focusName(), "tv-detail-play");
    EXPECT_TRUE(shown("tv-ep-e51"));
    fixture->grab("tv-detail-vip-120.png");

    // Only the focus moves here and no key is pressed, which shows that a tab needs no OK to be
    // selected.
    shown("tv-range-0")->forceActiveFocus();
    fixture->settle();
    EXPECT_EQ(state()->rangeIndex(), 0) << "a tab selects as it takes the focus";
    EXPECT_TRUE(shown("tv-eps-0"));
    key(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-range-1");
    EXPECT_TRUE(shown("tv-eps-1"));
    key(Qt::Key_Right);
    EXPECT_EQ(focusName(), "tv-range-2");
    EXPECT_TRUE(shown("tv-eps-2"));
    EXPECT_TRUE(shown("tv-ep-e101"));
    // Changing the range replaces the grid: the cells of the earlier one must no longer be
    // visible.
    EXPECT_FALSE(shown("tv-ep-e51"));
}

TEST_F(TvMovieDetailViewTest, FiftyEpisodesHaveNoTabsAndNoneFocusTheHeart) {
    // Fifty is the most that fits in one range, so this is the edge case: no tabs, but still the
    // grid of index 0.
    open({}, madeAlias, {kx::movieDetailProvider(madeAlias).overrideWithValue(madeTitle(50))});
    EXPECT_FALSE(shown("tv-range-0"));
    EXPECT_TRUE(shown("tv-ep-e50"));
    EXPECT_TRUE(shown("tv-eps-0"));

    open({}, madeAlias, {kx::movieDetailProvider(madeAlias).overrideWithValue(madeTitle(0))});
    // Without episodes there is no play button to take the first focus, so it falls to the heart.
    EXPECT_EQ(focusName(), "tv-detail-favorite");
    EXPECT_EQ(textOf("tv-detail-no-episodes"), "Phim chưa có tập");
    EXPECT_FALSE(shown("tv-detail-play"));
    fixture->grab("tv-detail-no-episodes.png");
}

TEST_F(TvMovieDetailViewTest, SignedOutEveryPlayAndTheHeartAskToSignIn) {
    // The page to return to travels in the query with its slashes encoded: /phim/ followed by the
    // alias becomes %2Fphim%2F and the alias.
    const QString signIn = "/dang-nhap?from=%2Fphim%2F" + tvAlias;
    open({.user = TvUser::signedOut}, tvAlias);
    EXPECT_EQ(textOf("tv-detail-gate"), "Đăng nhập để xem phim");
    fixture->grab("tv-detail-signed-out.png");
    ok("tv-ep-" + firstEpisodeId());
    EXPECT_EQ(movedTo(), signIn);
    kxtest::runFor(300);

    router().go(kx::Routes::movie(tvAlias));
    // The way back builds the page again, so its state is missing at first and the title has to
    // load before the heart can be pressed.
    ASSERT_TRUE(kxtest::runUntil([&] { return state() && state()->status() == "data"; }));
    fixture->settle();
    ok("tv-detail-favorite");
    EXPECT_EQ(movedTo(), signIn);
    // The heart must ask for the sign-in before anything is sent, so the service has seen no
    // favourites request at all.
    EXPECT_TRUE(service->requestsTo("/api/v1/favorites").isEmpty());
}

TEST_F(TvMovieDetailViewTest, WithoutVipTheDialogOffersWhatPaymentsAllow) {
    open({.user = TvUser::plain, .payments = false}, tvAlias);
    EXPECT_EQ(textOf("tv-detail-gate"), "Cần VIP để xem và tải phim");
    const QString cell = "tv-ep-" + firstEpisodeId();
    ok(cell);
    ASSERT_TRUE(shown("tv-vip-dialog"));
    EXPECT_FALSE(shown("tv-vip-buy"));
    // With payments off there is nothing to buy, so the close button is the only choice and holds
    // the focus. The Return below therefore closes the dialog.
    EXPECT_EQ(focusName(), "tv-vip-close");
    fixture->grab("tv-detail-vip-dialog-payments-off.png");
    key(Qt::Key_Return);
    fixture->settle();
    EXPECT_FALSE(shown("tv-vip-dialog"));
    EXPECT_EQ(focusName(), cell) << "the focus goes back to the opener";
    // Closing the dialog must leave the user on the title page, with no move to the player or the
    // shop.
    EXPECT_EQ(movedTo(), kx::Routes::movie(tvAlias));

    open({.user = TvUser::plain, .payments = true}, tvAlias);
    ok("tv-detail-play");
    ASSERT_TRUE(shown("tv-vip-dialog"));
    // With payments on, the focus starts on buying, so a single Return leads to the VIP page.
    // Closing is still offered.
    EXPECT_EQ(focusName(), "tv-vip-buy");
    EXPECT_TRUE(shown("tv-vip-close"));
    fixture->grab("tv-detail-vip-dialog-payments-on.png");
    key(Qt::Key_Return);
    ASSERT_TRUE(kxtest::runUntil([&] { return movedTo() == "/mua-vip?from=movie"; })) << movedTo().toStdString();
}

TEST_F(TvMovieDetailViewTest, ASuperAdminPlaysAtOnce) {
    open({.user = TvUser::superadmin}, tvAlias);
    EXPECT_EQ(textOf("tv-detail-gate"), "");
    const QString episode = firstEpisodeId();
    // This session has isVip false, so playing without the dialog rests on the super admin flag
    // alone.
    ok("tv-ep-" + episode);
    EXPECT_FALSE(shown("tv-vip-dialog"));
    EXPECT_EQ(movedTo(), kx::Routes::watchEpisode(tvAlias, episode));
}

TEST_F(TvMovieDetailViewTest, FavouriteReloadsTheListAndAFailureRollsBack) {
    open({}, tvAlias);
    // Keeps the favourites list in use for the whole test. The reload checked below is that of a
    // list somebody is watching, so this handle has to live until the end.
    auto watching = scope->container().listen(kx::favoritesControllerProvider,
                                              [](const kx::AsyncValue<QList<kx::FavoriteItem>>&) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return !scope->container().read(kx::favoritesControllerProvider).isLoading(); }));
    const qsizetype listed = service->requestsTo("/api/v1/favorites").size();
    // The heart's starting state comes from the service, so the test works from either side and
    // expects the message and the state that belong to the opposite one.
    const bool before = state()->favorite();
    ok("tv-detail-favorite");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownSnacks.isEmpty(); }));
    EXPECT_EQ(shownSnacks.last(), before ? "Đã bỏ yêu thích" : "Đã thêm vào yêu thích");
    EXPECT_EQ(state()->favorite(), !before);
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/favorites").size() > listed + 0; }));
    EXPECT_TRUE(kxtest::runUntil([&] {
        // Only GET requests count, since the change itself is also sent to this path. One GET is
        // the first load, and the second is the reload after the change.
        int gets = 0;
        for (const auto& request : service->requestsTo("/api/v1/favorites"))
            gets += request.method == "GET";
        return gets >= 2;
    })) << "the watched favourites list is fetched again";

    // Put back, then fail the next change.
    service->script("POST", "/api/v1/favorites", devservice::DevReply::error(500, "INTERNAL", "Máy chủ đang bận."));
    // Adding and removing are separate requests, and which one the next press sends depends on the
    // heart's present state. Both are made to fail, so the test needn't know.
    service->script("DELETE", "/api/v1/favorites/" + state()->titleId(),
                    devservice::DevReply::error(500, "INTERNAL", "Máy chủ đang bận."));
    const bool now = state()->favorite();
    // Emptied so that the wait below ends on the new message and not on the one from the
    // successful change.
    shownSnacks.clear();
    ok("tv-detail-favorite");
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownSnacks.isEmpty(); }));
    EXPECT_EQ(shownSnacks.last(), "Không cập nhật được yêu thích. Thử lại sau.");
    EXPECT_EQ(state()->favorite(), now) << "the heart returns";
}

TEST_F(TvMovieDetailViewTest, OfflineLabelsOnlyWhereTheyMayBeRead) {
    kx::EpisodeDownloadStates states;
    kx::EpisodeDownloadState done;
    done.status = kx::OfflineStatus::completed;
    kx::EpisodeDownloadState failed;
    failed.status = kx::OfflineStatus::failed;
    states.insert(QStringLiteral("e1"), done);
    states.insert(QStringLiteral("e2"), failed);
    // The key is the id that madeTitle gives its card, not the alias. The same provider serves as
    // the override and as the key for exists().
    const auto& downloads = kx::movieEpisodeDownloadsProvider(QStringLiteral("made-1"));
    // The first case has everything the labels need. Each of the others takes one thing away, the
    // download switch or the VIP right.
    const struct {
        TvSetup setup;
        bool labelled;
    } cases[] = {
        {{.user = TvUser::vip, .offline = true}, true},
        {{.user = TvUser::vip, .offline = false}, false},
        {{.user = TvUser::plain, .offline = true}, false},
    };
    for (const auto& c : cases) {
        // Makes one number of both settings: a VIP with downloads on is 2 * 10 + 1 = 21, with
        // downloads off 20, and a plain user with downloads on 11.
        SCOPED_TRACE(int(c.setup.user) * 10 + c.setup.offline);
        open(c.setup, madeAlias,
             {kx::movieDetailProvider(madeAlias).overrideWithValue(madeTitle(3)), downloads.overrideWithValue(states)});
        EXPECT_EQ(shown("tv-ep-download") != nullptr, c.labelled);
        // open() made a new container for this case, so the provider exists only if this page has
        // read it. Hiding the label is not enough: the state must not be read at all.
        EXPECT_EQ(scope->container().exists(downloads), c.labelled) << "read only where used";
        if (c.labelled) {
            const QVariantList cells = state()->groups().value(0).toMap().value("cells").toList();
            // The spoken text of e1 joins the episode's name and its download state, so the label
            // is also there for a user who can't see it.
            EXPECT_EQ(cells[0].toMap().value("spoken"), "Tập 1 · Đã tải");
            EXPECT_EQ(cells[1].toMap().value("download"), "") << "a failed download has no label";
        }
    }
}

TEST_F(TvMovieDetailViewTest, SessionsHeadTheirGroups) {
    open({}, tvAlias);
    EXPECT_TRUE(shown("tv-eps-sessions"));
    // The item's name contains the session label, so finding it also proves which text the heading
    // was built from.
    EXPECT_TRUE(shown("episode-session-Phần 1"));
}

TEST_F(TvMovieDetailViewTest, NotFoundHasNoRetryAndAStoppedServiceIsNoNetwork) {
    // An alias the service doesn't know. Trying again couldn't find it either, which is why no
    // retry button is expected.
    open({}, QStringLiteral("khong-co-phim-nay"));
    ASSERT_EQ(state()->status(), "error");
    EXPECT_EQ(state()->errorTitle(), "Không tìm thấy phim");
    EXPECT_FALSE(shown("kx-error-retry"));
    fixture->grab("tv-detail-not-found.png");

    // Has to come before open(), so that the request for the title already meets the stopped
    // service. Here a retry can help and is offered.
    goOffline();
    open({}, tvAlias);
    EXPECT_EQ(state()->errorTitle(), "Không có kết nối mạng");
    EXPECT_TRUE(shown("kx-error-retry"));
}

TEST_F(TvMovieDetailViewTest, LoadingShowsThePlaceholder) {
    devservice::DevReply slow = devservice::DevReply::error(500, "SLOW", "x");
    // The delay keeps the page loading long enough to be seen. The error in the reply plays no
    // part, as the test looks only at the time before it arrives.
    slow.delayMs = 3000;
    service->script("GET", "/api/v1/movies/" + tvAlias, slow);
    // begin() and not open(), because open() waits for the very loading state this test wants to
    // look at to be over.
    begin({}, tvAlias);
    ASSERT_TRUE(kxtest::runUntil([&] { return shown("tv-detail-loading") != nullptr; }));
    fixture->grab("tv-detail-loading.png");
    service->clearScripts();
}

// ---------------------------------------------------------------- groups

TEST(TvEpisodeGroups, AFirstUnlabelledGroupHasNoHeadingAndNoLabelsMeanOneGrid) {
    // Builds one episode for each session label, in order, so a list of labels is the whole input
    // of a case. No window or service is needed.
    const auto view = [](QStringList sessions) {
        kx::MovieDetailViewData data;
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            kx::Episode episode;
            episode.id = QStringLiteral("e%1").arg(i + 1);
            episode.title = QString::number(i + 1);
            episode.session = sessions[i];
            data.detail.episodes.append(episode);
        }
        return data;
    };
    // Writes each group as its heading, a colon and its number of cells: two episodes under no
    // heading become ":2".
    const auto headings = [](const QList<kx::TvEpisodeGroup>& groups) {
        QStringList out;
        for (const auto& group : groups)
            out << group.heading + ":" + QString::number(group.cells.size());
        return out;
    };
    EXPECT_EQ(headings(kx::tvEpisodeGroups(view({"", "", "Phần 1", "Phần 1"}), {})), (QStringList{":2", "Phần 1:2"}));
    // An unlabelled episode after a labelled one would otherwise seem to belong to the session
    // above it, so it gets a group of its own headed "Tập khác".
    EXPECT_EQ(headings(kx::tvEpisodeGroups(view({"Phần 1", "", "Phần 2"}), {})),
              (QStringList{"Phần 1:1", "Tập khác:1", "Phần 2:1"}));
    // A label of only a space counts as none, so the three episodes stay in one group without a
    // heading.
    EXPECT_EQ(headings(kx::tvEpisodeGroups(view({"", " ", ""}), {})), (QStringList{":3"}));
}

}  // namespace

namespace {

// Beside the heart, "Tải về" starts the TV download flow for the watch target's episode;
// it shows only where downloads are on and the episode has a file to download.
TEST_F(TvMovieDetailViewTest, TheWatchTargetCanBeDownloadedFromThePage) {
    kx::MovieDetail title = madeTitle(3);
    kx::EpisodeSource file;
    file.id = QStringLiteral("s1");
    file.kind = QStringLiteral("mkv");
    file.variant = QStringLiteral("1080p");
    file.sizeBytes = 900'000'000;
    // Every episode gets the file, so the button doesn't depend on which of them the page picks as
    // the watch target.
    for (kx::Episode& episode : title.episodes)
        episode.sources = {file};
    const struct {
        TvSetup setup;
        bool offered;
    } cases[] = {
        {{.user = TvUser::vip, .offline = false}, false},
        {{.user = TvUser::vip, .offline = true}, true},  // last: pressed below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        open(c.setup, madeAlias, {kx::movieDetailProvider(madeAlias).overrideWithValue(title)});
        EXPECT_EQ(shown("tv-detail-download") != nullptr, c.offered);
    }
    // Works on the page left by the last case, so the case that offers the download has to stay at
    // the end of the list.
    ok("tv-detail-download");
    // Either a confirmation or a message shows that the press reached the download flow. How far
    // the flow gets isn't checked here.
    EXPECT_TRUE(kxtest::runUntil([&] { return shown("tv-confirm-title") != nullptr || !shownSnacks.isEmpty(); }))
        << "OK started no download";
    EXPECT_EQ(kxtest::attached(shown("tv-detail-download"), "Accessible.name").toString(), "Tải về");
    fixture->grab("tv_movie_detail_download.png");
}

}  // namespace
