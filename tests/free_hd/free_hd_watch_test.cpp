// The free HD watch page's state over the stand-in service: which sources of an episode
// may show and which one plays first, the fall-back on engine and embed failures with its
// snacks, where a tap plays on a desktop and elsewhere, and an episode change that moves
// the route but keeps the page.
#include "../player_blocks/status_engine_fake.h"
#include "core/layout/form_factor.h"
#include "core/network/api_exception.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "features/free_hd/free_hd_embed_settings.h"
#include "features/free_hd/free_hd_watch_state.h"
#include "free_hd_pages_service.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"
#include "ui/nav/routes.h"

#include <QJsonArray>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Kind = kx::FreeHdWatchFrame::Kind;

// Records what the watch page asks of the engine.
class FreeHdWatchEngine : public kxtest::StatusEngineFake {
public:
    // Succeeds each time; a failure is sent afterwards through fail(), the way a stream breaks
    // after it was accepted.
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        opened.push_back(std::move(request));
        co_return;
    }
    QCoro::Task<> stop(std::optional<QString> message) override {
        stops.push_back(message);
        co_return;
    }
    // An error without code or message, so the words the tests see are the page's own. It is sent
    // at once, and the tests check the outcome on the next line.
    void fail() { emit events(kx::PlayerError{}); }
    std::vector<kx::PlaybackRequest> opened;
    std::vector<std::optional<QString>> stops;
};

// Three episodes whose sources are [stream of S1, embed of B on an unlisted host, embed of S2].
QJsonObject freeHdWatchTitle() {
    // `kind` decides whether the server's episodes are streams or embeds; the host matters to the
    // embeds, which are checked against the allowed hosts.
    const auto server = [](const char* name, const char* kind, const char* host) {
        return QJsonObject{{"name", name}, {"episodes", 3}, {"kinds", QJsonArray{kind}}, {"embedHost", host}};
    };
    return {{"slug", "ba-nguon"},
            {"name", "Kiếm Ảnh"},
            {"quality", "FHD"},
            {"servers", QJsonArray{server("S1", "m3u8", "embed.test"), server("B", "embed", "khac.test"),
                                   server("S2", "embed", "embed.test")}}};
}

// One episode with embeds only, on an allowed host.
QJsonObject freeHdEmbedOnlyTitle() {
    return {{"slug", "chi-nhung"},
            {"name", "Nguyệt Ảnh"},
            {"servers", QJsonArray{QJsonObject{{"name", "E1"}, {"episodes", 1}, {"kinds", QJsonArray{"embed"}},
                                               {"embedHost", "embed.test"}}}}};
}

// Opens the page's state without a window. `slug` and `embedSettings` are read by open(), so a
// test changes them before the call; what the page launches, browses and says is collected in the
// lists below.
class FreeHdWatchTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        writeTitles({freeHdWatchTitle(), freeHdEmbedOnlyTitle()});
    }

    // A page on `device` opened at "/hoat-hinh/<slug>/xem" with `query`.
    kx::FreeHdWatchScreenState& open(kx::DeviceKind device, const QString& query = {},
                                     const QString& apiBase = QStringLiteral("https://velmira.test")) {
        // The state was built on a reference to the old container, which is replaced further down,
        // so it has to go first.
        state.reset();
        std::vector<kx::Override> all = overrides();
        all.push_back(kx::deviceKindProvider.overrideWithValue(device));
        all.push_back(kx::freeHdEmbedSettingsProvider.overrideWithValue(embedSettings));
        all.push_back(kx::freeHdNativeEngineProvider.overrideWithValue(std::shared_ptr<kx::PlayerEngine>(engine)));
        // Stands in for the desktop player page and keeps the arguments it would have been given.
        // `launched`, `browsed` and `snacks` are not emptied by a new open(), so tests clear them
        // where needed.
        all.push_back(kx::freeHdDesktopPlayerLauncherProvider.overrideWithValue(kx::FreeHdDesktopPlayerLauncher(
            [this](QQuickItem*, kx::FreeHdPlayerArgs args) -> QCoro::Task<> {
                launched.push_back(std::move(args));
                co_return;
            })));
        all.push_back(kx::freeHdUrlLauncherProvider.overrideWithValue(kx::UrlLauncher([this](QUrl url) -> QCoro::Task<bool> {
            browsed.push_back(url.toString());
            co_return true;
        })));
        // The base is captured by value because the resolver is called after this function's
        // argument is gone.
        all.push_back(kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([apiBase] { return apiBase; })));
        container = std::make_unique<kx::ProviderContainer>(all);
        // Belongs to the container just built, so a pointer kept from an earlier open() is no
        // longer valid.
        router = container->read(kx::routerProvider);
        // The route is set before the state exists, because the state is opened with the query
        // read back from the router and later moves this same router.
        router->go(QStringLiteral("/hoat-hinh/") + slug + QStringLiteral("/xem") + query);
        state = std::make_unique<kx::FreeHdWatchScreenState>(*container, router, slug);
        // Set before open(), so that a snack shown during the opening is recorded too.
        state->setSnack([this](const QString& text) { snacks << text; });
        state->open(kx::RouteLocation::parse(router->location()).query);
        // Anything but the spinner counts as ready, an error message included, so the test of a
        // missing episode can use this as well.
        EXPECT_TRUE(kxtest::runUntil([&] { return state->frame(false).kind != Kind::spinner; }));
        return *state;
    }
    QStringList servers() const {
        QStringList names;
        for (const kx::FreeHdSource& source : state->sources())
            names << source.server;
        return names;
    }

    QString slug = QStringLiteral("ba-nguon");
    // "embed.test" is allowed and "khac.test" is not, which is why server B's embed is dropped by
    // default.
    kx::FreeHdEmbedSettings embedSettings{{"embed.test", "nguon.test"}, "https://velmira.test/"};
    std::shared_ptr<FreeHdWatchEngine> engine = std::make_shared<FreeHdWatchEngine>();
    std::vector<kx::FreeHdPlayerArgs> launched;
    QStringList browsed;
    QStringList snacks;
    std::unique_ptr<kx::ProviderContainer> container;
    kx::Router* router = nullptr;
    std::unique_ptr<kx::FreeHdWatchScreenState> state;
};

TEST_F(FreeHdWatchTest, UnlistedEmbedsAreDroppedAndTheServerPicksTheFirstSource) {
    struct Case {
        QString query;
        QString server;
        QString key;
    };
    // Without "tap" the title's last episode plays; S2 has no stream, so its embed.
    for (const Case& c : {Case{"", "S1", "3"}, Case{"?may-chu=S2", "S2", "3"}, Case{"?tap=2&may-chu=S1", "S1", "2"},
                          Case{"?may-chu=B", "S1", "3"}}) {
        kx::FreeHdWatchScreenState& page = open(kx::DeviceKind::phone, c.query);
        // The query moves the pick but does not shorten the list. For "?may-chu=B" the wanted
        // server is not among the sources left, so the first one, S1, plays.
        EXPECT_EQ(servers(), (QStringList{"S1", "S2"})) << c.query.toStdString();
        EXPECT_EQ(page.currentSource()->server, c.server) << c.query.toStdString();
        EXPECT_EQ(page.reference()->key, c.key) << c.query.toStdString();
        EXPECT_EQ(page.play()->tap.key, c.key);
    }
}

TEST_F(FreeHdWatchTest, TheFrameSaysWhatATapDoes) {
    struct Case {
        kx::DeviceKind device;
        QString query;
        bool desktopLayout;
        Kind kind;
        QString title;
        QString label;
    };
    const Case cases[] = {
        {kx::DeviceKind::desktop, "", true, Kind::launchTile, "NHẤN ĐỂ PHÁT · FULL HD · S1", "Phát Tập 3"},
        // A narrow window on a desktop device has the phone layout's text.
        {kx::DeviceKind::desktop, "", false, Kind::launchTile, "NHẤN ĐỂ PHÁT · S1", "Phát Tập 3"},
        {kx::DeviceKind::desktop, "?may-chu=S2", true, Kind::launchTile, "MỞ TRONG TRÌNH DUYỆT · S2", "Mở trong trình duyệt"},
        {kx::DeviceKind::phone, "?may-chu=S2", false, Kind::webView, "", ""},
    };
    for (const Case& c : cases) {
        // The layout is passed to frame() apart from the device: on a desktop device the wide
        // layout adds "FULL HD" to the title and the narrow one leaves it out, while the tap does
        // the same in both.
        const kx::FreeHdWatchFrame frame = open(c.device, c.query).frame(c.desktopLayout);
        EXPECT_EQ(frame.kind, c.kind) << c.title.toStdString();
        EXPECT_EQ(frame.title, c.title);
        EXPECT_EQ(frame.label, c.label);
        // A web view has no tile texts, so its address is checked instead; it must lie on the
        // allowed host.
        if (c.kind == Kind::webView)
            EXPECT_TRUE(frame.url.startsWith("https://embed.test/nhung/")) << frame.url.toStdString();
    }
}

TEST_F(FreeHdWatchTest, ABuildWithoutEmbedHostsSaysSoOfAnEmbedOnlyEpisodeAndKeepsTheStreams) {
    struct Case {
        const char* slug;
        QStringList hosts;
        kx::DeviceKind device;
        Kind kind;
        QString text;
    };
    // Shown when the build names no embed host at all. Once a host is named, a refused embed gets
    // the general "try another server" text, because then the build is not the reason.
    const QString noService = "Tập này chỉ có nguồn nhúng, bản app này chưa xem được.";
    const Case cases[] = {
        {"chi-nhung", {}, kx::DeviceKind::phone, Kind::message, noService},
        {"chi-nhung", {}, kx::DeviceKind::desktop, Kind::message, noService},
        // With hosts named, an embed refused by them is no trouble of the build.
        {"chi-nhung", {"nguon.test"}, kx::DeviceKind::phone, Kind::message,
         "Không phát được tập này. Thử máy chủ khác hoặc tải lại."},
        {"chi-nhung", {"embed.test"}, kx::DeviceKind::phone, Kind::webView, ""},
        // The streams of a title play as before.
        {"ba-nguon", {}, kx::DeviceKind::phone, Kind::launchTile, ""},
    };
    for (const Case& c : cases) {
        // Both members are set before open(), which builds a new container from them for each
        // case.
        slug = c.slug;
        embedSettings.allowedHosts = c.hosts;
        const kx::FreeHdWatchFrame frame = open(c.device).frame(c.device == kx::DeviceKind::desktop);
        EXPECT_EQ(frame.kind, c.kind) << c.slug << " " << c.hosts.join(u',').toStdString();
        EXPECT_EQ(frame.text, c.text) << c.slug << " " << c.hosts.join(u',').toStdString();
    }
    // The last case was "ba-nguon" with no allowed hosts: S2's embed is dropped along with B's,
    // and the stream of S1 remains.
    EXPECT_EQ(servers(), QStringList{"S1"});
}

TEST_F(FreeHdWatchTest, AnEpisodeTheServiceDoesNotHaveShowsItsTextWithARetry) {
    // The title has three episodes, so the service has no answer for key 99, and the frame must
    // end in a message instead of a lasting spinner.
    kx::FreeHdWatchScreenState& page = open(kx::DeviceKind::phone, "?tap=99");
    const kx::FreeHdWatchFrame frame = page.frame(false);
    EXPECT_EQ(frame.kind, Kind::message);
    EXPECT_EQ(frame.text, "Tập này chưa xem được. Chọn tập khác.");
    EXPECT_EQ(frame.actionLabel, "Thử lại");

    // The service's own message is shown as it is. The text of any other exception is not meant
    // for viewers, so "x" is replaced by the general words.
    EXPECT_EQ(kx::freeHdFrameErrorText(std::make_exception_ptr(kx::ApiException("BUSY", "Máy chủ bận"))), "Máy chủ bận");
    EXPECT_EQ(kx::freeHdFrameErrorText(std::make_exception_ptr(std::runtime_error("x"))), "Có lỗi xảy ra, thử lại sau.");
}

TEST_F(FreeHdWatchTest, OnADesktopTheStreamGoesToThePlayerPageAndTheEmbedToTheBrowser) {
    kx::FreeHdWatchScreenState& page = open(kx::DeviceKind::desktop);
    QCoro::waitFor(page.tapTile());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].sources.size(), 1);  // streams only
    EXPECT_EQ(launched[0].sources[0].server, "S1");
    // An index into the list of streams handed over, not into the page's full list of sources.
    EXPECT_EQ(launched[0].initialIndex, 0);
    EXPECT_EQ(launched[0].title, "Kiếm Ảnh");
    EXPECT_EQ(launched[0].episodeKey, "3");
    // On a desktop the tap hands the stream to the player page, so the engine of this page is not
    // asked.
    EXPECT_TRUE(engine->opened.empty());

    page.pickServer("S2");
    QCoro::waitFor(page.tapTile());
    ASSERT_TRUE(kxtest::runUntil([&] { return !browsed.isEmpty(); }));
    // The address ends in the key of the episode shown, 3, the title's last one, as no "tap" was
    // given.
    EXPECT_EQ(browsed, (QStringList{"https://velmira.test/velmira-hd/ba-nguon/3"}));
    EXPECT_TRUE(snacks.isEmpty());

    // A base on another port is refused before the browser is asked.
    browsed.clear();
    // This call destroys the first state, so `page` must not be used from here on.
    kx::FreeHdWatchScreenState& local = open(kx::DeviceKind::desktop, "?may-chu=S2", "https://127.0.0.1:18443");
    QCoro::waitFor(local.tapTile());
    ASSERT_TRUE(kxtest::runUntil([&] { return !snacks.isEmpty(); }));
    EXPECT_EQ(snacks, (QStringList{"Không mở được trình duyệt."}));
    EXPECT_TRUE(browsed.isEmpty());
}

TEST_F(FreeHdWatchTest, OnAPhoneAnEngineErrorFallsBackToTheEmbedAndItsFailureEndsTheList) {
    kx::FreeHdWatchScreenState& page = open(kx::DeviceKind::phone);
    QCoro::waitFor(page.tapTile());
    ASSERT_EQ(engine->opened.size(), 1u);
    EXPECT_EQ(engine->opened[0].sourceId, "S1");
    // The request's title id carries the section's prefix in front of the slug.
    EXPECT_EQ(engine->opened[0].movieId, "hoat-hinh/ba-nguon");

    // S1 fails and S2, an embed, is next. It plays in a web view, so the engine is stopped without
    // a message and not opened again: one stop, still one open.
    engine->fail();
    EXPECT_EQ(snacks, (QStringList{"Nguồn này lỗi, đang thử nguồn khác…"}));
    ASSERT_EQ(engine->stops.size(), 1u);
    EXPECT_EQ(engine->stops[0], std::nullopt);
    EXPECT_EQ(engine->opened.size(), 1u);
    EXPECT_EQ(page.frame(false).kind, Kind::webView);
    EXPECT_EQ(page.currentSource()->server, "S2");

    snacks.clear();
    // S2 is the end of the list, so there is nothing to move to: the page says so and leaves the
    // same embed in place.
    page.embedFailed();
    EXPECT_EQ(snacks, (QStringList{"Không phát được tập này. Thử máy chủ khác hoặc tải lại."}));
    EXPECT_EQ(page.currentSource()->server, "S2");
    EXPECT_EQ(page.frame(false).kind, Kind::webView);

    // The last source failing on the engine stops it with the same words.
    snacks.clear();
    engine->fail();
    // This time the stop carries the text, unlike the stop on the way from S1 to S2, which had
    // none.
    EXPECT_EQ(engine->stops.back(), "Không phát được tập này. Thử máy chủ khác hoặc tải lại.");

    // A reload or a server choice starts again from the preferred pick.
    page.reload();
    EXPECT_EQ(page.currentSource()->server, "S1");
    EXPECT_EQ(page.reloadCount(), 1);
    // Moves the page to S2 once more, so that picking S1 next shows that a server choice brings
    // back a failed source.
    engine->fail();
    page.pickServer("S1");
    EXPECT_EQ(page.currentSource()->server, "S1");

    // Once the page is gone its engine's errors change nothing.
    const size_t stops = engine->stops.size();
    snacks.clear();
    state.reset();
    engine->fail();
    EXPECT_EQ(engine->stops.size(), stops);
    EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(FreeHdWatchTest, AnEpisodeChangeReplacesTheRouteAndKeepsThePage) {
    kx::FreeHdWatchScreenState& page = open(kx::DeviceKind::phone, "?may-chu=S2");
    // A chosen range is set first so that the episode change below can be seen to clear it.
    page.pickRange(1);
    page.embedFailed();  // S2 is the last: nothing moves
    page.goEpisode("3");  // not the state's key (none): moves
    // The address had no "tap", so even the episode already showing counts as a move and is
    // written into the route. The chosen server stays in the query.
    EXPECT_EQ(router->location(), "/hoat-hinh/ba-nguon/xem?tap=3&may-chu=S2");
    EXPECT_EQ(page.chosenRange(), std::nullopt);

    const QString before = router->location();
    // Now the route does name episode 3, so asking for it again must leave the address alone.
    page.goEpisode("3");
    EXPECT_EQ(router->location(), before);

    page.goEpisode("1");
    EXPECT_EQ(router->location(), "/hoat-hinh/ba-nguon/xem?tap=1&may-chu=S2");
    EXPECT_EQ(page.serverName(), "S2");
    // The same state object loads the new episode. play() may be empty until that is done, so it
    // is tested before its key is read.
    ASSERT_TRUE(kxtest::runUntil([&] { return page.play() && page.play()->tap.key == "1"; }));
    // The server choice outlives the episode change: without it the first source, S1, would have
    // been picked.
    EXPECT_EQ(page.currentSource()->server, "S2");
}

}  // namespace
