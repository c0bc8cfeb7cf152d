// The free HD TV watch page over the stand-in service with a recording engine: the
// automatic opening once per episode and address, reloads, the embed-only server and the
// Up key, the metered-network question, the next episode at the end, the chips, hint and
// frame texts, disposal, the screens; and one episode played by the real libmpv engine
// (no video, no audio device) from the service's HLS media.
#include "../player_blocks/status_engine_fake.h"
#include "core/netquality/network_info_providers.h"
#include "core/player/mpv_player_engine.h"
#include "device_scope.h"
#include "devservice/catalog_routes.h"
#include "devservice/media_routes.h"
#include "services/settings/app_settings.h"
#include "features/free_hd/data/free_hd_player_providers.h"
#include "services/free_hd/free_hd_providers.h"
#include "features/free_hd/tv_free_hd_watch_state.h"
#include "free_hd_pages_service.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "test_media.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Records what the watch page asks of the engine; an open can be made to fail.
class TvFhRecordingEngine : public kxtest::StatusEngineFake {
public:
    // The request is recorded before the failure check, so a refused open counts in `opened` as
    // well. The throw happens inside the coroutine, so it reaches the page when it awaits the
    // task.
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        opened.push_back(std::move(request));
        if (failOpen)
            throw std::runtime_error("cannot open");
        co_return;
    }
    // Keeps the optional as it came, so that a test can tell a stop without words (nullopt) from a
    // stop that carries a text.
    QCoro::Task<> stop(std::optional<QString> message) override {
        stops.push_back(message);
        co_return;
    }
    // Emits on the caller's own stack. The tests read the page's state on the very next line, so
    // they rely on the page handling the event before this returns.
    void send(const kx::PlayerEvent& event) { emit events(event); }
    QStringList urls() const {
        QStringList out;
        for (const kx::PlaybackRequest& request : opened)
            out << request.url;
        return out;
    }
    // Grows over the whole test, across pages, because one engine serves them all; a count is
    // therefore a total and not the count of the current page.
    std::vector<kx::PlaybackRequest> opened;
    std::vector<std::optional<QString>> stops;
    bool failOpen = false;
};

const QString tvFhEmbedText = "Nguồn này chỉ xem được trên điện thoại/máy tính.";
// Starts with a line break because it is appended to the embed text: the frame then shows two
// lines, the second one offering the Up key.
const QString tvFhOtherServer = "\nNhấn ▲ để thử máy chủ khác.";

// "hai-nguon": 12 episodes on S1 (streams) and S2 (embeds only); "mot-nguon": 3 episodes
// on one stream server.
QJsonArray tvFhWatchTitles() {
    return {
        QJsonObject{{"slug", "hai-nguon"},
                    {"name", "Kiếm Ảnh"},
                    {"app4k", "kiem-anh"},
                    {"servers", QJsonArray{QJsonObject{{"name", "S1"}, {"episodes", 12}, {"kinds", QJsonArray{"m3u8"}}},
                                           QJsonObject{{"name", "S2"}, {"episodes", 12}, {"kinds", QJsonArray{"embed"}}}}}},
        QJsonObject{{"slug", "mot-nguon"},
                    {"name", "Mùa Hè"},
                    {"servers", QJsonArray{QJsonObject{{"name", "Chính"}, {"episodes", 3}, {"kinds", QJsonArray{"m3u8"}}}}}},
    };
}

class TvFreeHdWatchTest : public kxtest::FreeHdPagesTest {
protected:
    // An ASSERT that fails in the base's SetUp leaves just that function, so the failure is asked
    // for here before titles are written to a service that may not be there.
    void SetUp() override {
        FreeHdPagesTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        writeTitles(tvFhWatchTitles());
    }
    // Pages go before what they were opened with: the state before its container, the view before
    // its device scope. The engine is a member and is still there when a page that is playing
    // stops it on its way out.
    void TearDown() override {
        state.reset();
        fixture.reset();
        scope.reset();
        container.reset();
    }
    std::vector<kx::Override> watchOverrides(kx::NetworkInfo network) {
        std::vector<kx::Override> all = overrides();
        // The cast to the base pointer gives the provider its own value type. The same engine
        // object goes into each container, so its records survive a change of page.
        all.push_back(kx::freeHdNativeEngineProvider.overrideWithValue(std::shared_ptr<kx::PlayerEngine>(engine)));
        all.push_back(kx::networkInfoSourceProvider.overrideWithValue(
            std::shared_ptr<kx::NetworkInfoSource>(std::make_shared<kxtest::SteadyNetwork>(network))));
        return all;
    }
    // The page's state alone (no window): the opening runs on a later turn.
    kx::TvFreeHdWatchState& open(const QString& slug, std::optional<QString> tap = std::nullopt) {
        // The old page goes first, so its stop is recorded and its hold on the engine's events
        // ends before the new page asks for anything.
        state.reset();
        // Built on the first call and then kept, so later pages of a test share its providers. A
        // test that needs other overrides sets `container` itself before calling this.
        if (!container)
            container = std::make_unique<kx::ProviderContainer>(watchOverrides({kx::NetKind::wifi, false}));
        state = std::make_unique<kx::TvFreeHdWatchState>();
        state->setSlug(slug);
        // An invalid QVariant stands for an address without "tap"; the page then picks the title's
        // newest episode.
        state->setTap(tap ? QVariant(*tap) : QVariant());
        state->open(*container, container->read(kx::routerProvider));
        // Waits for the page and its frame, not for the engine, which may be asked a little later;
        // tests follow up with opens() or playing(). It is an EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(kxtest::runUntil([&] { return state->pageView() == "page" && !state->frameLoading(); }));
        return *state;
    }
    // The page in a 1280 × 720 window on the TV layout.
    void show(const QString& slug, QVariant tap = {}, kx::NetworkInfo network = {kx::NetKind::wifi, false}) {
        // The view goes before the scope it was loaded in. The old scope is also dropped by hand,
        // since assigning a new one directly would build it while the old one still exists.
        fixture.reset();
        scope.reset();
        scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, watchOverrides(network));
        load(slug, tap);
    }
    // Kept apart from show() so that a test can change a setting in the scope before the page is
    // loaded. A failed ASSERT in here ends just this function, hence the HasFatalFailure checks in
    // the tests.
    void load(const QString& slug, QVariant tap = {}) {
        kx::applyAppFont();
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(1280, 720));
        ASSERT_TRUE(fixture->load(QUrl("qrc:/Korvanta/features/free_hd/tv/TvFreeHdWatchView.qml"), {{"slug", slug}, {"tap", tap}}))
            << fixture->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture->view()));
        // Borrowed from the loaded page and not owned here: it must not be used once `fixture` is
        // reset.
        shown = fixture->root()->property("watchState").value<kx::TvFreeHdWatchState*>();
        ASSERT_NE(shown, nullptr);
    }
    // True as soon as at least `count` opens were recorded, so one open too many passes here.
    // Where the exact number matters, the tests let some time pass and compare the size.
    bool opens(size_t count) {
        return kxtest::runUntil([&] { return engine->opened.size() >= count; });
    }
    // Gives an empty string while the text item does not exist yet, so it can be polled from
    // runUntil.
    QString frameText() const {
        QQuickItem* text = fixture->find("tv-freehd-frame-text");
        return text ? text->property("text").toString() : QString();
    }
    // Popups live in the window's overlay, outside the page.
    QQuickItem* inWindow(const char* name) {
        return kxtest::visibleInWindow(fixture->view(), QString::fromLatin1(name));
    }
    void press(int key) { kxtest::pressKey(&fixture->view(), key); }

    std::shared_ptr<TvFhRecordingEngine> engine = std::make_shared<TvFhRecordingEngine>();
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::TvFreeHdWatchState> state;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::TvFreeHdWatchState* shown = nullptr;
};

TEST_F(TvFreeHdWatchTest, TheNewestEpisodeOpensOnceWhateverTheRebuildsAndAReloadOpensItAgain) {
    kx::TvFreeHdWatchState& page = open("hai-nguon");
    ASSERT_TRUE(opens(1));
    // A copy, not a reference: the reload below appends to `opened`, which may move its elements,
    // and the address is still compared after that.
    const kx::PlaybackRequest request = engine->opened[0];
    EXPECT_EQ(request.movieId, "hai-nguon");
    // Without a tap the newest of the title's 12 episodes is taken, and S1 is the server that has
    // streams.
    EXPECT_EQ(request.episodeId, "12");
    EXPECT_EQ(request.sourceId, "S1");
    EXPECT_EQ(request.kind, kx::SourceKind::hls);
    EXPECT_TRUE(request.url.contains("/media/hls/")) << request.url.toStdString();
    EXPECT_EQ(request.title, "Kiếm Ảnh");
    EXPECT_EQ(request.episodeTitle, "Tập 12");
    EXPECT_EQ(request.variant, "");
    EXPECT_EQ(request.resumeSec, 0);
    EXPECT_TRUE(request.mirrors.isEmpty());
    EXPECT_TRUE(page.playing());
    EXPECT_EQ(page.frameText(), "ĐANG PHÁT · NHẤN BACK ĐỂ QUAY LẠI");

    // The title and the episode fetched again: the same episode and address stay opened.
    container->invalidate(kx::freeHdDetailProvider("hai-nguon"));
    container->invalidate(kx::freeHdEpisodeProvider({"hai-nguon", "12"}));
    // An open that must not happen cannot be waited for, so the event loop runs for a while to
    // give a wrong one the time to show up.
    kxtest::runFor(300);
    EXPECT_EQ(engine->opened.size(), 1u);

    // Reload has to open although neither episode nor address has changed. The pause after the
    // second open and the exact list of two equal addresses prove that it does so once.
    page.reload();
    ASSERT_TRUE(opens(2));
    kxtest::runFor(300);
    EXPECT_EQ(engine->urls(), QStringList({request.url, request.url}));
}

TEST_F(TvFreeHdWatchTest, TheQueryEpisodeOpensAndTheEndOfAnEpisodePlaysTheNextOnlyWhenThereIsOne) {
    kx::TvFreeHdWatchState& page = open("mot-nguon", "2");
    ASSERT_TRUE(opens(1));
    EXPECT_EQ(engine->opened[0].episodeId, "2");
    // Episode 2 of 3 has ended, so the page moves to key "3" and opens it without any key press.
    engine->send(kx::PlayerStateChanged{kx::PlayerState::ended});
    ASSERT_TRUE(opens(2));
    EXPECT_EQ(engine->opened[1].episodeId, "3");
    EXPECT_EQ(page.currentKey(), "3");
    // Episode 3 is the last one: its end must neither open anything nor move the current key.
    engine->send(kx::PlayerStateChanged{kx::PlayerState::ended});
    kxtest::runFor(300);
    EXPECT_EQ(engine->opened.size(), 2u);
    EXPECT_EQ(page.currentKey(), "3");
}

TEST_F(TvFreeHdWatchTest, ChipsHintAndTheEpisodeListFollowTheEpisode) {
    struct Case {
        const char* tap;
        const char* prev;
        bool nextFocus;
    };
    // The first, an inner and the newest episode. On 1 there is no episode to name, so the label
    // stays general and the focus goes to the next chip; on 2 it names episode 1; on 12 the next
    // chip is disabled.
    for (const Case& c : {Case{"1", "◀ Tập trước", true}, Case{"2", "◀ Tập 1", false}, Case{"12", "◀ Tập 11", false}}) {
        SCOPED_TRACE(c.tap);
        kx::TvFreeHdWatchState& page = open("hai-nguon", QString(c.tap));
        EXPECT_EQ(page.prevLabel(), c.prev);
        // Compared as string views because `c.tap` is a plain pointer: comparing it with a literal
        // directly would compare addresses, not characters.
        EXPECT_EQ(page.prevEnabled(), std::string_view(c.tap) != "1");
        EXPECT_EQ(page.nextAutofocus(), c.nextFocus);
        EXPECT_EQ(page.nextEnabled(), std::string_view(c.tap) != "12");
        // The same in all three cases, since it names the title's newest episode and not the one
        // being watched.
        EXPECT_EQ(page.hint(), "Trên khung phát, nhấn ◀ để về tập trước, ▶ để sang tập sau (tập 12 là mới nhất) · ▲ đổi máy chủ");
        EXPECT_EQ(page.serverLabel(), "Máy chủ: S1");
        EXPECT_TRUE(page.serverEnabled());
        EXPECT_EQ(page.titleText(), QStringLiteral("Kiếm Ảnh · Tập ") + c.tap);
        EXPECT_EQ(page.sourceLine(), "Phát từ S1 · Full HD");
        // Newest first, with the current and the previous episode marked.
        const QVariantList rows = page.asideRows();
        ASSERT_EQ(rows.size(), 12);
        EXPECT_EQ(rows.first().toMap()["label"], "Tập 12");
        // The label runs from low to high although the rows below it run from 12 down to 1.
        EXPECT_EQ(page.asideLabel(), "1–12");
        for (const QVariant& row : rows) {
            const QVariantMap r = row.toMap();
            const QString key = r["key"].toString();
            // With tap "2", row 2 is the current one, row 1 is the previous one because 1 + 1 = 2,
            // and the other ten stay empty. With tap "1" no row matches as previous.
            const QString note = key == c.tap ? "đang phát" : key.toInt() + 1 == QString(c.tap).toInt() ? "tập trước" : "";
            EXPECT_EQ(r["note"].toString(), note) << key.toStdString();
            EXPECT_EQ(r["current"].toBool(), key == c.tap);
        }
    }
}

TEST_F(TvFreeHdWatchTest, EngineEventsAndAFailedOpenLeaveTheirMessageOnTheFrame) {
    struct Case {
        const char* name;
        std::function<void(TvFhRecordingEngine&)> happen;
        QString text;
    };
    // An error without a message gets the page's own words, one with a message shows that message,
    // and both offer a retry. A closed player is no error, so the frame goes back to its plain
    // invitation to play.
    const Case cases[] = {
        {"error without message", [](TvFhRecordingEngine& e) { e.send(kx::PlayerError{}); },
         "Không phát được nguồn này. Hãy thử máy chủ khác.\nNhấn OK để thử lại."},
        {"error with message", [](TvFhRecordingEngine& e) { e.send(kx::PlayerError{"X", "Luồng hỏng"}); },
         "Luồng hỏng\nNhấn OK để thử lại."},
        {"closed", [](TvFhRecordingEngine& e) { e.send(kx::PlayerClosed{}); }, "NHẤN OK ĐỂ PHÁT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kx::TvFreeHdWatchState& page = open("mot-nguon");
        // open() may return before the engine has taken the request, and the event must hit a page
        // that is already playing.
        ASSERT_TRUE(kxtest::runUntil([&] { return page.playing(); }));
        c.happen(*engine);
        // Checked without running the event loop: the message and the playing flag change while
        // the event is being sent.
        EXPECT_FALSE(page.playing());
        EXPECT_EQ(page.frameText(), c.text);
        EXPECT_TRUE(page.frameFocusable());
        // OK opens the same source again.
        const size_t before = engine->opened.size();
        page.activateFrame();
        ASSERT_TRUE(opens(before + 1));
        // The opens recorded so far are all of the same title and episode, so the newest address
        // must equal the very first one.
        EXPECT_EQ(engine->opened.back().url, engine->opened.front().url);
    }

    engine->failOpen = true;
    kx::TvFreeHdWatchState& page = open("mot-nguon");
    // Waits for the message and not for a number of opens: the engine still holds the requests of
    // the cases above, so a count would be reached at once.
    ASSERT_TRUE(kxtest::runUntil([&] { return page.message().has_value(); }));
    EXPECT_EQ(page.frameText(), "Không mở được trình phát. Hãy thử tải lại player.\nNhấn OK để thử lại.");
    EXPECT_FALSE(page.playing());
}

TEST_F(TvFreeHdWatchTest, LeavingThePageStopsTheEngineOnlyWhilePlaying) {
    open("mot-nguon");
    ASSERT_TRUE(kxtest::runUntil([&] { return state->playing(); }));
    state.reset();
    ASSERT_EQ(engine->stops.size(), 1u);
    // The page leaves without words for the viewer, so the stop carries no message.
    EXPECT_EQ(engine->stops[0], std::nullopt);

    open("mot-nguon");
    ASSERT_TRUE(kxtest::runUntil([&] { return state->playing(); }));
    // After the close the page no longer counts as playing, so dropping it must not add a second
    // stop; the count stays at the 1 from the first page.
    engine->send(kx::PlayerClosed{});
    state.reset();
    EXPECT_EQ(engine->stops.size(), 1u);
    // A gone page's engine events change nothing.
    engine->send(kx::PlayerStateChanged{kx::PlayerState::ended});
    kxtest::runFor(100);
    // One open for each of the two pages and none from the late event.
    EXPECT_EQ(engine->opened.size(), 2u);
}

TEST_F(TvFreeHdWatchTest, UpOnTheFrameMovesToTheEmbedOnlyServerAndItsChipBackOpensTheStreamAgain) {
    show("hai-nguon");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(opens(1));
    ASSERT_TRUE(kxtest::runUntil([&] { return frameText() == "ĐANG PHÁT · NHẤN BACK ĐỂ QUAY LẠI"; }));
    EXPECT_TRUE(kxtest::freeHdPicturesShown(*fixture));
    fixture->grab("tv_freehd_watch_playing.png");
    QQuickItem* frame = fixture->find("tv-freehd-frame");
    ASSERT_NE(frame, nullptr);
    // Keys go to the item with the active focus, so the frame must hold it before Up means "other
    // server".
    frame->forceActiveFocus();
    ASSERT_TRUE(frame->hasActiveFocus());

    // A key release alone does nothing: the frame acts on key-down.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    // sendEvent delivers at once, so the server choice can be checked without waiting.
    QCoreApplication::sendEvent(&fixture->view(), &release);
    EXPECT_EQ(shown->chosenServer(), std::nullopt);

    press(Qt::Key_Up);
    ASSERT_TRUE(kxtest::runUntil([&] { return frameText() == tvFhEmbedText + tvFhOtherServer; })) << frameText().toStdString();
    // An embed gives OK nothing to start here, so the frame cannot take the focus. The way back
    // therefore goes through the server chip.
    EXPECT_FALSE(frame->property("canFocus").toBool());
    EXPECT_EQ(fixture->find("tv-freehd-server")->property("label").toString(), "Máy chủ: S2");
    EXPECT_EQ(shown->sourceLine(), "Phát từ S2 · Full HD");
    fixture->grab("tv_freehd_watch_embed_only.png");
    kxtest::runFor(200);
    // Still the single open of S1: switching to a server with embeds alone must not reach the
    // engine.
    EXPECT_EQ(engine->opened.size(), 1u);

    QQuickItem* server = fixture->find("tv-freehd-server");
    server->forceActiveFocus();
    // There are two servers, so one press on the chip goes from S2 back round to S1.
    press(Qt::Key_Return);
    ASSERT_TRUE(opens(2));
    EXPECT_EQ(engine->opened[1].sourceId, "S1");
    // The frame takes the focus again once the stream is back; asking for the focus earlier could
    // be refused.
    ASSERT_TRUE(kxtest::runUntil([&] { return frame->property("canFocus").toBool(); }));

    // Left and Right on the frame change the episode; the route stays.
    frame->forceActiveFocus();
    press(Qt::Key_Left);
    ASSERT_TRUE(opens(3));
    EXPECT_EQ(engine->opened[2].episodeId, "11");
    // Held down, the key acts once: its repeats skip no episodes and keep the focus.
    for (int i = 0; i < 4; ++i)
        kxtest::pressKey(&fixture->view(), Qt::Key_Left, Qt::NoModifier, true);
    kxtest::runFor(200);
    // Had the four repeats acted, the page would have gone on from 11 towards 7 and opened more
    // episodes on the way.
    EXPECT_EQ(engine->opened.size(), 3u);
    EXPECT_EQ(shown->currentKey(), "11");
    EXPECT_TRUE(frame->hasActiveFocus());
    press(Qt::Key_Right);
    ASSERT_TRUE(opens(4));
    EXPECT_EQ(engine->opened[3].episodeId, "12");
    // At the newest episode there is no next: Right travels on.
    press(Qt::Key_Right);
    kxtest::runFor(200);
    EXPECT_EQ(engine->opened.size(), 4u);
}

TEST_F(TvFreeHdWatchTest, OnAMeteredNetworkLaterStopsWithItsMessageAndOkAsksAgain) {
    show("mot-nguon", {}, {kx::NetKind::cellular, true});
    ASSERT_FALSE(HasFatalFailure());
    // Accepts either button, so a dialog of the wrong form fails at the check below with a clear
    // reason instead of running into the time limit here.
    ASSERT_TRUE(kxtest::runUntil([&] { return inWindow("tv-metered-later") != nullptr || inWindow("tv-metered-cancel") != nullptr; }));
    // No download on this page: the cancel button stands for "later".
    EXPECT_EQ(inWindow("tv-metered-later"), nullptr);
    fixture->settle();
    fixture->grab("tv_freehd_watch_metered.png");
    kxtest::clickItem(&fixture->view(), inWindow("tv-metered-cancel"));
    ASSERT_TRUE(kxtest::runUntil([&] { return frameText() == "Đã dừng vì TV đang dùng mạng tính phí.\nNhấn OK để thử lại."; }))
        << frameText().toStdString();
    // The question comes before the engine is asked, so a refusal leaves no open behind.
    EXPECT_TRUE(engine->opened.empty());

    // The refusal is not remembered: the retry brings the question up again, and this time it is
    // answered with "watch".
    shown->activateFrame();
    QQuickItem* watch = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (watch = inWindow("tv-metered-watch")) != nullptr; }));
    fixture->settle();
    kxtest::clickItem(&fixture->view(), watch);
    ASSERT_TRUE(opens(1));
    ASSERT_TRUE(kxtest::runUntil([&] { return frameText() == "ĐANG PHÁT · NHẤN BACK ĐỂ QUAY LẠI"; }));
}

TEST_F(TvFreeHdWatchTest, OnAMeteredNetworkWithTheWarningOffItOpensWithoutAQuestion) {
    // Done by hand instead of through show(), because the setting has to be stored before the page
    // loads and decides whether to ask.
    scope = std::make_unique<kxtest::DeviceScope>(kx::DeviceKind::tv, false, watchOverrides({kx::NetKind::cellular, true}));
    kxtest::await(scope->container().notifier(kx::appSettingsProvider).set(kx::SettingKeys::meteredWarning, false));
    load("mot-nguon");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(opens(1));
    // The question would have come before the open, so once the engine was asked its absence is
    // certain enough to check without waiting.
    EXPECT_EQ(inWindow("tv-metered-cancel"), nullptr);
}

// ---------------------------------------------------------------- the real engine

TEST_F(TvFreeHdWatchTest, TheLibmpvEnginePlaysTheServicesStreamAndStopsWhenThePageGoes) {
    const QString mediaDir = kxtest::testMediaDir();
    if (mediaDir.isEmpty())
        GTEST_SKIP() << kxtest::noTestMedia;
    // A service of its own whose streams are signed addresses of this run's media.
    service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), kxtest::testTls().keysDir});
    // The routes get a bare pointer to this, so it has to live as long as the page streams from
    // it; by the end of the test both page and engine are done.
    auto media = std::make_unique<devservice::DevMedia>(*service, mediaDir);
    devservice::addCatalogRoutes(*service);
    devservice::addFreeHdRoutes(*service, media.get());
    // Port 0 lets the system choose a free port, and a returned 0 means that listening failed. The
    // origin holds that port, so it can be read only afterwards.
    ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
    base = service->origin();
    kx::MpvPlayerEngineOptions options;
    // The engine fetches the stream over TLS itself and needs the test authority's file to accept
    // the service's certificate.
    options.tlsCaFile = kxtest::testTls().caPath;
    options.nullAudio = true;
    auto mpv = std::make_shared<kx::MpvPlayerEngine>(std::move(options));
    std::vector<kx::Override> all = overrides();
    all.push_back(kx::freeHdNativeEngineProvider.overrideWithValue(std::shared_ptr<kx::PlayerEngine>(mpv)));
    all.push_back(kx::networkInfoSourceProvider.overrideWithValue(
        std::shared_ptr<kx::NetworkInfoSource>(std::make_shared<kxtest::SteadyNetwork>())));
    // Set before open(), which keeps an existing container and so does not put the recording
    // engine in place of this one.
    container = std::make_unique<kx::ProviderContainer>(all);

    kx::TvFreeHdWatchState& page = open("mot-nguon");
    // The state alone could be reported before any media has run; a position past half a second
    // shows that the stream really plays.
    ASSERT_TRUE(kxtest::runUntil([&] { return mpv->status().state == kx::PlayerState::playing && mpv->status().positionSec > 0.5; }, 30000))
        << int(mpv->status().state);
    EXPECT_TRUE(page.playing());
    EXPECT_EQ(page.frameText(), "ĐANG PHÁT · NHẤN BACK ĐỂ QUAY LẠI");
    // Counts the service's own log, which shows that the playback was fed by its HLS addresses.
    int mediaRequests = 0;
    for (const devservice::DevRequest& request : service->requestLog())
        mediaRequests += request.path.startsWith("/media/hls/") ? 1 : 0;
    EXPECT_GT(mediaRequests, 0);

    // Dropping the page while it plays has to stop the real engine too. The stop takes effect
    // later, so the state is polled.
    state.reset();
    EXPECT_TRUE(kxtest::runUntil([&] { return mpv->status().state != kx::PlayerState::playing; }));
    // Waited for, so that the engine has shut down while the event loop and the service are still
    // running.
    kxtest::await(mpv->dispose());
}

}  // namespace
