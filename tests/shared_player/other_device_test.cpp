// The other-device screen: its texts, the take-over flow against the stand-in service's
// sample account playing elsewhere, leaving, and its views.
#include "../player_session/session_fixture.h"
#include "core/layout/form_factor.h"
#include "core/network/api_exception.h"
#include "core/player/play_start_result.h"
#include "device_scope.h"
#include "devservice/catalog_routes.h"
#include "devservice/sample_data.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_screen_state.h"
#include "features/player/other_device_texts.h"
#include "features/player/other_device_view_state.h"
#include "platform/http/network_transport.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "ui/icons/kx_icons.h"
#include "ui/icons/other_device_icons.h"
#include "ui/nav/app_router.h"

#include <QJsonDocument>
#include <QQuickItem>

using kx::OtherDevice;
using kx::PlayStartFailed;
using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

// Every device gets the same id, row-x, since the tests using this helper look only at the texts
// and icons. type and platform are optional so that a row can also describe a device that reported
// neither.
OtherDevice otherDeviceOf(const QString& name, std::optional<QString> type, std::optional<QString> platform) {
    OtherDevice device;
    device.id = QStringLiteral("row-x");
    device.name = name;
    device.type = std::move(type);
    device.platform = std::move(platform);
    return device;
}

}  // namespace

TEST(OtherDeviceTextsTest, MetaLineNamesTypeAndPlatformButNotTheName) {
    // Parts that the name already says are expected to drop out. A device named "TV" of type tv on
    // tizen gives "TV Samsung · đang xem phim", and a phone named "Android" loses its platform. An
    // unknown type or platform, such as watch and linux, adds nothing. With no part left, the
    // ending stands alone and starts with a capital letter.
    const struct {
        QString name;
        std::optional<QString> type;
        std::optional<QString> platform;
        QString meta;
    } cases[] = {
        {"Phòng khách", "tv", "android", "TV · Android TV · đang xem phim"},
        {"TV", "tv", "tizen", "TV Samsung · đang xem phim"},
        {"Android", "phone", "android", "Điện thoại · đang xem phim"},
        {"Máy", "phone", "tvos", "Điện thoại · Apple TV · đang xem phim"},
        {"Máy", "tv", "webos", "TV · TV LG · đang xem phim"},
        {"Máy", "desktop", "windows", "Máy tính · Windows · đang xem phim"},
        {"Máy", "desktop", "macos", "Máy tính · macOS · đang xem phim"},
        {"Máy", "watch", "linux", "Đang xem phim"},
        {"Máy", std::nullopt, std::nullopt, "Đang xem phim"},
        {"macOS", std::nullopt, "macos", "Đang xem phim"},
    };
    // The name printed on a failure is the same for the rows called "Máy"; the expected meta line
    // in the output tells those apart.
    for (const auto& c : cases)
        EXPECT_EQ(kx::otherDeviceMeta(otherDeviceOf(c.name, c.type, c.platform)), c.meta) << c.name.toStdString();
}

TEST(OtherDeviceTextsTest, TakeOverErrorTextByCode) {
    // The first four codes have texts of their own, with NETWORK and TIMEOUT sharing one.
    // RATE_LIMITED and the empty code have none, so the service's message is expected, with its
    // "<b>" kept as plain characters and neither stripped nor escaped.
    const std::pair<QString, QString> cases[] = {
        {"DEVICE_NOT_FOUND",
         "Không tìm thấy máy đó trong tài khoản (có thể vừa bị gỡ). Bấm lại để dừng mọi máy khác."},
        {"SAME_DEVICE", "Máy đang xem chính là máy này. Bấm lại để phát."},
        {"NETWORK", "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại."},
        {"TIMEOUT", "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại."},
        {"RATE_LIMITED", "Lời của máy chủ <b>"},
        {"", "Lời của máy chủ <b>"},
    };
    // Each failure carries the same service message, so the first four rows also prove that a
    // code's own text wins over the message.
    for (const auto& [code, text] : cases) {
        PlayStartFailed failure;
        failure.code = code;
        failure.message = QStringLiteral("Lời của máy chủ <b>");
        EXPECT_EQ(kx::takeOverErrorText(failure), text) << code.toStdString();
    }
}

TEST(OtherDeviceTextsTest, BodyUsesTheMessageElseASentenceNamingTheDevice) {
    const OtherDevice tv = otherDeviceOf("TV phòng khách", "tv", "android");
    // Surrounding spaces are cut from the message. The next check shows that a message of spaces
    // alone counts as none and falls back to the sentence built from the device name.
    EXPECT_EQ(kx::otherDeviceBody(kx::OtherDeviceMode::pending, tv, QStringLiteral("  Đang phát ở TV.  ")), "Đang phát ở TV.");
    EXPECT_EQ(kx::otherDeviceBody(kx::OtherDeviceMode::pending, tv, QStringLiteral("   ")),
              "Tài khoản đang xem trên TV phòng khách. Dừng phim ở thiết bị đó hoặc bấm \"Dừng máy kia và xem ở đây\".");
    // With neither a message nor a device, the sentence still has to read well, so "thiết bị khác"
    // takes the place of the name.
    EXPECT_EQ(kx::otherDeviceBody(kx::OtherDeviceMode::pending, std::nullopt, std::nullopt),
              "Tài khoản đang xem trên thiết bị khác. Dừng phim ở thiết bị đó hoặc bấm \"Dừng máy kia và xem ở đây\".");
    // In stopped mode the given message "x" must not become the body, even though a message wins
    // in pending mode.
    EXPECT_TRUE(kx::otherDeviceBody(kx::OtherDeviceMode::stopped, tv, QStringLiteral("x")).startsWith("Một thiết bị khác"));
}

TEST(OtherDeviceViewStateTest, StoppedModeHasNoCardNorNoteAndItsOwnLabels) {
    kx::OtherDeviceViewState view;
    // One counter is shared by the three show() calls below, so the final check for 0 also proves
    // that show() itself never runs the take-over callback.
    int takeOvers = 0;
    // The mode is left at its default, and the labels checked below are those of the pending mode.
    kx::OtherDeviceViewState::Content pending;
    pending.device = otherDeviceOf("TV", "tv", "tizen");
    view.show(pending, [&] { ++takeOvers; }, [] {});
    EXPECT_TRUE(view.showsCard());
    EXPECT_TRUE(view.showsNote());
    EXPECT_EQ(view.cardLabel(), "Máy đang xem: TV");
    EXPECT_EQ(view.tileIcon(), kx::OtherDeviceIcons::tv());
    EXPECT_EQ(view.primaryLabel(), "Dừng máy kia và xem ở đây");
    EXPECT_EQ(view.secondaryLabel(), "Để sau");

    // This content carries no device, so the tile falls back from the TV icon to the general
    // devices icon. Showing it on the same view also proves that nothing of the earlier TV content
    // stays behind.
    kx::OtherDeviceViewState::Content stopped;
    stopped.mode = kx::OtherDeviceMode::stopped;
    view.show(stopped, [&] { ++takeOvers; }, [] {});
    EXPECT_FALSE(view.showsCard());
    EXPECT_FALSE(view.showsNote());
    EXPECT_EQ(view.tileIcon(), kx::OtherDeviceIcons::devices());
    EXPECT_EQ(view.primaryLabel(), "Xem tiếp ở đây");
    EXPECT_EQ(view.secondaryLabel(), "Quay lại");

    stopped.busy = true;  // pressing while busy does nothing
    view.show(stopped, [&] { ++takeOvers; }, [] {});
    view.takeOver();
    EXPECT_EQ(takeOvers, 0);
}

TEST(OtherDeviceIconsTest, IconsByDeviceType) {
    EXPECT_EQ(kx::OtherDeviceIcons::forType(QStringLiteral("phone")), kx::KxIcons::phone());
    EXPECT_EQ(kx::OtherDeviceIcons::forType(QStringLiteral("tv")), kx::OtherDeviceIcons::tv());
    EXPECT_EQ(kx::OtherDeviceIcons::forType(QStringLiteral("desktop")), kx::OtherDeviceIcons::desktop());
    // An unknown type and a missing type must both end at the general icon, so a new kind of
    // device from the service still gets a tile.
    EXPECT_EQ(kx::OtherDeviceIcons::forType(QStringLiteral("car")), kx::OtherDeviceIcons::devices());
    EXPECT_EQ(kx::OtherDeviceIcons::forType(std::nullopt), kx::OtherDeviceIcons::devices());
    // The comparisons above would still hold if a drawing changed, because both sides would change
    // together. These two checks pin a piece of the actual SVG for the TV and the desktop.
    EXPECT_TRUE(kx::OtherDeviceIcons::tv().contains("width=\"20\" height=\"13\" rx=\"2\""));
    EXPECT_TRUE(kx::OtherDeviceIcons::desktop().contains("M12 16L12 20"));
}

namespace {

// The name goes into both the address and the page's properties: "home" gives test:home with name
// set to home.
kx::RoutePage otherDeviceTestPage(const QString& name) {
    return kx::RoutePage{QUrl(QStringLiteral("test:") + name), {{QStringLiteral("name"), name}}};
}

// A router of two pages: home and the other-device route.
kx::RouterConfig otherDeviceRouterConfig() {
    // "/xem" is the page that the flow tests put beneath the other-device route, so closing that
    // route has somewhere to return to. "/" is where leaving ends when nothing lies beneath.
    kx::RouterConfig config;
    config.routes.push_back(kx::Route::page("/", [](const kx::RouteState&) { return otherDeviceTestPage("home"); }));
    config.routes.push_back(kx::Route::page("/xem", [](const kx::RouteState&) { return otherDeviceTestPage("watch"); }));
    config.routes.push_back(kx::Route::page("/dang-xem-may-khac", [](const kx::RouteState&) {
        return otherDeviceTestPage("other-device");
    }));
    return config;
}

// The screen's flow against the sample account: each take-over runs on a new playback
// session, as the watch screen's question does.
class OtherDeviceFlowTest : public kxtest::PlaybackSessionTest {
protected:
    // The base set-up runs first because the members used here without being declared in this
    // class, such as tokens and options, come from it.
    void SetUp() override {
        PlaybackSessionTest::SetUp();
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir});
        play = devservice::addCatalogRoutes(*service);
        // Port 0 asks the system for a free port, so tests can run side by side. The origin must
        // be read after this call, since the port isn't known before it.
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        const QString origin = service->origin();
        // The lambda holds its own copy of the origin, because the client goes on calling it after
        // SetUp has returned.
        api = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                              QStringLiteral("KORVANTA/test"), kxtest::testTransport());
        // These options are used for the first start and again for each take-over, so every
        // session of a test asks for the same episode through the same client.
        options.api = api;
        options.target.movieId = QStringLiteral("m01");
        options.target.episodeId = QStringLiteral("m01-e2");
        router = std::make_unique<kx::Router>(otherDeviceRouterConfig());
        // The scope receives the router as a bare pointer and doesn't own it, so the router has to
        // outlive the scope.
        scope = std::make_unique<kxtest::DeviceScope>(
            kx::DeviceKind::desktop, false,
            std::vector<kx::Override>{kx::routerProvider.overrideWithValue(router.get())});
    }
    // The order matters. The screen goes first because it follows the question held in the scope.
    // The sessions are then disposed and awaited while the scope and the base fixture still stand,
    // then the scope goes, and the base fixture is torn down last.
    void TearDown() override {
        screen.reset();
        for (const auto& started : sessions)
            await(started->dispose());
        scope.reset();
        PlaybackSessionTest::TearDown();
    }

    // POST "/__play/other-device": the sample account starts playing there.
    QJsonObject playElsewhere(const QJsonObject& device) {
        // The request goes straight to the transport and not through ApiClient, so the path has to
        // carry the full origin.
        kx::http::RequestOptions request;
        request.method = "POST";
        request.path = service->origin() + QStringLiteral("/__play/other-device");
        request.body = device;
        const kx::http::HttpResponse answer = await(kxtest::testTransport()->send(request, nullptr));
        // A fatal ASSERT can't be used in a function that returns a value, so a wrong status is
        // only recorded here. If the answer holds no JSON value, std::get on the next line throws.
        EXPECT_EQ(answer.statusCode, 200);
        return std::get<QJsonValue>(answer.data).toObject();
    }

    // The first start answers who plays; the question parks it and the route opens.
    void askAfterStart() {
        // playElsewhere() has to run before this helper; with no other device playing, the start
        // would have no reason to be refused and the assertion below would fail.
        auto first = kx::PlaybackSession::create(options);
        sessions.push_back(first);
        const kx::PlayStartResult refused = await(first->start());
        ASSERT_TRUE(std::holds_alternative<kx::PlayStartTooManyStreams>(refused));
        const auto& tooMany = std::get<kx::PlayStartTooManyStreams>(refused);
        kx::OtherDeviceRequest request;
        request.device = tooMany.otherDevice;
        request.message = tooMany.message;
        // The callback captures the fixture and is stored in the scope, which TearDown resets
        // while the fixture is still alive.
        request.takeOver = [this](OtherDevice device) { return takeOverOnNewSession(std::move(device)); };
        question(request);
    }
    // The device is taken by value so that it lives in the coroutine frame across the wait. Each
    // session is also added to sessions, so TearDown disposes those whose take-over failed as
    // well. A test that starts once and presses twice ends with three of them.
    QCoro::Task<kx::PlayStartResult> takeOverOnNewSession(OtherDevice device) {
        auto session = kx::PlaybackSession::create(options);
        sessions.push_back(session);
        auto running = session->takeOverAndPlay(std::move(device));
        co_return co_await std::move(running);
    }
    // This can be called while the screen is open: the screen picks up the new question without
    // being reopened, which the failure test uses to swap the operation.
    void question(std::optional<kx::OtherDeviceRequest> request) {
        scope->container().notifier(kx::pendingOtherDeviceProvider).set(std::move(request));
    }

    // The screen, opened over the watch page.
    void openScreen() {
        router->push("/xem");
        // The outer optional tells whether the route has closed, the inner one whether it closed
        // with a result. Leaving sets the outer and keeps the inner empty; a successful take-over
        // sets both.
        pushed = std::make_shared<std::optional<std::optional<QVariant>>>();
        // The callback holds its own reference to the slot, so it can still write there after this
        // method has returned.
        auto keep = pushed;
        // The push completes only when the route closes, so it runs in the background; awaiting it
        // here would hang the test. An error is swallowed and leaves pushed empty, which a test
        // then sees as a failed wait.
        kx::spawn(
            router->pushForResult("/dang-xem-may-khac"), [keep](std::optional<QVariant> result) { *keep = result; },
            [](std::exception_ptr) {});
        screen = std::make_unique<kx::OtherDeviceScreenState>();
        // A bare item takes the place of the QML view, so the flow tests run without loading any
        // page.
        screen->setView(&viewItem);
    }
    // Busy while the service answers; an operation that fails at once ends it at once.
    void pressTakeOver(bool answersLater = true) {
        // Busy is checked straight after the press, before the event loop runs again, so the
        // service's answer can't have arrived yet.
        screen->pending()->takeOver();
        if (answersLater)
            EXPECT_TRUE(screen->pending()->busy());
        ASSERT_TRUE(runUntil([&] { return !screen->pending()->busy(); }, 15000));
    }
    // The ids come from the request bodies that the service received, in order, so they prove
    // which device each press really named and not just what the card showed.
    QStringList takeOverRowIds() const {
        QStringList ids;
        for (const devservice::DevRequest& request : service->requestsTo(kxtest::sessionTakeOverPath))
            ids << request.jsonBody().value("deviceRowId").toString();
        return ids;
    }

    std::shared_ptr<devservice::DevPlaySettings> play;
    std::unique_ptr<kx::Router> router;
    // Declared after the router so that it is destroyed before it, even if TearDown never reset
    // it.
    std::unique_ptr<kxtest::DeviceScope> scope;
    // Declared before screen, which keeps its address, so the item is destroyed after the screen.
    QQuickItem viewItem;
    std::unique_ptr<kx::OtherDeviceScreenState> screen;
    std::vector<std::shared_ptr<kx::PlaybackSession>> sessions;
    std::shared_ptr<std::optional<std::optional<QVariant>>> pushed;
};

}  // namespace

TEST_F(OtherDeviceFlowTest, WithoutAQuestionTheEmptyViewLeavesBackOrHome) {
    openScreen();
    EXPECT_FALSE(screen->hasQuestion());
    EXPECT_EQ(screen->emptyTitle(), "Không có phim nào đang chờ phát");
    EXPECT_EQ(screen->backLabel(), "Quay lại");
    // The watch page lies beneath, so leaving returns to it. The result reaches pushed through the
    // background task, which is why the test waits before looking at it.
    screen->leave();
    EXPECT_EQ(router->location(), "/xem");
    ASSERT_TRUE(runUntil([&] { return pushed->has_value(); }));
    EXPECT_FALSE(pushed->value().has_value()) << "leaving gives no result";

    // go() replaces the stack where push() adds to it, so this time leaving has to fall back to
    // the home page.
    router->go("/dang-xem-may-khac");  // nothing to go back to
    screen->leave();
    EXPECT_EQ(router->location(), "/");
}

TEST_F(OtherDeviceFlowTest, AnotherDevicePlayingAgainSwapsTheCardAndTheSecondPressTakesItOver) {
    playElsewhere({{"name", "TV phòng khách"}, {"type", "tv"}, {"platform", "android"}});
    // The screen opens empty and receives its question afterwards, so this order also covers the
    // change from the empty view to the card.
    openScreen();
    askAfterStart();
    ASSERT_TRUE(screen->hasQuestion());
    EXPECT_EQ(screen->pending()->deviceName(), "TV phòng khách");
    EXPECT_EQ(screen->pending()->deviceMeta(), "TV · Android TV · đang xem phim");

    // Meanwhile a laptop starts too: the take-over of the TV meets it.
    playElsewhere({{"name", "MacBook"}, {"type", "desktop"}, {"platform", "macos"}});
    // This press names row-other-1, the TV, but the laptop is row-other-2 and still plays, so the
    // start is refused again. The screen then swaps the card to the laptop, shows the retry text
    // and stays open.
    pressTakeOver();
    EXPECT_EQ(screen->pending()->deviceName(), "MacBook");
    EXPECT_EQ(screen->pending()->errorText(), "Máy kia vừa phát lại. Bấm \"Dừng máy kia và xem ở đây\" lần nữa.");
    EXPECT_FALSE(pushed->has_value());

    // The second press must name the device now on the card. Had the screen kept the first
    // question's device, the ids would read row-other-1 twice.
    pressTakeOver();
    EXPECT_EQ(takeOverRowIds(), (QStringList{"row-other-1", "row-other-2"}));
    ASSERT_TRUE(runUntil([&] { return pushed->has_value(); }));
    ASSERT_TRUE(pushed->value().has_value());
    // The route hands its result over as a QVariant, so the play result has to be unpacked before
    // its alternative can be checked.
    const auto result = pushed->value()->value<kx::PlayStartResult>();
    EXPECT_TRUE(std::holds_alternative<kx::PlayStartOk>(result));
    EXPECT_EQ(router->location(), "/xem");
}

TEST_F(OtherDeviceFlowTest, FailuresShowTheirTextAndClearBusy) {
    playElsewhere({{"name", "TV"}, {"type", "tv"}, {"platform", "tizen"}});
    openScreen();
    askAfterStart();

    // TIMEOUT has a text of its own, so the service's "Hết giờ" must not appear.
    service->script("POST", kxtest::sessionTakeOverPath,
                    devservice::DevReply::error(504, QStringLiteral("TIMEOUT"), QStringLiteral("Hết giờ")), 1);
    pressTakeOver();
    EXPECT_EQ(screen->pending()->errorText(), "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");

    // LOCKED has no text of its own, so the service's message is shown unchanged. It also replaces
    // the text left by the press before.
    service->script("POST", kxtest::sessionTakeOverPath,
                    devservice::DevReply::error(409, QStringLiteral("LOCKED"), QStringLiteral("Tài khoản bị khoá.")), 1);
    pressTakeOver();
    EXPECT_EQ(screen->pending()->errorText(), "Tài khoản bị khoá.");

    // An operation that throws: busy ends and the general text shows.
    kx::OtherDeviceRequest throwing = *scope->container().read(kx::pendingOtherDeviceProvider);
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then stored in the task and surfaces when the task is awaited; without it, the
    // throw would leave the call itself.
    throwing.takeOver = [](OtherDevice) -> QCoro::Task<kx::PlayStartResult> {
        throw std::runtime_error("session already started");
        co_return kx::PlayStartCancelled{};
    };
    question(throwing);
    pressTakeOver(false);
    EXPECT_EQ(screen->pending()->errorText(), "Có lỗi xảy ra, thử lại sau.");
    // After three failures the route is still open, so the user can press again.
    EXPECT_FALSE(pushed->has_value());
}

TEST(OtherDeviceServiceTest, UnknownAndOwnRowsAreRefused) {
    auto service = std::make_unique<devservice::DevService>(
        devservice::DevServiceOptions{devservice::sampleDataDir(), kxtest::testTls().keysDir});
    std::shared_ptr<devservice::DevPlaySettings> play = devservice::addCatalogRoutes(*service);
    ASSERT_NE(service->listen(0), 0);
    auto tokens = kxtest::memoryTokenStore();
    kxtest::storeAccessToken(*tokens, QStringLiteral("access-1"));
    const QString origin = service->origin();
    kx::ApiClient api([origin] { return origin; }, QStringLiteral("device-1"), tokens, QStringLiteral("KORVANTA/test"),
                      kxtest::testTransport());
    // The row is written straight into the service's settings, which fixes its id without a
    // request to start playing.
    play->playingElsewhere.append(QJsonObject{{"id", "row-other-1"}, {"name", "TV"}});
    // Turns a call into one comparable word: the error code when the service refuses, "ok" when it
    // accepts.
    const auto refusal = [&](const QString& rowId) {
        try {
            kx::ApiClient::PostOptions body;
            body.body = QJsonObject{{"deviceRowId", rowId}};
            await(api.post(QStringLiteral("/play/take-over"), body));
        } catch (const kx::ApiException& error) {
            return error.code();
        }
        return QStringLiteral("ok");
    };
    EXPECT_EQ(refusal("row-nobody"), "DEVICE_NOT_FOUND");
    EXPECT_EQ(refusal(play->ownDeviceRowId), "SAME_DEVICE");
    // Neither refusal may stop anyone, so the TV's row is still there. The accepted call below
    // then removes it.
    EXPECT_EQ(play->playingElsewhere.size(), 1);
    EXPECT_EQ(refusal("row-other-1"), "ok");
    EXPECT_TRUE(play->playingElsewhere.isEmpty());
}

namespace {

const QUrl otherDeviceScreenPage(QStringLiteral("qrc:/Korvanta/features/player/OtherDeviceScreen.qml"));

kx::OtherDeviceRequest otherDeviceViewQuestion() {
    kx::OtherDeviceRequest request;
    request.device = otherDeviceOf(QStringLiteral("TV phòng khách"), QStringLiteral("tv"), QStringLiteral("android"));
    request.message = QString();
    // None of the layout tests presses the button, so the operation only has to exist and have the
    // right type.
    request.takeOver = [](OtherDevice) -> QCoro::Task<kx::PlayStartResult> { co_return kx::PlayStartCancelled{}; };
    return request;
}

}  // namespace

TEST(OtherDeviceViewTest, PendingLayoutsByWidthAndDevice) {
    // The two desktop rows sit on either side of the limit: at 840 the panel stands beside the
    // column, at 839 it moves above it. The phone and the TV show neither panel, and the TV's 1920
    // proves that width alone doesn't decide.
    const struct {
        kx::DeviceKind kind;
        QSize size;
        bool sidePanel;     // the side panel beside the column
        bool panelOnTop;    // the side panel above it
        const char* file;
    } cases[] = {
        {kx::DeviceKind::desktop, QSize(840, 720), true, false, "other_device_pending_840.png"},
        {kx::DeviceKind::desktop, QSize(839, 720), false, true, "other_device_pending_839.png"},
        {kx::DeviceKind::phone, QSize(600, 900), false, false, "other_device_pending_phone_600.png"},
        {kx::DeviceKind::tv, QSize(1920, 1080), false, false, "other_device_pending_tv.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The router is declared before the scope that points to it, so it is destroyed after it.
        // Each case builds its own set, so no state passes from one layout to the next.
        kx::Router router(otherDeviceRouterConfig());
        kxtest::DeviceScope device(c.kind, false, {kx::routerProvider.overrideWithValue(&router)});
        // The question is set before the page loads, so the page comes up with the card and not
        // with the empty view.
        device.container().notifier(kx::pendingOtherDeviceProvider).set(otherDeviceViewQuestion());
        kxtest::QmlViewFixture fixture(c.size);
        ASSERT_TRUE(fixture.load(otherDeviceScreenPage)) << fixture.errors().toStdString();
        fixture.settle();
        ASSERT_NE(fixture.find("other-device-view"), nullptr);
        // Both panels are in the item tree in every layout and only their visibility changes, so
        // find() is expected to return an item even for a hidden one.
        EXPECT_EQ(fixture.find("other-device-side-panel")->isVisible(), c.sidePanel);
        EXPECT_EQ(fixture.find("other-device-side-panel-top")->isVisible(), c.panelOnTop);
        EXPECT_TRUE(fixture.find("other-device-card")->isVisible());
        EXPECT_FALSE(fixture.find("other-device-error")->isVisible());
        QQuickItem* primary = fixture.find("other-device-take-over");
        EXPECT_EQ(primary->property("label").toString(), "Dừng máy kia và xem ở đây");
        // A remote control has no pointer, so on a TV the main button must hold the focus as soon
        // as the page opens.
        if (c.kind == kx::DeviceKind::tv)
            EXPECT_TRUE(primary->hasActiveFocus());
        fixture.grab(QString::fromLatin1(c.file));
    }
}

TEST(OtherDeviceViewTest, StoppedModeAndTheEmptyScreen) {
    kx::Router router(otherDeviceRouterConfig());
    kxtest::DeviceScope device(kx::DeviceKind::desktop, false, {kx::routerProvider.overrideWithValue(&router)});
    {
        // No question was set in this scope, so the same page shows its empty view. The block ends
        // this fixture before the second one is created.
        kxtest::QmlViewFixture fixture(QSize(1280, 800));
        ASSERT_TRUE(fixture.load(otherDeviceScreenPage)) << fixture.errors().toStdString();
        fixture.settle();
        EXPECT_TRUE(fixture.find("other-device-empty")->isVisible());
        fixture.grab("other_device_empty.png");
    }
    // The watch screen's own use: this device was stopped.
    kx::OtherDeviceViewState stopped;
    kx::OtherDeviceViewState::Content content;
    content.mode = kx::OtherDeviceMode::stopped;
    // With an error text set, the error item has to be visible, the reverse of the pending
    // layouts, where none is set and it stays hidden.
    content.errorText = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
    stopped.show(content, [] {}, [] {});
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    // The view can be shown without the screen or a stored question: a small host page found next
    // to this source file gets the state through deviceView.
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "OtherDeviceViewHost.qml"),
                             {{"deviceView", QVariant::fromValue(&stopped)}}))
        << fixture.errors().toStdString();
    fixture.settle();
    EXPECT_FALSE(fixture.find("other-device-card")->isVisible());
    EXPECT_FALSE(fixture.find("other-device-note")->isVisible());
    EXPECT_TRUE(fixture.find("other-device-error")->isVisible());
    EXPECT_EQ(fixture.find("other-device-take-over")->property("label").toString(), "Xem tiếp ở đây");
    EXPECT_EQ(fixture.find("other-device-leave")->property("label").toString(), "Quay lại");
    fixture.grab("other_device_stopped.png");
}
