/*
 * Answers the HTTP requests that QHttpServer has no route for itself. handle() copies a request
 * into a DevRequest and logs it, answer() picks a reply from the scripts, then the routes, then a
 * 404, and send() writes that reply whole, from a file, paced or cut short. Replies that are not
 * finished at once keep their responder alive in m_held or m_paced, which the destructor empties
 * before the server goes. Routes are registered in the constructor or later through route(), and
 * the earliest registered match wins. TLS keys are read in listen(), before the port opens.
 */
#include "devservice/dev_service.h"

#include "devservice/account_routes.h"
#include "devservice/comment_routes.h"
#include "devservice/notification_routes.h"
#include "devservice/preview_routes.h"
#include "devservice/realtime_hub.h"
#include "devservice/release_routes.h"
#include "devservice/story_routes.h"
#include "devservice/tv_routes.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

namespace devservice {

namespace {

// The names are upper case because answer() compares them exactly with the methods that route()
// and script() have put in upper case.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Skipping empty parts makes leading, doubled and trailing slashes irrelevant: "/a//b/" and "a/b"
// both give [a, b]. Patterns and request paths go through this same split, so they compare piece
// by piece.
QStringList segmentsOf(const QString& path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

// Compares one pattern with one path, segment by segment; a "<name>" segment takes whatever stands
// in its place. Pattern [users, <id>] against [users, 7] gives params {id: 7}, while [users] or
// [users, 7, x] fail on length alone.
bool matches(const QStringList& pattern, const QStringList& path, QMap<QString, QString>& params) {
    if (pattern.size() != path.size())
        return false;
    // Values are gathered aside and handed over only on a full match, so a route that fails
    // halfway leaves no stray params for the next one tried.
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        if (part.startsWith(QLatin1Char('<')) && part.endsWith(QLatin1Char('>')))
            found.insert(part.mid(1, part.size() - 2), path[i]);
        else if (part != path[i])
            return false;
    }
    params = found;
    return true;
}

// Fills certificate and key only for use after a true return; on false, error says which part
// could not be read.
bool readTlsKeys(const QString& dir, QSslCertificate& certificate, QSslKey& key, QString& error) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(dir + QStringLiteral("/server.pem"));
    QFile keyFile(dir + QStringLiteral("/server.key"));
    if (certificates.isEmpty() || !keyFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read server.pem and server.key in %1").arg(dir);
        return false;
    }
    const QByteArray pem = keyFile.readAll();
    // A QSslKey built with the wrong algorithm is null, so the PEM text is tried as EC first and
    // then as RSA, and the first key that parses is kept.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        key = QSslKey(pem, algorithm);
        if (!key.isNull())
            break;
    }
    if (key.isNull()) {
        error = QStringLiteral("cannot read the private key %1/server.key").arg(dir);
        return false;
    }
    certificate = certificates.first();
    return true;
}

}  // namespace

// Objects and arrays become documents directly; other values take the detour below, since
// QJsonDocument holds only an object or an array at its top.
DevReply DevReply::json(const QJsonValue& value, int status) {
    QByteArray body;
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A bare value is written as a one-element array and loses its brackets: true becomes
        // "[true]", then "true". This relies on the compact form, which puts nothing outside the
        // brackets.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        body = wrapped.mid(1, wrapped.size() - 2);
    }
    return raw(status, "application/json", body);
}

DevReply DevReply::error(int status, const QString& code, const QString& message, const QJsonObject& extra) {
    // extra goes in first, so a "code" or "message" inside it is replaced by the arguments.
    QJsonObject error = extra;
    error.insert(QStringLiteral("code"), code);
    error.insert(QStringLiteral("message"), message);
    return json(QJsonObject{{QStringLiteral("error"), error}}, status);
}

DevReply DevReply::raw(int status, const QByteArray& contentType, const QByteArray& body) {
    DevReply reply;
    reply.status = status;
    if (!contentType.isEmpty())
        reply.headers.append({"Content-Type", contentType});
    reply.body = body;
    return reply;
}

// With a repeated header the first one wins; use hasHeader() to tell an empty value from an absent
// header.
QByteArray DevRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DevRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString DevRequest::queryValue(const QString& key) const {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QJsonObject DevRequest::jsonBody() const { return QJsonDocument::fromJson(body).object(); }

// Builds JSON objects, which hold a name once: of repeated headers or query items the last value
// stays here, unlike header(), which returns the first.
QJsonObject DevRequest::toJson() const {
    QJsonObject headerObject;
    for (const auto& [key, value] : headers)
        headerObject.insert(QString::fromLatin1(key).toLower(), QString::fromUtf8(value));
    QJsonObject queryObject;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        queryObject.insert(key, value);
    return {{QStringLiteral("method"), QString::fromLatin1(method)},
            {QStringLiteral("path"), path},
            {QStringLiteral("query"), queryObject},
            {QStringLiteral("headers"), headerObject},
            {QStringLiteral("body"), QString::fromUtf8(body)}};
}

DevService::DevService(DevServiceOptions options)
    : m_options(std::move(options)), m_server(std::make_unique<QHttpServer>()) {
    // The handler captures this, which holds because DevService can be neither copied nor moved.
    m_server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        handle(request, std::move(responder));
    });
    route("GET", QStringLiteral("/__log"), [this](const DevRequest&) {
        QJsonArray entries;
        for (const DevRequest& entry : m_log)
            entries.append(entry.toJson());
        return DevReply::json(entries);
    });
    route("POST", QStringLiteral("/__network"), [this](const DevRequest& request) {
        setNetworkCut(request.jsonBody().value(QStringLiteral("cut")).toBool());
        return DevReply::json(QJsonObject{{QStringLiteral("cut"), m_networkCut}});
    });
    // The hub must exist before addRealtimeRoutes() is given a reference to it.
    m_realtime = std::make_unique<RealtimeHub>(*this, *m_server);
    addRealtimeRoutes(*this, *m_server, *m_realtime);
    addAccountRoutes(*this);
    addStoryRoutes(*this);
    addNotificationRoutes(*this);
    addCommentRoutes(*this);
    addReleaseRoutes(*this);
    addTvRoutes(*this);
    addPreviewRoutes(*this);
}

DevService::~DevService() {
    // Held and paced answers go before the server that owns their connections.
    m_paced.clear();
    // Timers that are still waiting for a delayed reply use the server as their context object, so
    // they are dropped when the server is destroyed.
    m_held.clear();
    m_realtime.reset();
    m_server.reset();
}

// With a keys folder, unreadable keys end the call with 0 instead of falling back to plain HTTP.
quint16 DevService::listen(quint16 port) {
    if (!m_options.keysDir.isEmpty()) {
        QSslCertificate certificate;
        QSslKey key;
        if (!readTlsKeys(m_options.keysDir, certificate, key, m_error))
            return 0;
        // sslSetup() takes effect for the next listen(), so it has to come first.
        m_server->sslSetup(certificate, key);
        m_tls = true;
    }
    m_port = m_server->listen(QHostAddress::LocalHost, port);
    if (m_port == 0)
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
    return m_port;
}

QString DevService::origin() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

// Passes the state on through followers of followers. The pointers are not owned: a follower must
// outlive its use here, and followers must not form a loop, or the call would never end.
void DevService::setNetworkCut(bool cut) {
    m_networkCut = cut;
    for (DevService* follower : m_cutFollowers)
        follower->setNetworkCut(cut);
}

void DevService::route(const QByteArray& method, const QString& pattern, Handler handler) {
    // Order of registration matters: answer() stops at the first route that fits, so "/a/<x>"
    // registered before "/a/b" also takes requests for "/a/b".
    m_routes.push_back({method.toUpper(), segmentsOf(pattern), std::move(handler)});
}

// The path is compared whole with the decoded request path. It is not a pattern, so "<name>" has
// no special meaning and a trailing slash counts.
void DevService::script(const QByteArray& method, const QString& path, DevReply reply, int times) {
    m_scripts.push_back({method.toUpper(), path, std::move(reply), times});
}

void DevService::clearScripts() { m_scripts.clear(); }

QList<DevRequest> DevService::requestsTo(const QString& path) const {
    QList<DevRequest> found;
    for (const DevRequest& entry : m_log) {
        if (entry.path == path)
            found.append(entry);
    }
    return found;
}

// The store is made on the first call, which is why the member is mutable, and later calls share
// that one.
std::shared_ptr<AccountStore> DevService::accountStore() const {
    if (!m_accountStore)
        m_accountStore = std::make_shared<AccountStore>(*this);
    return m_accountStore;
}

QJsonDocument DevService::data(const QString& name) const {
    // Names with a "/" or a leading "." give a null document, so "../x" does not lead out of the
    // data folder.
    if (m_options.dataDir.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    QFile file(m_options.dataDir + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is read anew on each call, so an edit shows up without a restart.
    return QJsonDocument::fromJson(file.readAll());
}

// Scripts come before routes, which lets a test override a working route. The request is not const
// because a matching route fills its params.
DevReply DevService::answer(DevRequest& request) {
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (it->method != request.method || it->path != request.path)
            continue;
        // The reply is copied before the script may be erased, and the loop is left at once
        // because erasing invalidates the iterator. With times 2, the first hit leaves 1 and the
        // second reaches 0 and removes the script.
        DevReply reply = it->reply;
        if (it->remaining > 0 && --it->remaining == 0)
            m_scripts.erase(it);
        return reply;
    }
    // Segments are split before decoding, so an encoded "/" stays inside its segment.
    QStringList segments = segmentsOf(request.rawPath.isEmpty() ? request.path : request.rawPath);
    // "/a%2Fb/c" is split into [a%2Fb, c] and decoded to [a/b, c]: two segments, where splitting
    // the decoded path would give three.
    for (QString& segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    for (const Route& route : m_routes) {
        if (route.method != request.method || !matches(route.segments, segments, request.params))
            continue;
        try {
            return route.handler(request);
        } catch (const std::exception& error) {
            // A failing route must not take the whole service down.
            return DevReply::error(500, QStringLiteral("INTERNAL"), QString::fromUtf8(error.what()));
        } catch (...) {
            return DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("route failed"));
        }
    }
    return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy."));
}

void DevService::handle(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    DevRequest entry;
    entry.method = methodName(request.method());
    entry.path = request.url().path();
    entry.rawPath = request.url().path(QUrl::FullyEncoded);
    entry.query = request.query();
    entry.headers = request.headers();
    entry.body = request.body();
    // Logged before any answer is chosen, so cut and unknown requests appear too, but without
    // route params. Reading the log does not add to it.
    if (entry.path != QLatin1String("/__log"))
        m_log.append(entry);
    // Paths under "/__" still get answers during a cut; otherwise POST /__network could not end
    // it.
    if (m_networkCut && !entry.path.startsWith(QLatin1String("/__"))) {
        // Unanswered: the connection just goes, as on a dead network.
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        if (QTcpSocket* socket = held->socket())
            socket->abort();
        m_held.push_back(std::move(held));
        return;
    }
    const DevReply reply = answer(entry);
    // The responder is move-only; a shared pointer lets timer callbacks and the held list keep it
    // alive after this function returns.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    if (reply.delayMs <= 0) {
        send(std::move(held), reply);
        return;
    }
    // The guarded pointer turns null once the socket is deleted, so a client that left during the
    // delay is not written to.
    QPointer<QTcpSocket> socket = held->socket();
    QTimer::singleShot(reply.delayMs, m_server.get(), [this, held, socket, reply]() mutable {
        if (socket)
            send(std::move(held), reply);
    });
}

void DevService::send(std::shared_ptr<QHttpServerResponder> responder, const DevReply& reply) {
    // Tested before the file branch, so this cut also stalls a file reply; the two mid-body cuts
    // have no effect on files.
    if (reply.cut == DevReply::Cut::stallBeforeAnswer) {
        m_held.push_back(std::move(responder));
        return;
    }
    responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers)
        responder->writeHeader(name, value);
    if (reply.file) {
        responder->writeHeader("Content-Length", QByteArray::number(reply.file->length));
        responder->writeBody(QByteArray());  // ends the head
        sendFileBody(std::move(responder), *reply.file, reply.bytesPerSec);
        return;
    }
    // The full size is announced even when only half the body follows, so the client can tell that
    // the answer is incomplete.
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (reply.cut == DevReply::Cut::none && reply.bytesPerSec > 0) {
        sendPaced(std::move(responder), reply);
        return;
    }
    if (reply.cut == DevReply::Cut::none) {
        responder->writeBody(reply.body);
        return;
    }
    // A 9-byte body sends 4 bytes. disconnectFromHost() then still flushes what is queued before
    // closing, unlike the abort() used for a network cut.
    responder->writeBody(reply.body.left(reply.body.size() / 2));
    if (reply.cut == DevReply::Cut::closeMidBody)
        responder->socket()->disconnectFromHost();
    else
        m_held.push_back(std::move(responder));
}

// The body in slices every 50 ms; stops when the peer goes away.
void DevService::sendPaced(std::shared_ptr<QHttpServerResponder> responder, const DevReply& reply) {
    constexpr int pacedTickMs = 50;
    // At 100000 bytes a second a slice is 5000 bytes. The minimum of 1 keeps very low rates
    // moving: 10 a second would round down to 0, so the slowest real pace is 20 bytes a second.
    const qint64 slice = std::max<qint64>(1, reply.bytesPerSec * pacedTickMs / 1000);
    // The first slice leaves at once with the head. A 12000-byte body in 5000-byte slices goes out
    // as 5000 now, 5000 after 50 ms and 2000 after 100 ms.
    responder->writeBody(reply.body.left(slice));
    if (reply.body.size() <= slice)
        return;
    QPointer<QTcpSocket> socket = responder->socket();
    auto timer = std::make_shared<QTimer>();
    m_paced.push_back(timer);
    auto sent = std::make_shared<qint64>(slice);
    // The callback holds a raw pointer to its timer: a shared one would make the timer own itself
    // and never be freed. The responder is captured by value, so it lives as long as the timer.
    QTimer* ticking = timer.get();
    QObject::connect(ticking, &QTimer::timeout, ticking, [this, ticking, socket, responder, body = reply.body, slice, sent] {
        const bool over = !socket || socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size();
        if (!over) {
            socket->write(body.mid(*sent, slice));
            *sent += slice;
        }
        if (over || *sent >= body.size()) {
            ticking->stop();
            // Not inside its own signal: the timer goes on the next turn.
            QTimer::singleShot(0, m_server.get(), [this, ticking] {
                std::erase_if(m_paced, [ticking](const std::shared_ptr<QObject>& held) { return held.get() == ticking; });
            });
        }
    });
    ticking->start(pacedTickMs);
}

}  // namespace devservice
