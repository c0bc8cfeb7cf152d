/*
 * Keeps one WebSocket to a Pusher service open, subscribes it to the user's channel and publishes
 * the parsed events and the connection state. An attempt runs from connectSocket through the
 * connector to opened; the service's greeting then leads received to subscribe, which has the
 * channel signed before it asks for it. Failures end in scheduleRetry, which tears down and tries
 * again later, or in giveUp, which stops until the next start. Each attempt has its own generation
 * number, and callbacks carrying an older one are ignored, so m_generation has to rise whenever a
 * connection is abandoned.
 */
#include "core/realtime/pusher_client.h"

#include "core/network/api_client.h"
#include "core/network/platform_transport.h"
#include "platform/async/spawn.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcPusher, "kx.realtime.socket")

using std::chrono::milliseconds;
using std::chrono::seconds;

// How long a closing socket may wait for the service's close before it is dropped.
constexpr int closeGraceMs = 3000;

// Sends the close (code 1000) and lets the socket go once the service answers it, or
// after a grace period. A failure to close is of no interest.
void closeSocket(PusherSocket socket) {
    // Taken out of the smart pointer because the socket has to outlive this call to finish its
    // closing handshake; from here on deleteLater alone ends it.
    QWebSocket* raw = socket.release();
    if (!raw)
        return;
    QObject::connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
    // The socket is the timer's context, so the timer lapses if the socket is deleted sooner.
    QTimer::singleShot(closeGraceMs, raw, &QObject::deleteLater);
    // A socket that is not connected has no disconnect to wait for, so it goes at once.
    if (raw->state() == QAbstractSocket::UnconnectedState)
        raw->deleteLater();
    else
        raw->close(QWebSocketProtocol::CloseCodeNormal);
}

QJsonObject frame(const QString& event, const QJsonObject& data = {}) {
    return {{QStringLiteral("event"), event}, {QStringLiteral("data"), data}};
}

// "data" as the service sends it: an object, or a JSON text that holds one (none when
// that text is not JSON).
QJsonValue decodedData(const QJsonValue& data) {
    if (!data.isString())
        return data;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Null);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QJsonValue::Null);
}

}  // namespace

// Deferred, because a socket may be dropped from within one of its own signals, as happens when
// opening fails.
void PusherSocketDeleter::operator()(QWebSocket* socket) const {
    if (socket)
        socket->deleteLater();
}

namespace {

// Set once a handshake under the added roots alone was refused: from then on every socket
// trusts all of its trust's roots.
bool g_platformRootsNeeded = false;

// Opens one socket to `url`. With `addedRootsOnly`, under a trust that adds roots to the
// platform's (a development CA), it first trusts the added roots alone, as the service
// client does: a host whose chain ends at one of them never has the platform's hundred-odd
// roots read. A handshake refused there is tried once more with all of them.
void openPusherSocket(const http::TlsTrust& trust, const QUrl& url, std::function<void(PusherSocket)> done,
                      bool addedRootsOnly) {
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest);
    // Only the first outcome counts; the hooks go once it is known.
    struct Pending {
        std::function<void(PusherSocket)> done;
        QMetaObject::Connection opened;
        QMetaObject::Connection failed;
        QMetaObject::Connection refused;
        bool certificateRefused = false;
        bool finished = false;
    };
    // Shared by all the handlers below, so that whichever fires first settles the outcome for the
    // others.
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    const auto unhook = [pending] {
        QObject::disconnect(pending->opened);
        QObject::disconnect(pending->failed);
        QObject::disconnect(pending->refused);
    };
    auto finish = [pending, unhook](QWebSocket* socket, bool ok) {
        // An error can still follow a successful connect; the exchange lets one call through, so
        // `done` runs at most once.
        if (std::exchange(pending->finished, true))
            return;
        // Unhooked before the hand-over: from then on the socket's errors belong to the receiver's
        // own handlers.
        unhook();
        PusherSocket handed(socket);
        if (!ok)
            handed.reset();
        auto callback = std::move(pending->done);
        // This runs inside a Qt signal or timer, where an exception must not travel on into the
        // event loop.
        try {
            callback(std::move(handed));
        } catch (...) {
            qCWarning(lcPusher) << "socket callback failed";
        }
    };
    pending->opened = QObject::connect(socket, &QWebSocket::connected, socket, [socket, finish] { finish(socket, true); });
    pending->refused = QObject::connect(socket, &QWebSocket::sslErrors, socket,
                                        [pending](const QList<QSslError>&) { pending->certificateRefused = true; });
    pending->failed = QObject::connect(
        socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
        [socket, finish, unhook, pending, trust, url, addedRootsOnly](QAbstractSocket::SocketError) {
            // Only a refused certificate earns the second try; an unreachable host would fail the
            // same way with more roots. sslErrors arrives before the error, so the flag is already
            // set here.
            if (!addedRootsOnly || !pending->certificateRefused || pending->finished) {
                finish(socket, false);
                return;
            }
            // Settled and unhooked before `done` moves on to the second socket, so a late signal
            // from this one cannot call the emptied callback.
            pending->finished = true;
            unhook();
            g_platformRootsNeeded = true;
            socket->deleteLater();
            openPusherSocket(trust, url, std::move(pending->done), false);
        });
    if (!url.isValid()) {
        // Reported from the event loop, never from inside this call, so the caller can finish its
        // own steps first. The empty URL that connectSocket passes when it has no endpoint ends
        // here too.
        QTimer::singleShot(0, socket, [socket, finish] { finish(socket, false); });
        return;
    }
    if (addedRootsOnly) {
        socket->setSslConfiguration(http::TlsTrust::only(trust.extraRoots()).configuration());
        socket->open(url);
        return;
    }
    const auto open = [socket, trust, url] {
        socket->setSslConfiguration(trust.configuration());
        socket->open(url);
    };
    // A trust that lists the platform's roots has them read on a worker first, so
    // that this thread does not read them; a socket gone meanwhile opens nothing.
    QFuture<void> reading = trust.rootsRead();
    if (reading.isFinished())
        open();
    else
        reading.then(socket, open);
}

}  // namespace

PusherConnector websocketConnector(http::TlsTrust trust) {
    return [trust](const QUrl& url, std::function<void(PusherSocket)> done) {
        // The flag is read at each connection, not when the connector is made, so one refusal
        // spares all later reconnects the first try.
        openPusherSocket(trust, url, std::move(done), trust.listsPlatformRoots() && !g_platformRootsNeeded);
    };
}

// Doubles from one second: attempts 1 to 5 wait 1, 2, 4, 8 and 16 s, and from the sixth on 1 << 5
// = 32 is cut to 30 s. Limiting the exponent keeps the shift in range for large counts, and an
// attempt below 1 counts as the first.
milliseconds defaultReconnectBackoff(int attempt) {
    const int exponent = std::min(std::max(attempt, 1) - 1, 5);
    return seconds(std::min(1 << exponent, 30));
}

PusherClient::PusherClient(PusherAuthorizer authorizer, PusherSettings settings, QString userId,
                           PusherClientOptions options)
    : m_authorizer(std::move(authorizer)),
      m_settings(std::move(settings)),
      m_userId(std::move(userId)),
      m_options(std::move(options)) {
    if (!m_options.connector)
        m_options.connector = websocketConnector(platformTrust());
    if (!m_options.backoff)
        m_options.backoff = defaultReconnectBackoff;
    if (!m_options.scheduler)
        m_options.scheduler = RealTvScheduler::shared();
}

// Tears down like stop() but announces no state, so observers are not called about an object being
// destroyed.
PusherClient::~PusherClient() {
    m_running = false;
    ++m_generation;
    teardown();
}

// Does nothing while running or once disposed. After stop() or giveUp() it begins afresh, with the
// retry delays back at their shortest.
void PusherClient::start() {
    if (m_disposed || m_running)
        return;
    m_running = true;
    m_attempt = 0;
    connectSocket();
}

// The flag and the generation change before the teardown, so whatever still arrives from the old
// connection is already stale. Nothing here suspends and QCoro tasks start eagerly, so the client
// is stopped when the call returns.
QCoro::Task<> PusherClient::stop() {
    m_running = false;
    ++m_generation;
    m_retryTimer.reset();
    teardown();
    setState(PusherConnectionState::disconnected);
    co_return;
}

QCoro::Task<> PusherClient::dispose() {
    if (m_disposed)
        co_return;
    // The client may be destroyed while stop() announces its state, so members are touched again
    // only after this check.
    QPointer<PusherClient> self(this);
    co_await stop();
    if (!self)
        co_return;
    // Set after stop(), because setState ignores changes once disposed and the final disconnected
    // state would be lost.
    m_disposed = true;
    m_events.close();
    m_states.close();
}

void PusherClient::connectSocket() {
    // Makes every callback of an earlier attempt stale before the new one begins.
    const quint64 generation = ++m_generation;
    setState(PusherConnectionState::connecting);
    std::optional<QUrl> url;
    // The endpoint is asked anew for each attempt. Having none, getting none and an exception all
    // count alike: an empty URL goes to the connector, and the built-in one reports it as a failed
    // opening.
    try {
        url = m_options.endpoint ? m_options.endpoint() : std::nullopt;
    } catch (...) {
        url.reset();
    }
    try {
        m_options.connector(url.value_or(QUrl()), [self = QPointer<PusherClient>(this), generation](PusherSocket socket) {
            if (self)
                self->opened(generation, std::move(socket));
            // A client that is gone drops the socket, which closes it.
        });
    } catch (...) {
        // Runs from timer callbacks: a connector that fails counts as a socket that did not open.
        scheduleRetry(generation);
    }
}

void PusherClient::opened(quint64 generation, PusherSocket socket) {
    if (!socket) {
        if (generation == m_generation)
            scheduleRetry(generation);
        return;
    }
    // The client was stopped or moved on while this socket was opening. It is closed properly
    // instead of replacing the current one.
    if (generation != m_generation || !m_running) {
        closeSocket(std::move(socket));
        return;
    }
    m_socket = std::move(socket);
    QWebSocket* raw = m_socket.get();
    connect(raw, &QWebSocket::textMessageReceived, this,
            [this, generation](const QString& message) { received(generation, message); });
    connect(raw, &QWebSocket::disconnected, this, [this, generation] { lost(generation); });
    connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, generation](QAbstractSocket::SocketError) { lost(generation); });
    // The clock starts before any message has come, so a service that accepts the socket and then
    // stays silent is noticed too.
    resetActivity(generation);
}

void PusherClient::lost(quint64 generation) {
    // The first error or the end of the stream ends the listening.
    if (m_socket && generation == m_generation)
        disconnect(m_socket.get(), nullptr, this, nullptr);
    // scheduleRetry raises the generation, so when an error and a disconnect report the same
    // failure only the first counts and the attempt number rises once.
    if (generation == m_generation && m_running)
        scheduleRetry(generation);
}

// Watches for silence in two stages: after m_activityTimeout without a message a ping goes out,
// and if pongTimeout passes as well the connection counts as lost. Each message received calls
// this again, which drops a pending pong deadline and restarts the first stage.
void PusherClient::resetActivity(quint64 generation) {
    m_activityTimer.reset();
    m_pongTimer.reset();
    m_activityTimer = m_options.scheduler->after(m_activityTimeout, [this, generation] {
        if (generation != m_generation)
            return;
        send(frame(QStringLiteral("pusher:ping")));
        m_pongTimer = m_options.scheduler->after(m_options.pongTimeout, [this, generation] { lost(generation); });
    });
}

void PusherClient::received(quint64 generation, const QString& message) {
    if (generation != m_generation)
        return;
    // Comes before parsing, so a message that cannot be read still counts as a sign of life.
    resetActivity(generation);
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    const QJsonValue eventValue = object.value(QLatin1String("event"));
    if (!eventValue.isString())
        return;
    const QString event = eventValue.toString();
    const QJsonValue data = decodedData(object.value(QLatin1String("data")));

    if (event == QLatin1String("pusher:connection_established")) {
        if (!data.isObject())
            return;
        const QJsonObject established = data.toObject();
        const QJsonValue timeout = established.value(QLatin1String("activity_timeout"));
        // Whole seconds only: a fraction of a second would leave no time-out at all.
        if (timeout.isDouble() && timeout.toDouble() >= 1.0 && std::isfinite(timeout.toDouble()))
            m_activityTimeout = seconds(qint64(std::min(timeout.toDouble(), 1.0e9)));
        const QJsonValue socketId = established.value(QLatin1String("socket_id"));
        if (socketId.isString()) {
            // The clock was started above with the former time-out; this restarts it with the one
            // just announced.
            resetActivity(generation);
            subscribe(generation, socketId.toString());
        }
    } else if (event == QLatin1String("pusher:ping")) {
        send(frame(QStringLiteral("pusher:pong")));
    } else if (event == QLatin1String("pusher:pong")) {
        m_pongTimer.reset();
    } else if (event == QLatin1String("pusher_internal:subscription_succeeded")) {
        // The count goes back only once the channel is confirmed. Were it reset on opening, a
        // service that accepts sockets but refuses the subscription would be retried at the
        // shortest delay for ever.
        m_attempt = 0;
        setState(PusherConnectionState::subscribed);
    } else if (event == QLatin1String("pusher:error")) {
        protocolError(generation, data);
    } else if (std::optional<RealtimeEvent> parsed = parseRealtimeEvent(event, data)) {
        if (!m_events.isClosed())
            m_events.add(*parsed);
    }
}

// The authoriser can fail in two ways, by throwing before it returns a task or through the task
// itself; both end in signatureFailed.
void PusherClient::subscribe(quint64 generation, const QString& socketId) {
    std::optional<QCoro::Task<QString>> signing;
    try {
        signing.emplace(m_authorizer(socketId, channelName()));
    } catch (...) {
        signatureFailed(generation, std::current_exception());
        return;
    }
    const QPointer<PusherClient> self(this);
    spawn(
        std::move(*signing),
        [self, generation](QString signature) {
            if (!self || generation != self->m_generation || !self->m_running)
                return;  // stopped or moved on meanwhile: the signature is of no use
            // `connected` means the signature is there and the channel is being asked for;
            // `subscribed` follows when the service confirms it.
            self->setState(PusherConnectionState::connected);
            self->send(frame(QStringLiteral("pusher:subscribe"),
                             {{QStringLiteral("auth"), signature}, {QStringLiteral("channel"), self->channelName()}}));
        },
        [self, generation](std::exception_ptr error) {
            if (self)
                self->signatureFailed(generation, error);
        });
}

void PusherClient::signatureFailed(quint64 generation, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        // giveUp() does not look at generations, so without this check a late refusal meant for an
        // old connection would end the current one.
        if (generation != m_generation)
            return;
        // These two answers are taken as final and end the client's attempts; every other failure,
        // an unusable answer included, is retried.
        if (failure.code() == QLatin1String("PUSH_DISABLED") || failure.code() == QLatin1String("FORBIDDEN")) {
            qCInfo(lcPusher) << "the service refused the channel:" << failure.code();
            giveUp();
            return;
        }
        scheduleRetry(generation);
    } catch (...) {
        scheduleRetry(generation);
    }
}

void PusherClient::protocolError(quint64 generation, const QJsonValue& data) {
    std::optional<qint64> code;
    const QJsonValue codeValue = data.toObject().value(QLatin1String("code"));
    // `code` stays empty when the data is no object or holds no finite number.
    if (data.isObject() && codeValue.isDouble() && std::isfinite(codeValue.toDouble()))
        code = qint64(codeValue.toDouble());
    // For example, 4001 ends in giveUp(), and no further attempt is made until start() is called.
    if (code && *code >= 4000 && *code <= 4099) {
        qCInfo(lcPusher) << "the service ended the connection for good:" << *code;
        giveUp();
    } else if (code && *code >= 4100 && *code <= 4199) {
        scheduleRetry(generation, milliseconds(0));
    } else {
        scheduleRetry(generation);
    }
}

// Takes the steps of stop() but ends in `failed`, which lets observers tell a refusal from a
// requested stop. With m_running false, start() can try again.
void PusherClient::giveUp() {
    m_running = false;
    ++m_generation;
    m_retryTimer.reset();
    teardown();
    setState(PusherConnectionState::failed);
}

void PusherClient::scheduleRetry(quint64 generation, std::optional<milliseconds> delay) {
    if (generation != m_generation || !m_running)
        return;
    // Raised before the teardown: the abandoned connection may report more failures, and all of
    // them now fail the check above.
    ++m_generation;
    teardown();
    setState(PusherConnectionState::disconnected);
    // Counted before the backoff is asked, so the first failure asks for attempt 1 and waits 1 s
    // by default. The count rises also when the caller gives the delay.
    ++m_attempt;
    m_retryTimer.reset();
    const milliseconds wait = delay.value_or(m_options.backoff(m_attempt));
    m_retryTimer = m_options.scheduler->after(wait, [this] {
        // Checked again because an observer of the disconnected state may have stopped the client
        // before this timer was set.
        if (m_running && !m_disposed)
            connectSocket();
    });
}

void PusherClient::teardown() {
    m_activityTimer.reset();
    m_pongTimer.reset();
    if (!m_socket)
        return;
    // Cut off first, so that closing the socket ourselves does not come back as a lost connection
    // and start a retry.
    disconnect(m_socket.get(), nullptr, this, nullptr);
    closeSocket(std::move(m_socket));
}

// Without a socket the message is dropped and the caller is not told. Nothing is queued, since
// each new connection subscribes afresh.
void PusherClient::send(const QJsonObject& object) {
    if (!m_socket)
        return;
    try {
        m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (...) {
    }
}

// Repeated states are swallowed, so observers hear of changes only. The field is set before the
// announcement and already holds the new state when they read it.
void PusherClient::setState(PusherConnectionState next) {
    if (m_disposed || next == m_state)
        return;
    m_state = next;
    m_states.add(next);
}

QString pusherAuthPathForClient(const QString& authPath) {
    // The prefix is 7 characters long: "/api/v1/push/auth" becomes "/push/auth", and a path
    // without it stays as it is.
    return authPath.startsWith(QLatin1String("/api/v1")) ? authPath.mid(7) : authPath;
}

namespace {

// Its own references only: the authoriser that started it may be gone when it resumes.
QCoro::Task<QString> signChannel(std::shared_ptr<ApiClient> api, QString path, QString socketId, QString channelName) {
    ApiPostOptions options;
    options.body = QJsonObject{{QStringLiteral("socket_id"), socketId}, {QStringLiteral("channel_name"), channelName}};
    const QJsonObject answer = co_await api->post(path, std::move(options));
    const QJsonValue auth = answer.value(QLatin1String("auth"));
    // A missing or empty signature becomes an ApiException whose code is not one of the final
    // ones, so signatureFailed schedules a retry instead of subscribing with nothing.
    if (!auth.isString() || auth.toString().isEmpty())
        throw ApiException(QStringLiteral("BAD_RESPONSE"), QStringLiteral("Phản hồi xác thực kênh không hợp lệ."));
    co_return auth.toString();
}

}  // namespace

PusherAuthorizer apiPusherAuthorizer(std::shared_ptr<ApiClient> api, const PusherSettings& settings) {
    const QString path = pusherAuthPathForClient(settings.authPath);
    // Not a coroutine itself: it copies its captures into signChannel's parameters, which live as
    // long as the task does.
    return [api, path](QString socketId, QString channelName) {
        return signChannel(api, path, std::move(socketId), std::move(channelName));
    };
}

}  // namespace kx
