// The realtime providers and controller in a container over the stand-in service (its
// websocket over TLS, its signature and poll routes), on a clock the test moves and a
// lifecycle the test reports: what is made for which settings and user, what an event
// does, and what each lifecycle change does per kind of device.
#include "../account_data/account_service_fixture.h"
#include "core/realtime/play_taken_over.h"
#include "core/realtime/pusher_endpoint.h"
#include "core/realtime/realtime_controller.h"
#include "core/realtime/unread_notifications.h"
#include "data/db/app_database.h"
#include "devservice/realtime_hub.h"
#include "fake_tv_scheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using kx::AppLifecycleState;
using kx::PusherConnectionState;
using kxtest::runFor;
using kxtest::runUntil;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A value the test sets, standing for the start-up's bindings.
template <typename T>
class HeldValue : public kx::Notifier<T> {
public:
    T build(kx::Ref&) override { return T(); }
};
const kx::NotifierProvider<HeldValue<std::optional<QString>>> heldRealtimeUser("heldRealtimeUser");
// Each setting counts up, so the settings provider is rebuilt even for equal settings.
using HeldSettings = std::pair<int, std::optional<kx::PusherSettings>>;
const kx::NotifierProvider<HeldValue<HeldSettings>> heldRealtimeSettings("heldRealtimeSettings");

const QString kUser = QStringLiteral("u-1001");

class RealtimeWiringTest : public kxtest::AccountServiceTest {
protected:
    void start(kx::DeviceKind kind = kx::DeviceKind::desktop) {
        database = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        const QString origin = QStringLiteral("wss://127.0.0.1:%1").arg(service->port());
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::realtimeUserIdProvider.overrideWith([](kx::Ref& ref) { return ref.watch(heldRealtimeUser); }),
            kx::pusherSettingsProvider.overrideWith([](kx::Ref& ref) { return ref.watch(heldRealtimeSettings).second; }),
            kx::realtimeEndpointProvider.overrideWithValue(kx::RealtimeEndpoint{QString(), origin}),
            kx::pusherConnectorProvider.overrideWithValue(
                kx::websocketConnector(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca))),
            kx::apiClientProvider.overrideWithValue(client),
            kx::appDatabaseProvider.overrideWithValue(database),
            kx::realtimeSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
            kx::appLifecycleProvider.overrideWithValue(lifecycle),
            kx::deviceKindProvider.overrideWithValue(kind),
        });
    }
    void setUser(std::optional<QString> user) { container->notifier(heldRealtimeUser).setState(std::move(user)); }
    void setRealtime(bool on) {
        auto& held = container->notifier(heldRealtimeSettings);
        held.setState({held.state().first + 1, on ? std::optional<kx::PusherSettings>(settings) : std::nullopt});
    }
    // Watches the controller as the configuration gate does.
    void watchController() { watching = container->listen(kx::realtimeControllerProvider, [](const auto&) {}); }
    std::shared_ptr<kx::RealtimeController> controller() { return container->read(kx::realtimeControllerProvider); }

    int polls() const { return int(sentTo(QStringLiteral("/notifications/poll")).size()); }
    bool subscribed() {
        return runUntil([&] {
            auto pusher = controller()->client();
            return pusher && pusher->state() == PusherConnectionState::subscribed;
        });
    }
    // A signed-in user with realtime on, subscribed and past the first poll.
    void signedInAndSubscribed(kx::DeviceKind kind = kx::DeviceKind::desktop) {
        start(kind);
        setRealtime(true);
        setUser(kUser);
        watchController();
        ASSERT_TRUE(subscribed());
        ASSERT_TRUE(runUntil([&] { return polls() == 1 && !controller()->poller()->polling(); }));
    }
    // What the stand-in's POST "/__realtime/event" answers: how many sockets got the event.
    int pushEvent(const QString& event, const QJsonObject& data) {
        kx::http::RequestOptions request = client->raw().prepare("POST", service->origin() + "/__realtime/event");
        request.body = QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("data"), data}};
        const kx::http::HttpResponse response = kxtest::await(client->raw().fetch(std::move(request)));
        return std::get<QJsonValue>(response.data).toObject().value(QLatin1String("sent")).toInt();
    }

    const kx::PusherSettings settings{QStringLiteral("korvanta-dev-key"), QStringLiteral("dev"),
                                      QStringLiteral("private-user-"), QStringLiteral("/api/v1/pusher/auth")};
    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> database;
    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    std::shared_ptr<kx::AppLifecycle> lifecycle = std::make_shared<kx::AppLifecycle>();
    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderSubscription watching;
};

TEST_F(RealtimeWiringTest, WithRealtimeOffThePollerRunsWithoutASocket) {
    start();
    setRealtime(false);
    setUser(kUser);
    watchController();
    EXPECT_EQ(controller()->client(), nullptr);
    ASSERT_NE(controller()->poller(), nullptr);
    EXPECT_TRUE(runUntil([&] { return polls() == 1; }));
    runFor(100);
    EXPECT_EQ(service->realtime().openSockets(), 0);
}

TEST_F(RealtimeWiringTest, SignedOutThereIsNeitherAClientNorAPoller) {
    start();
    setRealtime(true);
    watchController();
    EXPECT_EQ(controller()->client(), nullptr);
    EXPECT_EQ(controller()->poller(), nullptr);
    const kx::AsyncValue<int> unread = container->read(kx::unreadNotificationsProvider);
    EXPECT_TRUE(unread.isLoading());
    EXPECT_FALSE(unread.hasValue());
}

// A header that first reads the count after the first poll (the home after sign-in)
// starts from the count the service reported, not from nothing until it changes.
TEST_F(RealtimeWiringTest, AReaderAfterTheFirstPollGetsTheServicesUnreadCount) {
    start();
    setRealtime(false);
    setUser(kUser);
    watchController();
    ASSERT_TRUE(runUntil([&] { return polls() == 1 && !controller()->poller()->polling(); }));
    const kx::AsyncValue<int> unread = container->read(kx::unreadNotificationsProvider);
    ASSERT_TRUE(unread.hasValue());
    EXPECT_EQ(unread.value(), 4);
}

// End to end over TLS: an event pushed by the service makes one poll, and the next
// periodic poll comes a minute after that one.
TEST_F(RealtimeWiringTest, AnEventPolledAtOnceMovesThePeriodicPollAMinuteOn) {
    signedInAndSubscribed();
    EXPECT_EQ(controller()->client()->channelName(), QStringLiteral("private-user-u-1001"));
    scheduler->advance(seconds(20));
    ASSERT_EQ(pushEvent(QStringLiteral("movie-updated"), {{QStringLiteral("movieId"), QStringLiteral("m101")}}), 1);
    ASSERT_TRUE(runUntil([&] { return polls() == 2 && !controller()->poller()->polling(); }));
    runFor(100);
    EXPECT_EQ(polls(), 2);
    scheduler->advance(seconds(59));
    runFor(50);
    EXPECT_EQ(polls(), 2);
    scheduler->advance(seconds(1));
    EXPECT_TRUE(runUntil([&] { return polls() == 3; }));
}

TEST_F(RealtimeWiringTest, LifecycleChangesPerKindOfDevice) {
    struct Case {
        const char* name;
        kx::DeviceKind kind;
        AppLifecycleState state;
        bool keepsRunning;
    };
    const std::vector<Case> cases{
        {"tv hidden", kx::DeviceKind::tv, AppLifecycleState::hidden, false},
        {"tv paused", kx::DeviceKind::tv, AppLifecycleState::paused, false},
        {"tv inactive", kx::DeviceKind::tv, AppLifecycleState::inactive, true},
        {"desktop hidden", kx::DeviceKind::desktop, AppLifecycleState::hidden, true},
        {"desktop detached", kx::DeviceKind::desktop, AppLifecycleState::detached, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearLog();
        signedInAndSubscribed(c.kind);
        const std::shared_ptr<kx::RealtimeController> realtime = controller();
        lifecycle->report(c.state);
        runFor(100);
        EXPECT_EQ(realtime->client()->running(), c.keepsRunning);
        EXPECT_EQ(realtime->poller()->running(), c.keepsRunning);
        if (!c.keepsRunning) {
            EXPECT_EQ(realtime->client()->state(), PusherConnectionState::disconnected);
            EXPECT_TRUE(runUntil([&] { return service->realtime().openSockets() == 0; }));
            // Back in front: both start again, with a poll at once.
            lifecycle->report(AppLifecycleState::resumed);
            EXPECT_TRUE(runUntil([&] { return polls() == 2; }));
            EXPECT_TRUE(subscribed());
        }
        watching.reset();
        container.reset();
        runFor(50);
    }
}

TEST_F(RealtimeWiringTest, EqualSettingsKeepTheSocketAndANewUserGetsANewOne) {
    signedInAndSubscribed();
    const std::shared_ptr<kx::PusherClient> first = controller()->client();
    const int controllers = kx::RealtimeController::created();
    setRealtime(true);  // the same settings again, as a configuration refresh gives them
    runFor(100);
    EXPECT_EQ(controller()->client(), first);
    EXPECT_EQ(kx::RealtimeController::created(), controllers);

    setUser(QStringLiteral("u-2"));
    runFor(50);
    EXPECT_TRUE(first->disposed());
    EXPECT_NE(controller()->client(), first);
}

// Another client (here: another user) rebuilds the take-over stream, which keeps the
// last event marked loading; a reader that acts only on values not loading sees it once.
TEST_F(RealtimeWiringTest, ARebuiltTakeOverStreamHoldsTheLastEventAsLoading) {
    signedInAndSubscribed();
    std::vector<kx::AsyncValue<kx::PlayTakenOverEvent>> seen;
    kx::ProviderSubscription takeOvers = container->listen(
        kx::playTakenOverProvider, [&](const kx::AsyncValue<kx::PlayTakenOverEvent>& value) { seen.push_back(value); });
    ASSERT_EQ(pushEvent(QStringLiteral("play-taken-over"), {{QStringLiteral("stoppedDeviceRowId"), QStringLiteral("row-1")}}), 1);
    ASSERT_TRUE(runUntil([&] { return seen.size() == 1; }));
    EXPECT_FALSE(seen[0].isLoading());
    EXPECT_EQ(seen[0].value().stoppedDeviceRowId, QStringLiteral("row-1"));

    setUser(QStringLiteral("u-2"));
    runFor(50);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].isLoading());
}

}  // namespace
