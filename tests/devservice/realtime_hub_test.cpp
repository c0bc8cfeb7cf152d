// The stand-in's realtime socket over TLS: the handshake, pings, subscriptions checked
// against the signatures it issued, the signature route's refusal of another user's
// channel, a wrong key, and a plain request to the socket's path.
#include "../account_data/account_service_fixture.h"
#include "devservice/realtime_hub.h"
#include "platform/http/http_failure.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtWebSockets/QWebSocket>

namespace {

using kxtest::runUntil;

// A socket to the stand-in that keeps every frame it receives.
class HubSocket {
public:
    HubSocket(const devservice::DevService& service, const QString& key) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(kxtest::testTls().ca);
        m_socket.setSslConfiguration(tls);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket, [this](const QString& text) {
            m_frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        m_socket.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/app/%2").arg(service.port()).arg(key)));
    }
    bool waitForFrames(int count) { return runUntil([&] { return m_frames.size() >= count; }, 5000); }
    const QJsonObject& frame(int index) const { return m_frames.at(index); }
    // A frame's data, decoded when sent as JSON text.
    QJsonObject data(int index) const {
        const QJsonValue data = m_frames.at(index).value(QLatin1String("data"));
        return data.isString() ? QJsonDocument::fromJson(data.toString().toUtf8()).object() : data.toObject();
    }
    void send(const QString& event, const QJsonObject& data) {
        m_socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("data"), data}}).toJson()));
    }
    QWebSocket& socket() { return m_socket; }

private:
    QWebSocket m_socket;
    QList<QJsonObject> m_frames;
};

class RealtimeHubTest : public kxtest::AccountServiceTest {};

TEST_F(RealtimeHubTest, SpeaksTheProtocolAndChecksSubscriptionsAgainstItsSignatures) {
    HubSocket socket(*service, QStringLiteral("korvanta-dev-key"));
    ASSERT_TRUE(socket.waitForFrames(1));
    EXPECT_EQ(socket.frame(0).value(QLatin1String("event")).toString(), QStringLiteral("pusher:connection_established"));
    EXPECT_TRUE(socket.frame(0).value(QLatin1String("data")).isString());
    const QString socketId = socket.data(0).value(QLatin1String("socket_id")).toString();
    EXPECT_EQ(socket.data(0).value(QLatin1String("activity_timeout")).toInt(), 120);

    socket.send(QStringLiteral("pusher:ping"), {});
    ASSERT_TRUE(socket.waitForFrames(2));
    EXPECT_EQ(socket.frame(1).value(QLatin1String("event")).toString(), QStringLiteral("pusher:pong"));

    const QString channel = QStringLiteral("private-user-u-1001");
    socket.send(QStringLiteral("pusher:subscribe"),
                {{QStringLiteral("channel"), channel}, {QStringLiteral("auth"), QStringLiteral("korvanta-dev-key:00")}});
    ASSERT_TRUE(socket.waitForFrames(3));
    EXPECT_EQ(socket.frame(2).value(QLatin1String("event")).toString(), QStringLiteral("pusher:error"));
    EXPECT_EQ(socket.data(2).value(QLatin1String("code")).toInt(), 4009);

    // The signature route refuses another user's channel and signs the caller's own.
    const kx::ApiException refused = apiErrorOf(client->post(
        QStringLiteral("/pusher/auth"),
        {.body = QJsonObject{{QStringLiteral("socket_id"), socketId},
                             {QStringLiteral("channel_name"), QStringLiteral("private-user-u-2")}}}));
    EXPECT_EQ(refused.code(), QStringLiteral("FORBIDDEN"));
    EXPECT_EQ(refused.statusCode(), 403);
    const QJsonObject signature = kxtest::await(client->post(
        QStringLiteral("/pusher/auth"),
        {.body = QJsonObject{{QStringLiteral("socket_id"), socketId}, {QStringLiteral("channel_name"), channel}}}));
    const QString auth = signature.value(QLatin1String("auth")).toString();
    EXPECT_TRUE(auth.startsWith(QStringLiteral("korvanta-dev-key:")));

    socket.send(QStringLiteral("pusher:subscribe"), {{QStringLiteral("channel"), channel}, {QStringLiteral("auth"), auth}});
    ASSERT_TRUE(socket.waitForFrames(4));
    EXPECT_EQ(socket.frame(3).value(QLatin1String("event")).toString(),
              QStringLiteral("pusher_internal:subscription_succeeded"));
    EXPECT_EQ(socket.frame(3).value(QLatin1String("channel")).toString(), channel);

    // A push reaches the subscribed socket, its data as JSON text.
    EXPECT_EQ(service->realtime().pushToUser(QStringLiteral("u-1001"), QStringLiteral("movie-updated"),
                                             {{QStringLiteral("movieId"), QStringLiteral("m101")}}),
              1);
    ASSERT_TRUE(socket.waitForFrames(5));
    EXPECT_EQ(socket.data(4).value(QLatin1String("movieId")).toString(), QStringLiteral("m101"));
}

// A VIP order that turns paid brings its notification and tells the user's channel.
TEST_F(RealtimeHubTest, APaidOrderAddsItsNotificationAndPushesAnAccountNotice) {
    HubSocket socket(*service, QStringLiteral("korvanta-dev-key"));
    ASSERT_TRUE(socket.waitForFrames(1));
    const QString socketId = socket.data(0).value(QLatin1String("socket_id")).toString();
    const QString channel = QStringLiteral("private-user-u-1001");
    socket.send(QStringLiteral("pusher:subscribe"),
                {{QStringLiteral("channel"), channel}, {QStringLiteral("auth"), service->realtime().sign(socketId, channel)}});
    ASSERT_TRUE(socket.waitForFrames(2));

    const QJsonObject order = kxtest::await(
        client->post(QStringLiteral("/payments/create"), {.body = QJsonObject{{QStringLiteral("months"), 1}}}));
    const QString code = order.value(QLatin1String("orderCode")).toString();
    // Paid as the person trying the app pays: through the stand-in's bank hook.
    ASSERT_EQ(kxtest::callDevService(*service, "POST", "/__payments/" + code, R"({"status": "paid"})").first, 200);
    const bool paid = kxtest::await(client->get(QStringLiteral("/payments/status"), {.query = {{QStringLiteral("orderCode"), code}}}))
                          .value(QLatin1String("paid"))
                          .toBool();
    ASSERT_TRUE(paid);
    ASSERT_TRUE(socket.waitForFrames(3));
    EXPECT_EQ(socket.frame(2).value(QLatin1String("event")).toString(), QStringLiteral("account-notice"));
    EXPECT_EQ(socket.data(2).value(QLatin1String("kind")).toString(), QStringLiteral("order_approved"));

    const QJsonObject page = kxtest::await(client->get(QStringLiteral("/notifications")));
    const QJsonObject newest = page.value(QLatin1String("items")).toArray().first().toObject();
    EXPECT_EQ(newest.value(QLatin1String("type")).toString(), QStringLiteral("order_approved"));
    EXPECT_FALSE(newest.value(QLatin1String("read")).toBool());
}

TEST_F(RealtimeHubTest, AWrongKeyIsRefusedAndAPlainRequestIsNotFound) {
    HubSocket socket(*service, QStringLiteral("other-key"));
    ASSERT_TRUE(socket.waitForFrames(1));
    EXPECT_EQ(socket.data(0).value(QLatin1String("code")).toInt(), 4001);
    EXPECT_TRUE(runUntil([&] { return socket.socket().state() == QAbstractSocket::UnconnectedState; }));

    kx::http::RequestOptions request = client->raw().prepare("GET", service->origin() + "/app/korvanta-dev-key");
    try {
        kxtest::await(client->raw().fetch(std::move(request)));
        ADD_FAILURE() << "a plain request was answered";
    } catch (const kx::http::HttpFailure& failure) {
        ASSERT_TRUE(failure.response().has_value());
        EXPECT_EQ(failure.response()->statusCode, 404);
    }
}

}  // namespace
