// The free HD watch page in a window over the stand-in service: the episode and server
// picked on the title page reaching it, what the frame's tap does
// on a desktop and on a phone, the fall-back into the embed view with its notices, the
// embed view kept for the same address and made anew on a reload, an episode change that
// keeps the page, and the episode blocks and panel of the layouts.
#include "../player_blocks/status_engine_fake.h"
#include "core/network/api_client.h"
#include "device_scope.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "features/free_hd/free_hd_desktop_player_page.h"
#include "features/free_hd/free_hd_embed_frame.h"
#include "features/free_hd/free_hd_embed_settings.h"
#include "features/free_hd/free_hd_watch_page_state.h"
#include "services/player/desktop_player_engine_provider.h"
#include "free_hd_pages_service.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Records what the page asks of the engine.
class FreeHdViewEngine : public kxtest::StatusEngineFake {
public:
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        opened.push_back(std::move(request));
        co_return;
    }
    QCoro::Task<> stop(std::optional<QString> message) override {
        stops.push_back(message);
        co_return;
    }
    void fail() { emit events(kx::PlayerError{}); }
    std::vector<kx::PlaybackRequest> opened;
    std::vector<std::optional<QString>> stops;
};

// Stands for the web view: a plain item per build, whose page failure a test sets off.
struct FreeHdFakeEmbeds {
    QStringList built;
    std::function<void()> failCurrent;
    QPointer<QQuickItem> current;
};

QJsonObject freeHdThreeSources() {
    const auto server = [](const char* name, const char* kind, const char* host) {
        return QJsonObject{{"name", name}, {"episodes", 3}, {"kinds", QJsonArray{kind}}, {"embedHost", host}};
    };
    return {{"slug", "ba-nguon"},
            {"name", "Kiếm Ảnh"},
            {"quality", "FHD"},
            {"app4k", "kiem-anh-4k"},
            {"servers", QJsonArray{server("S1", "m3u8", "embed.test"), server("B", "embed", "khac.test"),
                                   server("S2", "embed", "embed.test")}}};
}

QJsonObject freeHdLongTitle() {
    return {{"slug", "tram-hai-muoi"},
            {"name", "Trăm Hai Mươi Tập"},
            {"quality", "FHD"},
            {"totalEpisodes", 120},
            {"servers", QJsonArray{QJsonObject{{"name", "Vietsub"}, {"episodes", 120}}}}};
}

class FreeHdWatchViewTest : public kxtest::FreeHdPagesTest {
protected:
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        writeTitles({freeHdThreeSources(), freeHdLongTitle()});
    }
    void TearDown() override {
        fixture.reset();
        scope.reset();
    }

    // The page of `location` in a window of `size` on `device`.
    void show(kx::DeviceKind device, QSize size, const QString& location, bool realLauncher = false) {
        mount(device, size, location, realLauncher);
        ASSERT_FALSE(HasFatalFailure());
        enterWatch();
    }
    // The window on `device` showing `location`, whatever page that is.
    void mount(kx::DeviceKind device, QSize size, const QString& location, bool realLauncher = false) {
        kx::applyAppFont();
        fixture.reset();
        scope.reset();
        std::vector<kx::Override> all = overrides();
        all.push_back(kx::freeHdEmbedSettingsProvider.overrideWithValue(
            kx::FreeHdEmbedSettings{{"embed.test"}, "https://velmira.test/"}));
        all.push_back(kx::freeHdNativeEngineProvider.overrideWithValue(std::shared_ptr<kx::PlayerEngine>(engine)));
        if (!realLauncher)
            all.push_back(kx::freeHdDesktopPlayerLauncherProvider.overrideWithValue(kx::FreeHdDesktopPlayerLauncher(
                [this](QQuickItem*, kx::FreeHdPlayerArgs args) -> QCoro::Task<> {
                    launched.push_back(std::move(args));
                    co_return;
                })));
        all.push_back(kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
            [](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> { return std::make_unique<FreeHdViewEngine>(); }));
        all.push_back(kx::freeHdUrlLauncherProvider.overrideWithValue(kx::UrlLauncher([this](QUrl url) -> QCoro::Task<bool> {
            browsed.push_back(url.toString());
            co_return true;
        })));
        all.push_back(kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([] {
            return QStringLiteral("https://velmira.test");
        })));
        all.push_back(kx::freeHdEmbedBuilderProvider.overrideWithValue(kx::FreeHdEmbedBuilder(
            [embeds = embeds](QQuickItem* parent, const QString& url, std::function<void()> onMainFrameError) {
                auto* item = new QQuickItem(parent);
                item->setObjectName(QStringLiteral("fake-embed"));
                embeds->built << url;
                embeds->failCurrent = std::move(onMainFrameError);
                embeds->current = item;
                return item;
            })));
        scope = std::make_unique<kxtest::DeviceScope>(device, false, all);
        router = scope->container().read(kx::routerProvider);
        router->go(location);
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "FreeHdWatchAppFrame.qml"))) << fixture->errors().toStdString();
    }
    // Waits for the watch page and its first frame past the spinner.
    void enterWatch() {
        ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("freehd-watch-screen") != nullptr; }));
        screen = fixture->find("freehd-watch-screen");
        state = screen->property("watchState").value<kx::FreeHdWatchPageState*>();
        ASSERT_NE(state, nullptr);
        snackHost = fixture->find("kx-snack-host");
        ASSERT_NE(snackHost, nullptr);
        ASSERT_TRUE(kxtest::runUntil([&] { return state->frameKind() != "spinner"; })) << state->frameKind().toStdString();
        kxtest::waitForLayout(&fixture->view());
    }
    QString snackText() const { return snackHost ? snackHost->property("text").toString() : QString(); }
    QStringList pillLabels(const QVariantList& pills) const {
        QStringList labels;
        for (const QVariant& pill : pills)
            labels << pill.toMap()["label"].toString() + (pill.toMap()["selected"].toBool() ? "*" : "");
        return labels;
    }
    QStringList cellNames() const {
        QStringList names;
        for (const QVariant& cell : state->cells())
            names << cell.toMap()["name"].toString();
        return names;
    }
    void click(const QString& name) {
        QQuickItem* item = fixture->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        kxtest::waitForLayout(&fixture->view());
        kxtest::clickItem(&fixture->view(), item);
    }

    // Clicks the item of that name that takes clicks on the title page, scrolled into the
    // window first.
    void clickOnTitlePage(const QString& name) {
        QQuickItem* item = kxtest::visibleInWindow(fixture->view(), [&](QQuickItem* candidate) {
            return candidate->objectName() == name && candidate->isEnabled();
        });
        ASSERT_NE(item, nullptr) << name.toStdString();
        QQuickItem* scroll = kxtest::visibleInWindow(fixture->view(), "freehd-detail-scroll");
        ASSERT_NE(scroll, nullptr);
        auto* content = scroll->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal end = std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height());
        scroll->setProperty("contentY", std::clamp(top - 100, 0.0, end));
        kxtest::waitForLayout(&fixture->view());
        kxtest::clickItem(&fixture->view(), item);
    }

    std::shared_ptr<FreeHdViewEngine> engine = std::make_shared<FreeHdViewEngine>();
    std::shared_ptr<FreeHdFakeEmbeds> embeds = std::make_shared<FreeHdFakeEmbeds>();
    std::vector<kx::FreeHdPlayerArgs> launched;
    QStringList browsed;
    QPointer<QQuickItem> snackHost;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::Router* router = nullptr;
    QPointer<QQuickItem> screen;
    kx::FreeHdWatchPageState* state = nullptr;
};

TEST_F(FreeHdWatchViewTest, TheTitlePageOpensTheEpisodeAndTheServerPickedThere) {
    struct Case {
        const char* name;
        kx::DeviceKind device;
        QSize size;
        const char* slug;
        QStringList clicks;  // on the title page; the last one opens the watch page
        const char* location;
        const char* header;
        const char* frameKind;
        const char* frameTitle;
    };
    const QSize desktop(1280, 800);
    const QSize phone(390, 844);
    const Case cases[] = {
        {"desktop, from episode 1", kx::DeviceKind::desktop, desktop, "tram-hai-muoi", {"freehd-watch-first"},
         "/hoat-hinh/tram-hai-muoi/xem?tap=1", "Trăm Hai Mươi Tập · Tập 1", "launchTile", "NHẤN ĐỂ PHÁT · FULL HD · Vietsub"},
        {"desktop, a cell of the first block", kx::DeviceKind::desktop, desktop, "tram-hai-muoi",
         {"freehd-range-0", "freehd-episode-3"}, "/hoat-hinh/tram-hai-muoi/xem?tap=3", "Trăm Hai Mươi Tập · Tập 3",
         "launchTile", "NHẤN ĐỂ PHÁT · FULL HD · Vietsub"},
        {"phone, a cell of the first block", kx::DeviceKind::phone, phone, "tram-hai-muoi",
         {"freehd-range-0", "freehd-episode-1"}, "/hoat-hinh/tram-hai-muoi/xem?tap=1", "Trăm Hai Mươi Tập · Tập 1",
         "launchTile", "NHẤN ĐỂ PHÁT · Vietsub"},
        {"desktop, a server picked", kx::DeviceKind::desktop, desktop, "ba-nguon", {"freehd-server-S2", "freehd-episode-2"},
         "/hoat-hinh/ba-nguon/xem?tap=2&may-chu=S2", "Kiếm Ảnh · Tập 2", "launchTile", "MỞ TRONG TRÌNH DUYỆT · S2"},
        {"phone, a server picked", kx::DeviceKind::phone, phone, "ba-nguon", {"freehd-server-S2", "freehd-episode-1"},
         "/hoat-hinh/ba-nguon/xem?tap=1&may-chu=S2", "Kiếm Ảnh · Tập 1", "webView", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mount(c.device, c.size, QStringLiteral("/hoat-hinh/") + c.slug);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(kxtest::runUntil([&] { return kxtest::visibleInWindow(fixture->view(), "freehd-episodes") != nullptr; }));
        for (const QString& name : c.clicks) {
            clickOnTitlePage(name);
            ASSERT_FALSE(HasFatalFailure());
        }
        enterWatch();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(QUrl::fromPercentEncoding(router->location().toUtf8()), c.location);
        ASSERT_TRUE(kxtest::runUntil([&] { return state->headerTitle() == c.header; })) << state->headerTitle().toStdString();
        EXPECT_EQ(state->frameKind(), c.frameKind);
        EXPECT_EQ(state->frameTitle(), c.frameTitle);
    }
}

TEST_F(FreeHdWatchViewTest, OnADesktopTheTileOpensThePlayerPageOrTheBrowser) {
    show(kx::DeviceKind::desktop, QSize(1280, 800), "/hoat-hinh/ba-nguon/xem");
    ASSERT_FALSE(HasFatalFailure());
    // Without "tap" the last episode is asked for; the embed on another host never shows.
    EXPECT_FALSE(service->requestsTo("/api/v1/hoat-hinh/ba-nguon/3").isEmpty());
    EXPECT_EQ(pillLabels(state->serverPills()), (QStringList{"S1*", "S2"}));
    EXPECT_EQ(state->headerTitle(), "Kiếm Ảnh · Tập 3");
    EXPECT_EQ(state->sourceLine(), "Phát từ nguonc · Full HD · S1");
    EXPECT_EQ(state->frameTitle(), "NHẤN ĐỂ PHÁT · FULL HD · S1");
    // The last episode has no next one: its button is dimmed and inert.
    QQuickItem* next = fixture->find("freehd-watch-next");
    ASSERT_NE(next, nullptr);
    EXPECT_DOUBLE_EQ(next->opacity(), 0.4);
    EXPECT_FALSE(next->isEnabled());

    click("freehd-watch-tile");
    ASSERT_TRUE(kxtest::runUntil([&] { return !launched.empty(); }));
    ASSERT_EQ(launched[0].sources.size(), 1);  // streams only
    EXPECT_EQ(launched[0].sources[0].server, "S1");
    EXPECT_TRUE(engine->opened.empty());

    click("freehd-watch-server-S2");
    ASSERT_TRUE(kxtest::runUntil([&] { return state->frameTitle() == "MỞ TRONG TRÌNH DUYỆT · S2"; }));
    EXPECT_EQ(pillLabels(state->serverPills()), (QStringList{"S1", "S2*"}));
    click("freehd-watch-tile");
    ASSERT_TRUE(kxtest::runUntil([&] { return !browsed.isEmpty(); }));
    EXPECT_EQ(browsed, (QStringList{"https://velmira.test/velmira-hd/ba-nguon/3"}));
    EXPECT_EQ(launched.size(), 1u);
}

// A reader finds each server once and its press picks it, on both layouts (the desktop
// measures its pills on a hidden row of copies that takes no press).
TEST_F(FreeHdWatchViewTest, AReadersPressOnAServerPicksIt) {
    for (const auto& [device, size] : {std::pair{kx::DeviceKind::desktop, QSize(1280, 800)},
                                       std::pair{kx::DeviceKind::phone, QSize(390, 844)}}) {
        SCOPED_TRACE(size.width());
        show(device, size, "/hoat-hinh/ba-nguon/xem");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(pillLabels(state->serverPills()), (QStringList{"S1*", "S2"}));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&fixture->view());
        const QList<QAccessibleInterface*> servers = kxtest::readableNamed(window, "S2");
        ASSERT_EQ(servers.size(), 1) << kxtest::readableNames(window).join(" | ").toStdString();
        EXPECT_EQ(servers.first()->role(), QAccessible::Button);
        EXPECT_FALSE(servers.first()->state().disabled);
        ASSERT_TRUE(kxtest::readerPress(servers.first()));
        ASSERT_TRUE(kxtest::runUntil([&] { return pillLabels(state->serverPills()) == QStringList{"S1", "S2*"}; }))
            << pillLabels(state->serverPills()).join(", ").toStdString();
    }
}

TEST_F(FreeHdWatchViewTest, OnAPhoneAnEngineErrorShowsTheEmbedAndItsFailureEndsTheList) {
    show(kx::DeviceKind::phone, QSize(390, 844), "/hoat-hinh/ba-nguon/xem");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(state->headerName(), "Kiếm Ảnh");
    EXPECT_EQ(state->headerLine(), "Tập 3 · Full HD");
    EXPECT_EQ(state->frameTitle(), "NHẤN ĐỂ PHÁT · S1");
    click("freehd-watch-tile");
    ASSERT_TRUE(kxtest::runUntil([&] { return engine->opened.size() == 1; }));
    EXPECT_EQ(engine->opened[0].sourceId, "S1");

    engine->fail();
    ASSERT_TRUE(kxtest::runUntil([&] { return snackText() == "Nguồn này lỗi, đang thử nguồn khác…"; })) << snackText().toStdString();
    ASSERT_EQ(engine->stops.size(), 1u);
    EXPECT_EQ(engine->stops[0], std::nullopt);
    ASSERT_TRUE(kxtest::runUntil([&] { return embeds->current != nullptr; }));
    EXPECT_EQ(embeds->built, (QStringList{"https://embed.test/nhung/ba-nguon-3"}));
    QQuickItem* frame = fixture->find("freehd-watch-frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isAncestorOf(embeds->current));

    embeds->failCurrent();
    ASSERT_TRUE(kxtest::runUntil([&] {
        return snackText() == "Không phát được tập này. Thử máy chủ khác hoặc tải lại.";
    })) << snackText().toStdString();
    kxtest::runFor(20);
    EXPECT_EQ(state->frameKind(), "webView");
    EXPECT_EQ(embeds->built.size(), 1);  // the web view stays
}

TEST_F(FreeHdWatchViewTest, TheEmbedViewIsKeptForItsAddressAndMadeAnewOnAReload) {
    show(kx::DeviceKind::phone, QSize(390, 844), "/hoat-hinh/ba-nguon/xem?may-chu=S2");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(state->frameKind(), "webView");
    ASSERT_TRUE(kxtest::runUntil([&] { return embeds->current != nullptr; }));
    const QPointer<QQuickItem> first = embeds->current;
    // Other changes of the page leave the view as it is.
    click("freehd-watch-server-S2");
    kxtest::runFor(20);
    EXPECT_EQ(embeds->current, first);
    EXPECT_EQ(embeds->built.size(), 1);

    click("freehd-watch-reload");
    ASSERT_TRUE(kxtest::runUntil([&] { return embeds->built.size() == 2; }));
    EXPECT_EQ(embeds->built[1], embeds->built[0]);
    EXPECT_NE(embeds->current, first);
    EXPECT_TRUE(kxtest::runUntil([&] { return first.isNull(); }));
    EXPECT_EQ(state->reloadCount(), 1);
}

TEST_F(FreeHdWatchViewTest, AnEpisodeChangeReplacesTheRouteAndKeepsThePage) {
    show(kx::DeviceKind::desktop, QSize(1280, 800), "/hoat-hinh/ba-nguon/xem?may-chu=S1");
    ASSERT_FALSE(HasFatalFailure());
    const QPointer<QQuickItem> page = screen;
    const bool couldPop = router->canPop();

    click("freehd-watch-prev");
    ASSERT_TRUE(kxtest::runUntil([&] { return state->headerTitle() == "Kiếm Ảnh · Tập 2"; }));
    EXPECT_EQ(router->location(), "/hoat-hinh/ba-nguon/xem?tap=2&may-chu=S1");
    EXPECT_EQ(router->canPop(), couldPop);
    EXPECT_EQ(fixture->find("freehd-watch-screen"), page.data());
    EXPECT_EQ(page->property("watchState").value<kx::FreeHdWatchPageState*>(), state);

    // The episode on show again: nothing moves, not even the route.
    state->goEpisode("2");
    kxtest::runFor(50);
    EXPECT_EQ(router->location(), "/hoat-hinh/ba-nguon/xem?tap=2&may-chu=S1");
}

TEST_F(FreeHdWatchViewTest, TheBlockOfTheEpisodeShowsAndThePanelStandsBesideFrom1024) {
    // The scrolling area is the page less 24 on each side; the shell takes the rest.
    show(kx::DeviceKind::desktop, QSize(1280, 800), "/hoat-hinh/tram-hai-muoi/xem?tap=75");
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* scroll = fixture->find("freehd-watch-scroll");
    ASSERT_NE(scroll, nullptr);
    const int chrome = 1280 - int(scroll->width());
    for (const auto& [areaWidth, beside] : {std::pair{1023, false}, std::pair{1024, true}}) {
        show(kx::DeviceKind::desktop, QSize(areaWidth + 48 + chrome, 800), "/hoat-hinh/tram-hai-muoi/xem?tap=75");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(kxtest::runUntil([&] { return state->hasEpisodes(); }));
        kxtest::waitForLayout(&fixture->view());
        QQuickItem* area = fixture->find("freehd-watch-area");
        QQuickItem* panel = fixture->find("freehd-watch-panel");
        QQuickItem* main = fixture->find("freehd-watch-main");
        ASSERT_TRUE(area && panel && main);
        EXPECT_DOUBLE_EQ(area->width(), areaWidth);
        if (beside) {
            EXPECT_DOUBLE_EQ(panel->width(), 360);
            EXPECT_DOUBLE_EQ(panel->x(), main->width() + 24);
            EXPECT_DOUBLE_EQ(panel->y(), 0);
        } else {
            EXPECT_DOUBLE_EQ(panel->x(), 0);
            EXPECT_DOUBLE_EQ(panel->y(), main->height() + 24);
        }
    }
    EXPECT_EQ(pillLabels(state->rangePills()), (QStringList{"1–50", "51–100*", "101–120"}));
    EXPECT_EQ(cellNames().first(), "51");
    EXPECT_EQ(cellNames().last(), "100");
    EXPECT_EQ(state->countText(), "120/120 tập");

    click("freehd-watch-range-2");
    ASSERT_TRUE(kxtest::runUntil([&] { return !cellNames().isEmpty() && cellNames().first() == "101"; }));
    EXPECT_EQ(cellNames().size(), 20);
    // Until the episode changes.
    click("freehd-watch-episode-110");
    ASSERT_TRUE(kxtest::runUntil([&] { return state->headerTitle().endsWith("Tập 110"); }));
    EXPECT_EQ(pillLabels(state->rangePills()), (QStringList{"1–50", "51–100", "101–120*"}));
    state->goEpisode("3");
    ASSERT_TRUE(kxtest::runUntil([&] { return !cellNames().isEmpty() && cellNames().first() == "1"; }));

    // The phone's heading names the block.
    show(kx::DeviceKind::phone, QSize(390, 844), "/hoat-hinh/tram-hai-muoi/xem?tap=75");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return state->hasEpisodes(); }));
    EXPECT_EQ(state->rangeLabel(), "Tập 51–100");
}

TEST_F(FreeHdWatchViewTest, Screens) {
    show(kx::DeviceKind::phone, QSize(390, 844), "/hoat-hinh/ba-nguon/xem");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return state->hasEpisodes(); }));
    fixture->grab("freehd_watch_phone.png");

    show(kx::DeviceKind::desktop, QSize(1280, 800), "/hoat-hinh/ba-nguon/xem", true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(kxtest::runUntil([&] { return state->hasEpisodes(); }));
    fixture->grab("freehd_watch_desktop.png");

    // The tile on a desktop covers the window with the player page.
    click("freehd-watch-tile");
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture->find("freehd-desktop-player-page") != nullptr; }));
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* player = fixture->find("freehd-desktop-player-page");
        return player && player->property("page").value<QObject*>() &&
               player->property("page").value<QObject*>()->property("player").value<QObject*>();
    }));
    fixture->grab("freehd_desktop_player.png");
}

}  // namespace
