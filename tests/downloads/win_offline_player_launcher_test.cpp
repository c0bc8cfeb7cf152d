// The offline player page in the router's view over a scripted engine. Through the
// launcher: the page goes on the root navigator with the desktop player in its offline
// mode, the player's exit pops it, and the page's shutdown disposes the engine and then
// closes the opened download; without a router the download is closed at once. Through
// the offline player's engine: the same page shows when it opens and goes when released.
#include "core/offline/offline_item.h"
#include "core/player/hls_subtitle_styler.h"
#include "data/db/db_location.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/presented_offline_engine.h"
#include "features/downloads/win_downloads_actions.h"
#include "features/downloads/win_offline_player_launcher.h"
#include "features/downloads/win_offline_player_page.h"
#include "services/player/win_player_screen.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include "../player_screen/win_player_fakes.h"
#include "../storage/storage_fixture.h"
#include "device_scope.h"
#include "qml_view_fixture.h"
#include "address_answers.h"
#include "test_support.h"

#include <gtest/gtest.h>


using namespace kx;

namespace {

// A small but complete subtitle file with one style and one line, shown from second 1 to second 3.
// It serves both as the downloaded file and as the answer of the styler's fetch, so both ways give
// the same text.
const QString launcherAss = QStringLiteral(
    "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: Default,Arial,20\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,Xin chào\n");

}  // namespace

// Puts a real router, a real QML view and a really opened download around a scripted engine. Tests
// call openScope() before anything reads a provider, and showRouter() when the page has to become
// visible.
class WinOfflineLauncherTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        item.episodeId = QStringLiteral("e3");
        item.sourceId = QStringLiteral("s1");
        item.dirPath = tmpPath(QStringLiteral("tap"));
        item.status = OfflineStatus::completed;
        item.fileName = QStringLiteral("e3.mkv");
        item.subtitleFileName = QStringLiteral("e3.ass");
        item.meta.insert(QStringLiteral("movieTitle"), QStringLiteral("Phàm Nhân Tu Tiên"));
        item.meta.insert(QStringLiteral("episodeTitle"), QStringLiteral("Tập 3"));
        // The video is only filler, because the scripted engine does not decode it; what counts is
        // that the download can be opened and served.
        kxtest::writeFile(item.dirPath + QStringLiteral("/e3.mkv"), QByteArray(4096, 'v'));
        kxtest::writeFile(item.dirPath + QStringLiteral("/e3.ass"), launcherAss.toUtf8());
        RouterConfig config;
        // A plain page at the start location gives the navigator a depth of 1, so the player page
        // shows up as depth 2.
        config.routes.push_back(Route::page(QStringLiteral("/da-tai"), [this](const RouteState&) {
            return RoutePage{kxtest::besideTest(__FILE__, QStringLiteral("PlainPage.qml")), {}};
        }));
        config.initialLocation = QStringLiteral("/da-tai");
        router = std::make_unique<Router>(std::move(config));
    }
    void TearDown() override {
        // The view shows the router's navigator, so it goes before the router. The event loop then
        // runs for a moment, so that work still pending can finish before the scope with its
        // providers is gone.
        fixture.reset();
        router.reset();
        kxtest::runFor(50);
        scope.reset();
    }

    void openScope(Router* shownRouter) {
        // A null router stands for an app with no navigator to show the page on. The engine
        // factory hands out the fixture's own engine, so calls made by the page can be read in the
        // test, and the subtitle fetch is answered in place without the network.
        scope = std::make_unique<kxtest::DeviceScope>(
            DeviceKind::desktop, false,
            std::vector<Override>{
                databaseFoldersProvider.overrideWithValue(folders),
                routerProvider.overrideWithValue(shownRouter),
                winOfflineEngineFactoryProvider.overrideWithValue(
                    WinOfflineEngineFactory([this] { return std::shared_ptr<DesktopPlayerEngine>(engine); })),
                hlsSubtitleStylerProvider.overrideWithValue(std::make_shared<HlsSubtitleStyler>(
                    [](QString, HlsSubtitleStyler::Headers) -> QCoro::Task<QString> { co_return launcherAss; },
                    [this] { return tmpPath(QStringLiteral("subs")); })),
            });
    }
    void showRouter() {
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 800));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("RootNavigatorHost.qml")),
                                  {{QStringLiteral("navigator"), QVariant::fromValue<QObject*>(router->rootNavigator())}}))
            << fixture->errors().toStdString();
    }
    // The player screen of the page on top, once shown.
    WinPlayerScreen* shownScreen() {
        // The page appears some time after the launch, so this waits for its item. A null result
        // means it did not show in time or has no player; tests check for it before using the
        // screen.
        if (!kxtest::runUntil([&] { return fixture->find(QStringLiteral("win-player-screen")) != nullptr; }))
            return nullptr;
        // The C++ page is reached through the `page` property of its QML item, since the launcher
        // does not hand it out.
        QQuickItem* pageView = fixture->find(QStringLiteral("win-offline-player-page"));
        auto* page = pageView ? qobject_cast<WinOfflinePlayerPage*>(pageView->property("page").value<QObject*>()) : nullptr;
        return page ? page->player() : nullptr;
    }
    void launch(QQuickItem* context) {
        // The session is kept in the fixture as well, so its address can still be asked for after
        // the launcher has closed it.
        session = std::make_shared<WinOfflineSession>(OfflinePlayback::open(item));
        // Spawned and not awaited, because the launcher's task ends only after the page is gone
        // and the test has to act on the page before that. One of the two flags tells how it
        // ended.
        spawn(
            showWinOfflinePlayerPage(context, item, session,
                                     [this](double position, double duration) {
                                         positions << QStringLiteral("%1/%2").arg(position).arg(duration);
                                     }),
            [this] { done = true; }, [this](std::exception_ptr) { failed = true; });
    }

    OfflineItem item;
    std::unique_ptr<Router> router;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    std::shared_ptr<kxtest::ScriptedPlayerEngine> engine = std::make_shared<kxtest::ScriptedPlayerEngine>();
    std::shared_ptr<WinOfflineSession> session;
    QStringList positions;
    bool done = false;
    bool failed = false;
};

TEST_F(WinOfflineLauncherTest, ThePagePlaysOfflineAboveTheScreenAndItsExitClosesTheDownloadOnce) {
    openScope(router.get());
    showRouter();
    launch(fixture->root());
    WinPlayerScreen* screen = shownScreen();
    ASSERT_NE(screen, nullptr);
    // Taken while the download is open, to check the same address once more after the exit.
    const QString videoUrl = session->videoUrl();

    // On the root navigator above the screen, the location unchanged.
    ASSERT_EQ(router->rootNavigator()->depth(), 2);
    EXPECT_TRUE(router->rootNavigator()->entries().back().pushed);
    EXPECT_EQ(router->location(), QStringLiteral("/da-tai"));
    EXPECT_EQ(screen->sourceLine(), QStringLiteral("Bản đã tải · phát offline"));
    EXPECT_FALSE(screen->showNetworkBadge());
    EXPECT_FALSE(screen->hasEpisodePanel());
    EXPECT_TRUE(screen->showSubtitleMenu());  // the episode has its own subtitle file
    // The page shows before its engine has opened the episode, so this has to be waited for, not
    // just checked.
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->calls.contains(QStringLiteral("open:e3")); }));
    EXPECT_TRUE(kxtest::addressAnswers(videoUrl));
    fixture->grab(QStringLiteral("win-offline-player-page.png"));

    // Set before the exit, because the position reported on leaving is read from the engine: 3.4
    // of 20 seconds arrives as "3.4/20".
    engine->script({.positionSec = 3.4, .durationSec = 20.0});
    screen->exit();
    // Waits for either flag, so a launcher that throws ends the wait at once and fails on the next
    // line.
    ASSERT_TRUE(kxtest::runUntil([&] { return done || failed; }));
    EXPECT_FALSE(failed);
    EXPECT_EQ(router->rootNavigator()->depth(), 1);
    // The player's exit closed the engine, the page then disposed it and closed the download.
    EXPECT_LT(engine->calls.indexOf(QStringLiteral("close")), engine->calls.indexOf(QStringLiteral("dispose")));
    EXPECT_EQ(engine->calls.filter(QStringLiteral("dispose")).size(), 1);
    EXPECT_EQ(positions, QStringList{"3.4/20"});
    EXPECT_FALSE(kxtest::addressAnswers(videoUrl));
    // Lets the view finish removing the page. The count of positions is checked again afterwards,
    // so a second report that came late would be noticed.
    fixture->settle();
    EXPECT_EQ(fixture->find(QStringLiteral("win-offline-player-page")), nullptr);
    EXPECT_EQ(positions.size(), 1);
}

TEST_F(WinOfflineLauncherTest, WithoutARouterTheDownloadIsClosedAtOnce) {
    openScope(nullptr);
    // An item outside any window is enough here, because no page is shown.
    QQuickItem context;
    launch(&context);
    ASSERT_TRUE(kxtest::runUntil([&] { return done || failed; }));
    EXPECT_FALSE(failed);
    // The fixture still holds the session, so the address stops answering because the launcher
    // closed it, not because the last owner let go.
    EXPECT_FALSE(kxtest::addressAnswers(session->videoUrl()));
    EXPECT_TRUE(engine->calls.isEmpty());
}

TEST_F(WinOfflineLauncherTest, TheOfflinePlayersEngineShowsThePageWhileItPlays) {
    openScope(router.get());
    showRouter();
    // Wraps the scripted engine, which this test keeps owning. The router comes through a
    // function, so it is looked up when needed and not fixed on creation.
    PresentedOfflineEngine presented(scope->container(), [this] { return router.get(); }, engine);
    PlaybackRequest request;
    request.episodeId = QStringLiteral("e3");
    request.sourceId = QStringLiteral("s1");
    request.kind = SourceKind::mkv;
    // Nothing has to answer here: the scripted engine only records the call and does not load the
    // address.
    request.url = QStringLiteral("http://127.0.0.1:9/video.mkv");
    kxtest::await(presented.open(request));
    WinPlayerScreen* screen = shownScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(router->rootNavigator()->entries().back().pushed);
    EXPECT_EQ(screen->sourceLine(), QStringLiteral("Bản đã tải · phát offline"));
    EXPECT_FALSE(screen->showNetworkBadge());
    // The request names no subtitle, so the menu stays hidden, unlike in the launcher test where
    // the episode has its own file.
    EXPECT_FALSE(screen->showSubtitleMenu());
    // The page only shows the engine: the owner's open is the one open.
    EXPECT_EQ(engine->calls.filter(QStringLiteral("open:")).size(), 1);

    // The viewer leaves: the page goes, the engine stays with its owner.
    screen->exit();
    ASSERT_TRUE(kxtest::runUntil([&] { return router->rootNavigator()->depth() == 1; }));
    // Gives a dispose that comes late the time to be recorded, so the check that there is none
    // means something.
    kxtest::runFor(50);
    EXPECT_TRUE(engine->calls.contains(QStringLiteral("close")));
    EXPECT_FALSE(engine->calls.contains(QStringLiteral("dispose")));

    // Played again, then released by its owner: the page goes with the engine.
    kxtest::await(presented.open(request));
    // Opening again after the viewer left has to bring up a new page, which works only because the
    // exit closed the engine without disposing it.
    ASSERT_NE(shownScreen(), nullptr);
    EXPECT_EQ(router->rootNavigator()->depth(), 2);
    // The depth is checked right after this without waiting, so the page has to be off the
    // navigator by the time dispose finishes.
    kxtest::await(presented.dispose());
    EXPECT_EQ(router->rootNavigator()->depth(), 1);
    EXPECT_EQ(engine->calls.filter(QStringLiteral("dispose")).size(), 1);
}
