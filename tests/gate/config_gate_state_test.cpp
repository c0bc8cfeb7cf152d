// The gate's own state over a real configuration holder: what it shows, and which of
// the app-wide services it starts as the configuration and the session allow.
#include "gate_fixture.h"

#include "app/config_gate_state.h"
#include "core/first_page_shown.h"
#include "features/notifications/background_poll_bootstrap.h"
#include "features/notifications/system_notify_bootstrap.h"
#include "features/downloads/downloads_bootstrap.h"
#include "app/startup_overrides.h"
#include "core/realtime/pusher_endpoint.h"
#include "core/realtime/realtime_controller.h"
#include "core/realtime/unread_notifications.h"
#include "devservice/realtime_hub.h"
#include "fake_tv_scheduler.h"
#include "services/session/session_controller.h"

#include <gtest/gtest.h>

namespace {

using devservice::DevReply;
using gatetest::kDeadOrigin;
using kx::ConfigGateState;
using kxtest::runUntil;

// How many of each service were made since it was taken.
struct Started {
    int backgroundPoll = kx::BackgroundPollBootstrap::created();
    int systemNotify = kx::SystemNotifyBootstrap::created();
    int downloads = kx::DownloadsBootstrap::created();
    int realtime = kx::RealtimeController::created();

    int backgroundPollSince() const { return kx::BackgroundPollBootstrap::created() - backgroundPoll; }
    int systemNotifySince() const { return kx::SystemNotifyBootstrap::created() - systemNotify; }
    int downloadsSince() const { return kx::DownloadsBootstrap::created() - downloads; }
    int realtimeSince() const { return kx::RealtimeController::created() - realtime; }
};

class ConfigGateStateTest : public gatetest::GateTest {
protected:
    bool waitFor(ConfigGateState& gate, ConfigGateState::Phase wanted) {
        return runUntil([&] { return gate.phase() == wanted; }, 30000);
    }
    void signIn() { routertest::setSession(*container, routertest::signedInUser()); }
    void signOut() { routertest::setSession(*container, kx::SignedOut{}); }
};

TEST_F(ConfigGateStateTest, SigningInWhileTheConfigurationLoadsStartsRealtimeOnceItArrives) {
    devservice::DevService& service = startService();
    DevReply slow = DevReply::raw(200, "application/json",
                                  servedText(service.origin() + "/api/v1/config").toUtf8());
    slow.delayMs = 400;
    service.script("GET", "/api/v1/config", slow);
    startProviders({service.origin(), {}, {}});
    const Started started;

    ConfigGateState gate(*container);
    EXPECT_EQ(gate.phase(), ConfigGateState::Splash);
    // The notification bootstraps start with the gate; nothing else before a configuration.
    EXPECT_EQ(started.backgroundPollSince(), 1);
    EXPECT_EQ(started.systemNotifySince(), 1);
    signIn();
    kxtest::runFor(50);
    EXPECT_EQ(gate.phase(), ConfigGateState::Splash);
    EXPECT_EQ(started.downloadsSince(), 0);
    EXPECT_EQ(started.realtimeSince(), 0);

    ASSERT_TRUE(waitFor(gate, ConfigGateState::Data));
    EXPECT_EQ(started.downloadsSince(), 1);
    EXPECT_EQ(started.realtimeSince(), 1);

    // Signing out leaves the controller running; signing in again reuses it.
    signOut();
    kxtest::runFor(20);
    EXPECT_TRUE(container->exists(kx::realtimeControllerProvider));
    signIn();
    kxtest::runFor(20);
    EXPECT_EQ(started.realtimeSince(), 1);
    EXPECT_EQ(started.downloadsSince(), 1);
    EXPECT_EQ(started.backgroundPollSince(), 1);
    EXPECT_EQ(started.systemNotifySince(), 1);
}

TEST_F(ConfigGateStateTest, SigningInAfterACachedConfigurationLoadedStartsRealtime) {
    cacheValidConfiguration(kDeadOrigin);
    startProviders({kDeadOrigin, {}, {}});
    const Started started;

    ConfigGateState gate(*container);
    ASSERT_TRUE(waitFor(gate, ConfigGateState::Data));
    EXPECT_EQ(started.downloadsSince(), 1);
    EXPECT_EQ(started.realtimeSince(), 0);  // nobody signed in

    signIn();
    ASSERT_TRUE(runUntil([&] { return started.realtimeSince() == 1; }));
    // The background refresh fails to connect; the pages stay.
    kxtest::runFor(300);
    EXPECT_EQ(gate.phase(), ConfigGateState::Data);
}

// After a sign-out nobody listens to the user's client and poller any more; the gate reads
// the controller once so that both are disposed, and the unread count is loading again.
TEST_F(ConfigGateStateTest, SigningOutDisposesTheUsersClientAndPoller) {
    devservice::DevService& service = startService();
    cacheValidConfiguration(kDeadOrigin);
    auto tokens = kxtest::memoryTokenStore();
    kxtest::storeAccessToken(*tokens, QStringLiteral("sample-access-token"));
    const QString origin = service.origin();
    auto api = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                               QStringLiteral("KORVANTA/test"), kxtest::testTransport());
    auto scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    startProviders(
        {kDeadOrigin, {}, {}}, kx::DeviceKind::desktop, kx::SignedIn{.user = {.id = QStringLiteral("u-1001")}},
        {kx::realtimeUserIdProvider.overrideWith(
             [](kx::Ref& ref) { return kx::realtimeUserIdOf(ref.watch(kx::sessionControllerProvider)); }),
         kx::pusherSettingsProvider.overrideWithValue(kx::PusherSettings{
             QStringLiteral("korvanta-dev-key"), QStringLiteral("dev"), QStringLiteral("private-user-"),
             QStringLiteral("/api/v1/pusher/auth")}),
         kx::realtimeEndpointProvider.overrideWithValue(
             kx::RealtimeEndpoint{QString(), QStringLiteral("wss://127.0.0.1:%1").arg(service.port())}),
         kx::pusherConnectorProvider.overrideWithValue(
             kx::websocketConnector(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca))),
         kx::apiClientProvider.overrideWithValue(api), kx::appDatabaseProvider.overrideWithValue(database),
         kx::realtimeSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
         kx::appLifecycleProvider.overrideWithValue(std::make_shared<kx::AppLifecycle>())});
    kx::ProviderSubscription bell = container->listen(kx::unreadNotificationsProvider, [](const auto&) {});

    ConfigGateState gate(*container);
    ASSERT_TRUE(waitFor(gate, ConfigGateState::Data));
    const QString pollPath = QStringLiteral("/api/v1/notifications/poll");
    ASSERT_TRUE(runUntil([&] { return service.requestsTo(pollPath).size() == 1; }));
    const std::shared_ptr<kx::RealtimeController> before = container->read(kx::realtimeControllerProvider);
    ASSERT_NE(before->client(), nullptr);
    ASSERT_TRUE(runUntil([&] { return before->client()->state() == kx::PusherConnectionState::subscribed; }));
    EXPECT_EQ(service.realtime().openSockets(), 1);
    ASSERT_NE(before->poller(), nullptr);
    ASSERT_TRUE(runUntil([&] { return container->read(kx::unreadNotificationsProvider).hasValue(); }));
    EXPECT_FALSE(container->read(kx::unreadNotificationsProvider).isLoading());

    bell.reset();  // the home screen is gone too: nothing else pulls the poller
    signOut();
    kxtest::runFor(50);
    EXPECT_TRUE(before->client()->disposed());
    EXPECT_TRUE(before->poller()->disposed());
    EXPECT_TRUE(runUntil([&] { return service.realtime().openSockets() == 0; }));
    const std::shared_ptr<kx::RealtimeController> after = container->read(kx::realtimeControllerProvider);
    EXPECT_EQ(after->client(), nullptr);
    EXPECT_EQ(after->poller(), nullptr);
    EXPECT_TRUE(container->read(kx::unreadNotificationsProvider).isLoading());
    scheduler->advance(std::chrono::minutes(5));
    kxtest::runFor(100);
    EXPECT_EQ(service.requestsTo(pollPath).size(), 1);
}

// Without a configuration only the notification bootstraps run, signed in or not; the
// detail explains every failed attempt, or that there was nothing to try.
TEST_F(ConfigGateStateTest, WithoutAConfigurationOnlyTheNotificationBootstrapsRun) {
    struct Case {
        const char* name;
        kx::ConfigSourceLists sources;
        QStringList detailLines;
    };
    const QString unreachable =
        QStringLiteral("127.0.0.1/api/v1/config: HttpFailure (connectionError)");
    const std::vector<Case> cases{
        {"nothing to try", {}, {QStringLiteral("Không có địa chỉ nào để thử.")}},
        {"nobody answers", {kDeadOrigin, {kDeadOrigin + "/v2"}, {}}, {unreachable, QStringLiteral("127.0.0.1/v2/api/v1/config: HttpFailure (connectionError)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startProviders(c.sources, kx::DeviceKind::desktop, routertest::signedInUser());
        const Started started;
        ConfigGateState gate(*container);
        ASSERT_TRUE(waitFor(gate, ConfigGateState::Error));
        const QStringList lines = gate.errorDetail().split('\n');
        ASSERT_EQ(lines.size(), c.detailLines.size()) << gate.errorDetail().toStdString();
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(c.detailLines[i])) << lines[i].toStdString();
        EXPECT_EQ(started.backgroundPollSince(), 1);
        EXPECT_EQ(started.systemNotifySince(), 1);
        EXPECT_EQ(started.downloadsSince(), 0);
        EXPECT_EQ(started.realtimeSince(), 0);
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
    }
}

// In the app's window the realtime connection and the downloads engine wait for the first
// page on screen; the notification bootstraps do not. A gate gone by then starts nothing.
TEST_F(ConfigGateStateTest, RealtimeAndDownloadsWaitForTheFirstPage) {
    cacheValidConfiguration(kDeadOrigin);
    const std::shared_ptr<kx::Completion> firstPageShown = kx::Completion::make();
    startProviders({kDeadOrigin, {}, {}}, kx::DeviceKind::desktop, routertest::signedInUser(),
                   {kx::firstPageShownProvider.overrideWithValue(firstPageShown)});
    const Started started;

    auto gone = std::make_unique<ConfigGateState>(*container);
    ConfigGateState gate(*container);
    ASSERT_TRUE(waitFor(gate, ConfigGateState::Data));
    gone.reset();
    kxtest::runFor(50);
    EXPECT_EQ(started.backgroundPollSince(), 1);
    EXPECT_EQ(started.systemNotifySince(), 1);
    EXPECT_EQ(started.downloadsSince(), 0);
    EXPECT_EQ(started.realtimeSince(), 0);

    firstPageShown->complete();
    ASSERT_TRUE(runUntil([&] { return started.realtimeSince() == 1; }));
    EXPECT_EQ(started.downloadsSince(), 1);
    EXPECT_EQ(gate.phase(), ConfigGateState::Data);
}

}  // namespace
