// The stand-in's realtime socket: the websocket protocol version 7 on "/app/<key>" of its
// own port, the channel signatures that POST "/api/v1/pusher/auth" issues, and pushes to
// the sample user's private channel (POST "/__realtime/event" {event, data}).
#pragma once

#include "devservice/dev_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QHttpServer;
class QWebSocket;

namespace devservice {

class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(DevService& service, QHttpServer& server);
    ~RealtimeHub() override;

    // The application key of the served configuration's "pusher" section.
    QString appKey() const;
    // "<key>:<HMAC-SHA256 hex of "<socket id>:<channel>">" under this run's secret.
    QString sign(const QString& socketId, const QString& channel) const;
    // Sends the event to every socket subscribed to the channel; answers how many.
    int push(const QString& channel, const QString& event, const QJsonObject& data);
    // The same to the user's private channel.
    int pushToUser(const QString& userId, const QString& event, const QJsonObject& data);
    static QString userChannel(const QString& userId) { return QStringLiteral("private-user-") + userId; }

    // Open sockets, and the text frames they sent, oldest first (for tests).
    int openSockets() const;
    const QList<QJsonObject>& received() const { return m_received; }

private:
    struct Connection;
    void accept();
    void handle(Connection& connection, const QString& message);
    void drop(QWebSocket* socket);

    DevService& m_service;
    QHttpServer& m_server;
    QByteArray m_secret;
    quint64 m_nextSocket = 1;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QList<QJsonObject> m_received;
};

// The websocket route and the two HTTP routes above.
void addRealtimeRoutes(DevService& service, QHttpServer& server, RealtimeHub& hub);

}  // namespace devservice
