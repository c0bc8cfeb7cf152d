// The realtime client against a websocket server the test scripts, on a clock the test
// moves: the handshake, signature and subscription, the back-off, the activity pings,
// the service's errors and refusals, late arrivals after a stop, and the events.
#include "scripted_socket_server.h"

#include "../account_data/account_service_fixture.h"
#include "core/network/api_exception.h"
#include "core/realtime/pusher_client.h"
#include "devservice/realtime_hub.h"
#include "fake_tv_scheduler.h"
#include "platform/async/completion.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using kx::PusherConnectionState;
using kxtest::runFor;
using kxtest::runUntil;
using std::chrono::milliseconds;
using std::chrono::seconds;

QCoro::Task<QString> signAfter(std::shared_ptr<kx::Completion> gate, QString signature) {
    co_await *gate;
    co_return signature;
}

QCoro::Task<QString> refuseWith(QString code) {
    throw kx::ApiException(code, QStringLiteral("refused"), 403);
    co_return QString();
}

class PusherClientTest : public ::testing::Test {
protected:
    // A client of user u-1 whose socket goes to `endpoint` (the scripted server unless a
    // test changes it), signed by `authorizer`.
    kx::PusherClient& makeClient() {
        kx::PusherClientOptions options;
        options.scheduler = scheduler;
        options.endpoint = [this] { return std::optional<QUrl>(endpoint); };
        options.connector = kx::websocketConnector(kx::http::TlsTrust::platform());
        client = std::make_unique<kx::PusherClient>(
            [this](QString socketId, QString channel) {
                signed_.append({socketId, channel});
                return authorizer(socketId, channel);
            },
            settings, QStringLiteral("u-1"), std::move(options));
        return *client;
    }

    // Starts a client, takes the connection and answers the handshake.
    int connectAndHandshake(const QJsonValue& activityTimeout = 120) {
        const int index = server.connections();
        if (!client)
            makeClient();
        client->start();
        EXPECT_TRUE(server.waitForConnections(index + 1));
        server.handshake(index, activityTimeout);
        return index;
    }

    // Subscribes through the handshake and the service's confirmation.
    int subscribe(const QJsonValue& activityTimeout = 120) {
        const int index = connectAndHandshake(activityTimeout);
        EXPECT_TRUE(server.waitForFrames(index, 1));
        server.event(index, QStringLiteral("pusher_internal:subscription_succeeded"), QStringLiteral("{}"));
        EXPECT_TRUE(runUntil([&] { return client->state() == PusherConnectionState::subscribed; }));
        return index;
    }

    // The events sent on a socket, in order.
    QStringList eventsOn(int index) const {
        QStringList names;
        for (const QJsonObject& frame : server.frames(index))
            names.append(frame.value(QLatin1String("event")).toString());
        return names;
    }

    // Moves the clock to the next timer and runs it.
    void fireNext() { scheduler->advance(scheduler->nextDelay().value_or(milliseconds(0))); }
    // Waits until a retry waits on the clock.
    bool retryWaiting() {
        return runUntil([&] { return client->state() == PusherConnectionState::disconnected && scheduler->pending() > 0; },
                        5000);
    }

    std::shared_ptr<kxtest::FakeTvScheduler> scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    kxtest::ScriptedSocketServer server;
    QUrl endpoint = server.url();
    kx::PusherSettings settings{QStringLiteral("key-1"), QStringLiteral("mt1"), QStringLiteral("private-user-"),
                                QStringLiteral("/api/v1/pusher/auth")};
    kx::PusherAuthorizer authorizer = [](QString socketId, QString) {
        return signAfter(kx::Completion::completed(), QStringLiteral("key-1:sig-") + socketId);
    };
    QList<std::pair<QString, QString>> signed_;
    std::unique_ptr<kx::PusherClient> client;
};

// Against the stand-in service's signature route: the handshake's socket id and the
// user's channel are posted, the signature goes into the subscribe frame, and the
// confirmation makes the client subscribed. An answer without "auth" is a retry.
class PusherClientServiceTest : public kxtest::AccountServiceTest {};

TEST_F(PusherClientServiceTest, SubscribesWithTheServicesSignatureAndRetriesABadAnswer) {
    auto scheduler = std::make_shared<kxtest::FakeTvScheduler>();
    kxtest::ScriptedSocketServer server;
    const kx::PusherSettings settings{QStringLiteral("korvanta-dev-key"), QStringLiteral("dev"),
                                      QStringLiteral("private-user-"), QStringLiteral("/api/v1/pusher/auth")};
    kx::PusherClientOptions options;
    options.scheduler = scheduler;
    options.endpoint = [url = server.url()] { return std::optional<QUrl>(url); };
    kx::PusherClient pusher(kx::apiPusherAuthorizer(client, settings), settings, QStringLiteral("u-1001"),
                            std::move(options));
    pusher.start();
    ASSERT_TRUE(server.waitForConnections(1));
    EXPECT_EQ(pusher.state(), PusherConnectionState::connecting);
    server.handshake(0, 120, QStringLiteral("123.456"));
    ASSERT_TRUE(server.waitForFrames(0, 1));

    const devservice::DevRequest posted = lastTo(QStringLiteral("/pusher/auth"));
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.jsonBody(), (QJsonObject{{QStringLiteral("socket_id"), QStringLiteral("123.456")},
                                              {QStringLiteral("channel_name"), QStringLiteral("private-user-u-1001")}}));
    const QJsonObject subscribe = server.frames(0).first();
    EXPECT_EQ(subscribe.value(QLatin1String("event")).toString(), QStringLiteral("pusher:subscribe"));
    const QJsonObject data = subscribe.value(QLatin1String("data")).toObject();
    EXPECT_EQ(data.value(QLatin1String("channel")).toString(), QStringLiteral("private-user-u-1001"));
    EXPECT_EQ(data.value(QLatin1String("auth")).toString(), service->realtime().sign("123.456", "private-user-u-1001"));
    EXPECT_EQ(pusher.state(), PusherConnectionState::connected);

    server.event(0, QStringLiteral("pusher_internal:subscription_succeeded"), QStringLiteral("{}"));
    ASSERT_TRUE(runUntil([&] { return pusher.state() == PusherConnectionState::subscribed; }));

    // The next connection's signature answer has no "auth".
    service->script("POST", QStringLiteral("/api/v1/pusher/auth"), devservice::DevReply::json(QJsonObject()), 1);
    server.socket(0).close();
    ASSERT_TRUE(runUntil([&] { return pusher.state() == PusherConnectionState::disconnected; }));
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(1)));
    scheduler->advance(seconds(1));
    ASSERT_TRUE(server.waitForConnections(2));
    server.handshake(1);
    ASSERT_TRUE(runUntil([&] { return sentTo(QStringLiteral("/pusher/auth")).size() == 2; }));
    ASSERT_TRUE(runUntil([&] { return pusher.state() == PusherConnectionState::disconnected; }));
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(2)));
    EXPECT_TRUE(server.frames(1).isEmpty());
}

TEST(PusherAuthPath, DropsTheClientsOwnPrefixOnly) {
    EXPECT_EQ(kx::pusherAuthPathForClient(QStringLiteral("/api/v1/pusher/auth")), QStringLiteral("/pusher/auth"));
    EXPECT_EQ(kx::pusherAuthPathForClient(QStringLiteral("/pusher/auth")), QStringLiteral("/pusher/auth"));
}

TEST_F(PusherClientTest, RefusedOpeningsBackOffAndASubscriptionStartsTheSequenceAgain) {
    endpoint = kxtest::refusedSocketUrl();
    makeClient().start();
    std::vector<qint64> waits;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(retryWaiting()) << "opening " << i;
        waits.push_back(scheduler->nextDelay()->count());
        if (i < 5)
            fireNext();
    }
    EXPECT_EQ(waits, (std::vector<qint64>{1000, 2000, 4000, 8000, 16000, 30000}));

    endpoint = server.url();
    fireNext();
    ASSERT_TRUE(server.waitForConnections(1));
    server.handshake(0);
    ASSERT_TRUE(server.waitForFrames(0, 1));
    server.event(0, QStringLiteral("pusher_internal:subscription_succeeded"));
    ASSERT_TRUE(runUntil([&] { return client->state() == PusherConnectionState::subscribed; }));
    server.socket(0).close();
    ASSERT_TRUE(retryWaiting());
    EXPECT_EQ(scheduler->nextDelay(), milliseconds(seconds(1)));
}

// Any frame counts as activity; after a whole time-out of silence a ping goes out, and
// no answer within 30 s means a new connection, which keeps the handshake's time-out.
TEST_F(PusherClientTest, PingsAfterTheHandshakesTimeOutOfSilenceAndReconnectsWithoutAPong) {
    const int first = subscribe(30);
    EXPECT_EQ(client->activityTimeout(), seconds(30));
    scheduler->advance(seconds(20));
    server.event(first, QStringLiteral("some-other-event"));
    ASSERT_TRUE(runUntil([&] { return scheduler->nextDelay() == milliseconds(seconds(30)); }));
    scheduler->advance(seconds(29));
    runFor(50);
    EXPECT_EQ(eventsOn(first), QStringList{QStringLiteral("pusher:subscribe")});
    scheduler->advance(seconds(1));
    ASSERT_TRUE(server.waitForFrames(first, 2));
    EXPECT_EQ(server.frames(first).at(1), (QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:ping")},
                                                       {QStringLiteral("data"), QJsonObject()}}));

    // No answer to the ping: lost after 30 s, a new socket after the back-off.
    scheduler->advance(seconds(30));
    ASSERT_TRUE(retryWaiting());
    EXPECT_TRUE(runUntil([&] { return server.closed(first); }));
    fireNext();
    ASSERT_TRUE(server.waitForConnections(2));
    server.handshake(1, QJsonValue());  // no time-out this time
    ASSERT_TRUE(server.waitForFrames(1, 1));
    scheduler->advance(seconds(30));
    ASSERT_TRUE(server.waitForFrames(1, 2));
    EXPECT_EQ(eventsOn(1), (QStringList{QStringLiteral("pusher:subscribe"), QStringLiteral("pusher:ping")}));

    // A pong cancels the wait: the connection stays.
    server.event(1, QStringLiteral("pusher:pong"));
    runFor(50);
    scheduler->advance(seconds(29));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_NE(client->state(), PusherConnectionState::disconnected);
}

TEST_F(PusherClientTest, ATimeOutBelowOneWholeSecondOrNotANumberKeepsTheDefault) {
    for (const QJsonValue& timeout : {QJsonValue(0), QJsonValue(-1), QJsonValue(QStringLiteral("x")), QJsonValue(0.4)}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{timeout}).toJson().toStdString());
        client.reset();
        const int index = connectAndHandshake(timeout);
        ASSERT_TRUE(server.waitForFrames(index, 1));
        EXPECT_EQ(client->activityTimeout(), seconds(120));
        scheduler->advance(seconds(119));
        runFor(30);
        EXPECT_EQ(server.frames(index).size(), 1);
        scheduler->advance(seconds(1));
        EXPECT_TRUE(server.waitForFrames(index, 2));
    }
}

TEST_F(PusherClientTest, AnswersThePingOfTheServiceWithAnEmptyPong) {
    const int index = subscribe();
    server.event(index, QStringLiteral("pusher:ping"), QStringLiteral("{}"));
    ASSERT_TRUE(server.waitForFrames(index, 2));
    EXPECT_EQ(server.frames(index).at(1), (QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:pong")},
                                                       {QStringLiteral("data"), QJsonObject()}}));
}

TEST_F(PusherClientTest, ProtocolErrorsFailForGoodReconnectAtOnceOrBackOff) {
    struct Case {
        const char* name;
        QJsonValue data;
        PusherConnectionState state;
        std::optional<milliseconds> retryIn;
    };
    const std::vector<Case> cases{
        {"4001", QJsonObject{{QStringLiteral("code"), 4001}}, PusherConnectionState::failed, std::nullopt},
        {"4100 as text", QStringLiteral("{\"code\":4100}"), PusherConnectionState::disconnected, milliseconds(0)},
        {"4200", QJsonObject{{QStringLiteral("code"), 4200}}, PusherConnectionState::disconnected, seconds(1)},
        {"no code", QJsonObject{{QStringLiteral("message"), QStringLiteral("x")}}, PusherConnectionState::disconnected,
         seconds(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.reset();
        const int index = subscribe();
        scheduler->advance(seconds(1));  // nothing but the activity timer waits
        server.event(index, QStringLiteral("pusher:error"), c.data);
        ASSERT_TRUE(runUntil([&] { return client->state() == c.state; }));
        EXPECT_EQ(scheduler->nextDelay(), c.retryIn);
        EXPECT_TRUE(runUntil([&] { return server.closed(index); }));
    }
}

// The service refusing the channel ends the client until the owner starts it again.
TEST_F(PusherClientTest, ARefusedChannelFailsUntilStartedAgain) {
    for (const QString code : {QStringLiteral("FORBIDDEN"), QStringLiteral("PUSH_DISABLED")}) {
        SCOPED_TRACE(code.toStdString());
        client.reset();
        authorizer = [code](QString, QString) { return refuseWith(code); };
        const int index = connectAndHandshake();
        ASSERT_TRUE(runUntil([&] { return client->state() == PusherConnectionState::failed; }));
        EXPECT_EQ(scheduler->pending(), 0);
        EXPECT_TRUE(runUntil([&] { return server.closed(index); }));
        EXPECT_FALSE(client->running());

        client->start();
        EXPECT_TRUE(server.waitForConnections(index + 2));
        EXPECT_EQ(client->state(), PusherConnectionState::connecting);
    }
}

TEST_F(PusherClientTest, WhatArrivesAfterAStopIsDropped) {
    // A signature that arrives after the stop: no subscribe frame.
    const auto gate = kx::Completion::make();
    authorizer = [gate](QString, QString) { return signAfter(gate, QStringLiteral("key-1:late")); };
    const int index = connectAndHandshake();
    ASSERT_TRUE(runUntil([&] { return signed_.size() == 1; }));
    kxtest::await(client->stop());
    gate->complete();
    runFor(100);
    EXPECT_TRUE(server.frames(index).isEmpty());
    EXPECT_EQ(client->state(), PusherConnectionState::disconnected);
    EXPECT_TRUE(runUntil([&] { return server.closed(index); }));

    // A socket that opens after the stop is closed at once.
    client->start();
    kxtest::await(client->stop());
    ASSERT_TRUE(server.waitForConnections(index + 2));
    EXPECT_TRUE(runUntil([&] { return server.closed(index + 1); }));
    EXPECT_EQ(client->state(), PusherConnectionState::disconnected);
    EXPECT_EQ(scheduler->pending(), 0);
}

TEST_F(PusherClientTest, PublishesTheApplicationEventsItReceivesUntilDisposed) {
    const int index = subscribe();
    std::vector<kx::RealtimeEvent> seen;
    auto listening = client->events().listen([&](const kx::RealtimeEvent& event) { seen.push_back(event); });
    server.event(index, QStringLiteral("movie-updated"), QStringLiteral("{\"movieId\":42}"));
    server.sendText(index, QStringLiteral("not json"));
    server.event(index, QStringLiteral("play-taken-over"), QJsonObject{{QStringLiteral("byDeviceRowId"), 7}});
    server.event(index, QStringLiteral("account-notice"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("vip")}});
    ASSERT_TRUE(runUntil([&] { return seen.size() == 3; }));
    EXPECT_TRUE(std::holds_alternative<kx::MovieUpdatedEvent>(seen[0]));
    EXPECT_EQ(std::get<kx::PlayTakenOverEvent>(seen[1]),
              (kx::PlayTakenOverEvent{std::nullopt, QStringLiteral("7")}));
    EXPECT_TRUE(std::holds_alternative<kx::AccountNoticeEvent>(seen[2]));
    EXPECT_EQ(client->state(), PusherConnectionState::subscribed);

    kxtest::await(client->dispose());
    EXPECT_TRUE(client->events().isClosed());
    client->start();
    runFor(50);
    EXPECT_EQ(server.connections(), index + 1);
}

TEST(RealtimeEventParse, ChecksTheFieldsEachEventCarries) {
    struct Case {
        const char* name;
        const char* event;
        const char* data;
        bool yields;
    };
    const std::vector<Case> cases{
        {"movie id as number", "movie-updated", R"({"movieId":42})", true},
        {"movie id of the movie", "movie-updated", R"({"movie":{"_id":"x"}})", true},
        {"null id falls back to the movie", "movie-updated", R"({"movieId":null,"movie":{"_id":"y"}})", true},
        {"neither id", "movie-updated", R"({"message":"hi"})", false},
        {"empty id", "movie-updated", R"({"movieId":""})", false},
        {"title not a text", "movie-updated", R"({"movieId":"1","movie":{"title":5}})", false},
        {"message not a text", "movie-updated", R"({"movieId":"1","message":[]})", false},
        {"notice with kind", "account-notice", R"({"kind":"vip","message":"m"})", true},
        {"notice without kind", "account-notice", R"({"message":"m"})", false},
        {"notice message not a text", "account-notice", R"({"kind":"vip","message":1})", false},
        {"take-over naming nobody", "play-taken-over", R"({})", true},
        {"another event", "title-deleted", R"({"movieId":"1"})", false},
        {"data not an object", "movie-updated", R"([1])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonDocument data = QJsonDocument::fromJson(c.data);
        const QJsonValue value = data.isObject() ? QJsonValue(data.object()) : QJsonValue(data.array());
        EXPECT_EQ(kx::parseRealtimeEvent(QString::fromLatin1(c.event), value).has_value(), c.yields);
    }
}

}  // namespace
