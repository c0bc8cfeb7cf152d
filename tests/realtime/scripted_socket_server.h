// A websocket server on 127.0.0.1 that a test drives frame by frame: it records what each
// socket sent and sends what the test says. Plain ws, so the client under test needs no
// trust of its own.
#pragma once

#include "../network/network_fixture.h"
#include "test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <memory>
#include <vector>

namespace kxtest {

class ScriptedSocketServer {
public:
    ScriptedSocketServer() : m_server(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                const int index = int(m_sockets.size());
                m_sockets.push_back(socket);
                m_frames.emplace_back();
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, index](const QString& text) {
                    m_frames[index].append(QJsonDocument::fromJson(text.toUtf8()).object());
                });
                QObject::connect(socket, &QWebSocket::disconnected, socket, [this, index] { m_closed.append(index); });
            }
        });
    }

    QUrl url() const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/app/key-1?protocol=7&client=korvanta-qt&version=1.0")
                        .arg(m_server.serverPort()));
    }
    int connections() const { return int(m_sockets.size()); }
    bool closed(int index) const { return m_closed.contains(index); }
    const QList<QJsonObject>& frames(int index) const { return m_frames.at(index); }
    QWebSocket& socket(int index) { return *m_sockets.at(index); }

    void sendText(int index, const QString& text) { m_sockets.at(index)->sendTextMessage(text); }
    void send(int index, const QJsonObject& frame) {
        sendText(index, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    }
    // The handshake, its data as JSON text as the service sends it.
    void handshake(int index, const QJsonValue& activityTimeout = 120, const QString& socketId = QStringLiteral("1.2")) {
        QJsonObject data{{QStringLiteral("socket_id"), socketId}};
        if (!activityTimeout.isUndefined())
            data.insert(QStringLiteral("activity_timeout"), activityTimeout);
        send(index, {{QStringLiteral("event"), QStringLiteral("pusher:connection_established")},
                     {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}});
    }
    void event(int index, const QString& name, const QJsonValue& data = QJsonObject()) {
        send(index, {{QStringLiteral("event"), name}, {QStringLiteral("data"), data}});
    }
    bool waitForConnections(int count) {
        return runUntil([&] { return connections() >= count; }, 5000);
    }
    bool waitForFrames(int index, int count) {
        return runUntil([&] { return int(m_sockets.size()) > index && m_frames[index].size() >= count; }, 5000);
    }

private:
    std::vector<QWebSocket*> m_sockets;
    std::vector<QList<QJsonObject>> m_frames;
    QList<int> m_closed;
    // Last, so it goes first: its sockets report their end to the lists above as they go.
    QWebSocketServer m_server;
};

// An address where nothing listens: every opening is refused.
inline QUrl refusedSocketUrl() {
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/app/key-1").arg(closedPort()));
}

}  // namespace kxtest
