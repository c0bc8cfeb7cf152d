// The realtime websocket client: one socket for the signed-in user, joined to that
// user's private channel with a signature the service issues, kept alive with pings,
// reconnected with a back-off, and publishing the application events it receives.
// Every socket, timer and signature callback carries the generation it was made for and
// does nothing once the client has moved on.
#pragma once

#include "core/realtime/pusher_settings.h"
#include "core/realtime/realtime_event.h"
#include "platform/async/broadcast.h"
#include "platform/async/tv_scheduler.h"
#include "platform/http/tls_trust.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace kx {

class ApiClient;

enum class PusherConnectionState { disconnected, connecting, connected, subscribed, failed };

// Gives the signature of (socket id, channel name), or fails.
using PusherAuthorizer = std::function<QCoro::Task<QString>(QString socketId, QString channelName)>;

// An open socket; deleted later on the event loop, so a socket may go from its own signal.
struct PusherSocketDeleter {
    void operator()(QWebSocket* socket) const;
};
using PusherSocket = std::unique_ptr<QWebSocket, PusherSocketDeleter>;

// Opens a websocket to the address and hands over the open socket, or none when it does
// not open. `done` is called once, later on the event loop.
using PusherConnector = std::function<void(const QUrl& url, std::function<void(PusherSocket)> done)>;

// The connector over QWebSocket with the given trust, no extra headers or sub-protocols.
PusherConnector websocketConnector(http::TlsTrust trust);

// 1, 2, 4, 8, 16, then 30 seconds, for attempts from 1.
std::chrono::milliseconds defaultReconnectBackoff(int attempt);

struct PusherClientOptions {
    PusherConnector connector;                          // the platform's trust when empty
    std::function<std::optional<QUrl>()> endpoint;      // none: the socket cannot open
    std::function<std::chrono::milliseconds(int)> backoff = defaultReconnectBackoff;
    std::chrono::milliseconds pongTimeout = std::chrono::seconds(30);
    std::shared_ptr<TvScheduler> scheduler;             // the real one when empty
};

class PusherClient : public QObject {
    Q_OBJECT
public:
    PusherClient(PusherAuthorizer authorizer, PusherSettings settings, QString userId,
                 PusherClientOptions options = {});
    ~PusherClient() override;

    // Connects unless disposed or already running.
    void start();
    // Drops the socket and any wait; late callbacks of what ran are dropped.
    QCoro::Task<> stop();
    // Stops for good and closes both streams.
    QCoro::Task<> dispose();

    Broadcast<RealtimeEvent>& events() { return m_events; }
    Broadcast<PusherConnectionState>& states() { return m_states; }
    PusherConnectionState state() const { return m_state; }
    QString channelName() const { return m_settings.channelPrefix + m_userId; }
    std::chrono::milliseconds activityTimeout() const { return m_activityTimeout; }
    bool running() const { return m_running; }
    bool disposed() const { return m_disposed; }

private:
    void connectSocket();
    void opened(quint64 generation, PusherSocket socket);
    void received(quint64 generation, const QString& message);
    void lost(quint64 generation);
    void resetActivity(quint64 generation);
    void subscribe(quint64 generation, const QString& socketId);
    void signatureFailed(quint64 generation, std::exception_ptr error);
    void protocolError(quint64 generation, const QJsonValue& data);
    void giveUp();
    void scheduleRetry(quint64 generation, std::optional<std::chrono::milliseconds> delay = std::nullopt);
    void teardown();
    void send(const QJsonObject& frame);
    void setState(PusherConnectionState next);

    PusherAuthorizer m_authorizer;
    PusherSettings m_settings;
    QString m_userId;
    PusherClientOptions m_options;

    PusherConnectionState m_state = PusherConnectionState::disconnected;
    PusherSocket m_socket;
    std::unique_ptr<TvTask> m_activityTimer;
    std::unique_ptr<TvTask> m_pongTimer;
    std::unique_ptr<TvTask> m_retryTimer;
    std::chrono::milliseconds m_activityTimeout = std::chrono::seconds(120);
    int m_attempt = 0;
    bool m_running = false;
    bool m_disposed = false;
    quint64 m_generation = 0;

    Broadcast<RealtimeEvent> m_events;
    Broadcast<PusherConnectionState> m_states;
};

// The authoriser over the service client: posts {"socket_id", "channel_name"} to the
// settings' authorisation path (below the client's own "/api/v1" prefix) and gives the
// answer's "auth"; fails with BAD_RESPONSE when that is not a non-empty text.
PusherAuthorizer apiPusherAuthorizer(std::shared_ptr<ApiClient> api, const PusherSettings& settings);

// The authorisation path as the service client takes it.
QString pusherAuthPathForClient(const QString& authPath);

}  // namespace kx
