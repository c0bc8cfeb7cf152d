/*
 * Runs the websocket side of the service and the HTTP routes that go with it. A new connection is
 * checked for the app key, given a socket id, greeted and kept in m_connections; its text frames
 * then go to handle and its end goes to drop. A client takes the socket id from the greeting, gets
 * a signature for its channel from the auth route and subscribes with it; only after that does
 * push reach it. The auth route and handle both use sign, so what one issues the other accepts.
 */
#include "devservice/realtime_hub.h"

#include "devservice/route_support.h"

#include <QCryptographicHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QWebSocket>

namespace devservice {

namespace {

QString jsonText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Frames carry their data as JSON text, as the service does.
QString eventFrame(const QString& event, const QJsonObject& data, const QString& channel = {}) {
    // The data is encoded twice: an object such as {"socket_id":"1.5"} becomes a string value with
    // escaped quotes, which the receiver has to parse a second time.
    QJsonObject frame{{QStringLiteral("event"), event}, {QStringLiteral("data"), jsonText(data)}};
    if (!channel.isEmpty())
        frame.insert(QStringLiteral("channel"), channel);
    return jsonText(frame);
}

// Unlike in eventFrame, the data goes out as an object here, not as JSON text.
QString errorFrame(int code, const QString& message) {
    return jsonText({{QStringLiteral("event"), QStringLiteral("pusher:error")},
                     {QStringLiteral("data"), QJsonObject{{QStringLiteral("code"), code},
                                                          {QStringLiteral("message"), message}}}});
}

bool isUpgrade(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 && value.trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

// State of one accepted client. The hub holds it behind a unique_ptr, so its address, which the
// message handler captures, stays the same when m_connections grows or loses other entries.
struct RealtimeHub::Connection {
    std::unique_ptr<QWebSocket> socket;
    QString socketId;
    QSet<QString> channels;
};

RealtimeHub::RealtimeHub(DevService& service, QHttpServer& server) : m_service(service), m_server(server) {
    // A secret of this run only: signatures of another run never verify.
    m_secret.resize(32);
    // The resize has to come first: generate overwrites the bytes between the two iterators and
    // does not grow the array.
    QRandomGenerator::system()->generate(m_secret.begin(), m_secret.end());
    connect(&m_server, &QAbstractHttpServer::newWebSocketConnection, this, &RealtimeHub::accept);
}

RealtimeHub::~RealtimeHub() {
    // A socket may still report its disconnection while it is being destroyed. Without this, drop
    // could run on m_connections in the middle of its own destruction.
    for (auto& connection : m_connections)
        connection->socket->disconnect(this);
}

QString RealtimeHub::appKey() const {
    return m_service.data(QStringLiteral("config"))
        .object()
        .value(QLatin1String("pusher"))
        .toObject()
        .value(QLatin1String("key"))
        .toString();
}

// Covers the socket id as well as the channel, so a signature issued for socket "1.5" does not
// verify on another one, not even after the same client reconnects.
QString RealtimeHub::sign(const QString& socketId, const QString& channel) const {
    const QByteArray mac = QMessageAuthenticationCode::hash((socketId + QLatin1Char(':') + channel).toUtf8(), m_secret,
                                                            QCryptographicHash::Sha256);
    return appKey() + QLatin1Char(':') + QString::fromLatin1(mac.toHex());
}

int RealtimeHub::openSockets() const {
    return int(m_connections.size());
}

void RealtimeHub::accept() {
    // Empties the queue, so connections that arrived together are all taken at one signal.
    while (m_server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_server.nextPendingWebSocketConnection();
        if (!socket)
            continue;
        QWebSocket* raw = socket.get();
        // Takes the path from its third section on: "/app/abc" splits into "", "app" and "abc",
        // which gives "abc".
        const QString key = raw->requestUrl().path().section(QLatin1Char('/'), 2);
        // With no key configured everyone is refused; without the first test an empty key in the
        // path would match it.
        if (appKey().isEmpty() || key != appKey()) {
            raw->sendTextMessage(errorFrame(4001, QStringLiteral("App key not in this cluster")));
            raw->close(QWebSocketProtocol::CloseCodeNormal);
            // Closing takes a handshake that is still running when this block ends, so the socket
            // has to survive the unique_ptr. The hub becomes its parent and it deletes itself once
            // disconnected; release then gives up the other ownership.
            raw->setParent(this);
            connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            socket.release();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(socket);
        // The counter alone makes the id unique within the run; the part after the dot is random
        // and below 1000000, as in "3.48210".
        connection->socketId = QStringLiteral("%1.%2").arg(m_nextSocket++).arg(QRandomGenerator::global()->bounded(1000000));
        // Taken before the move below leaves connection empty.
        Connection* entry = connection.get();
        m_connections.push_back(std::move(connection));
        connect(raw, &QWebSocket::textMessageReceived, this, [this, entry](const QString& message) { handle(*entry, message); });
        connect(raw, &QWebSocket::disconnected, this, [this, raw] { drop(raw); });
        raw->sendTextMessage(eventFrame(QStringLiteral("pusher:connection_established"),
                                        {{QStringLiteral("socket_id"), entry->socketId},
                                         {QStringLiteral("activity_timeout"), 120}}));
    }
}

void RealtimeHub::handle(Connection& connection, const QString& message) {
    const QJsonObject frame = QJsonDocument::fromJson(message.toUtf8()).object();
    // Recorded before it is understood: text that is no JSON object is kept as an empty one and
    // then matches no event.
    m_received.append(frame);
    const QString event = frame.value(QLatin1String("event")).toString();
    QJsonValue data = frame.value(QLatin1String("data"));
    // Clients may send the data as JSON text or as an object; after this both read alike.
    if (data.isString())
        data = QJsonDocument::fromJson(data.toString().toUtf8()).object();
    if (event == QLatin1String("pusher:ping")) {
        connection.socket->sendTextMessage(eventFrame(QStringLiteral("pusher:pong"), {}));
    } else if (event == QLatin1String("pusher:subscribe")) {
        const QString channel = data[QLatin1String("channel")].toString();
        const QString auth = data[QLatin1String("auth")].toString();
        // The signature is computed again and compared, so the hub keeps no list of those it
        // issued.
        if (channel.isEmpty() || auth != sign(connection.socketId, channel)) {
            connection.socket->sendTextMessage(errorFrame(4009, QStringLiteral("Invalid signature")));
            return;
        }
        // A set, so a second subscription to the same channel is confirmed again but does not
        // double the pushes.
        connection.channels.insert(channel);
        connection.socket->sendTextMessage(
            eventFrame(QStringLiteral("pusher_internal:subscription_succeeded"), {}, channel));
    }
}

// Runs inside the socket's own disconnected signal, so the socket goes to deleteLater and is not
// destroyed on the spot. Its signals are cut first because the message handler points at the
// Connection that erase frees.
void RealtimeHub::drop(QWebSocket* socket) {
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if ((*it)->socket.get() != socket)
            continue;
        (*it)->socket->disconnect(this);
        (*it)->socket.release()->deleteLater();
        // This invalidates the iterator, hence the return right after it.
        m_connections.erase(it);
        return;
    }
}

// Counts frames handed to a socket, not frames that arrived; 0 means nobody has subscribed to the
// channel.
int RealtimeHub::push(const QString& channel, const QString& event, const QJsonObject& data) {
    int sent = 0;
    for (const auto& connection : m_connections) {
        if (!connection->channels.contains(channel))
            continue;
        connection->socket->sendTextMessage(eventFrame(event, data, channel));
        ++sent;
    }
    return sent;
}

int RealtimeHub::pushToUser(const QString& userId, const QString& event, const QJsonObject& data) {
    return push(userChannel(userId), event, data);
}

void addRealtimeRoutes(DevService& service, QHttpServer& server, RealtimeHub& hub) {
    // The upgrade happens only when a route of the server itself matches and its handler
    // answers nothing; a plain request there gets the service's 404.
    server.route(QStringLiteral("/app/<arg>"),
                 [](const QString&, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     if (!isUpgrade(request))
                         responder.write(QHttpServerResponder::StatusCode::NotFound);
                 });

    // The handlers keep these addresses, so the service and the hub have to outlive the routes.
    DevService* s = &service;
    RealtimeHub* h = &hub;
    service.route("POST", QStringLiteral("/api/v1/pusher/auth"), [s, h](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject body = request.jsonBody();
        const QString socketId = body.value(QLatin1String("socket_id")).toString();
        const QString channel = body.value(QLatin1String("channel_name")).toString();
        if (socketId.isEmpty() || channel.isEmpty())
            return DevReply::error(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Thiếu socket_id hoặc channel_name."));
        const QString userId = s->accountStore()->callerUser(request).value(QLatin1String("id")).toString();
        // This decides who may join a channel: only the caller's own one gets signed, and handle
        // accepts no subscription without a signature.
        if (channel != RealtimeHub::userChannel(userId))
            return DevReply::error(403, QStringLiteral("FORBIDDEN"), QStringLiteral("Không có quyền với kênh này."));
        return DevReply::json(QJsonObject{{QStringLiteral("auth"), h->sign(socketId, channel)}});
    });

    service.route("POST", QStringLiteral("/__realtime/event"), [s, h](const DevRequest& request) {
        const QJsonObject body = request.jsonBody();
        const QString event = body.value(QLatin1String("event")).toString();
        if (event.isEmpty())
            return DevReply::error(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Thiếu event."));
        const QString userId = s->accountStore()->user().value(QLatin1String("id")).toString();
        const int sent = h->pushToUser(userId, event, body.value(QLatin1String("data")).toObject());
        return DevReply::json(QJsonObject{{QStringLiteral("sent"), sent}});
    });
}

}  // namespace devservice
