// The stand-in service: HTTPS on 127.0.0.1 with the service's JSON routes, registered
// per feature area, and what tests need of it: answers scripted per route (status,
// headers, body, delay, stall) and a log of every request, also at GET "/__log".
#pragma once

#include "devservice/file_body.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QHttpServer;
class QObject;
class QHttpServerRequest;
class QHttpServerResponder;

namespace devservice {

class AccountStore;
class RealtimeHub;

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct DevReply {
    // How an answer is cut short, for tests of time-outs and broken connections.
    enum class Cut {
        none,
        stallBeforeAnswer,  // never answer; the connection stays open
        stallMidBody,       // send the status, headers and half the body, then nothing more
        closeMidBody,       // send the status, headers and half the body, then close
    };

    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;
    Cut cut = Cut::none;
    // Above 0: the body goes out at about this many bytes a second (with Cut::none).
    qint64 bytesPerSec = 0;
    // When set, the body is this part of a file, read from disk as it goes out (`body`
    // and `cut` are not used).
    std::optional<DevFileBody> file;

    static DevReply json(const QJsonValue& value, int status = 200);
    // The service's error shape: {"error": {"code", "message", ...extra}}.
    static DevReply error(int status, const QString& code, const QString& message, const QJsonObject& extra = {});
    static DevReply raw(int status, const QByteArray& contentType, const QByteArray& body);
};

struct DevRequest {
    QByteArray method;
    QString path;     // decoded
    QString rawPath;  // as sent, percent-encoded: "%2F" inside a segment stays there
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    // The values of the "<name>" segments of the route that matched.
    QMap<QString, QString> params;

    // A header's value (names compare without case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // A query item's value, fully decoded; empty when absent.
    QString queryValue(const QString& key) const;
    // The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
    // The log form: method, path, query, headers (names in lower case), body.
    QJsonObject toJson() const;
};

struct DevServiceOptions {
    QString dataDir;  // sample data: one JSON file per name
    QString keysDir;  // server.pem and server.key; without it the service speaks plain HTTP
};

class DevService {
public:
    explicit DevService(DevServiceOptions options = {});
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure
    // (errorString() says why).
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    bool usesTls() const { return m_tls; }
    // "https://127.0.0.1:<port>" (or http without keys).
    QString origin() const;
    QString errorString() const { return m_error; }

    using Handler = std::function<DevReply(const DevRequest&)>;
    // A route; "<name>" in the pattern matches one path segment, found in params.
    void route(const QByteArray& method, const QString& pattern, Handler handler);

    // The next `times` requests for method and path (no query) get `reply`, before any
    // route; a negative count keeps the answer until clearScripts(). Scripts for one
    // route are used in the order given.
    void script(const QByteArray& method, const QString& path, DevReply reply, int times = -1);
    void clearScripts();

    const QList<DevRequest>& requestLog() const { return m_log; }
    QList<DevRequest> requestsTo(const QString& path) const;
    void clearLog() { m_log.clear(); }

    // While cut, every request outside "/__" is logged and its connection closed without
    // an answer, as if the network were gone. "POST /__network {"cut": true|false}" flips
    // it for this service and the ones that follow it (a media mirror, say).
    void setNetworkCut(bool cut);
    bool networkCut() const { return m_networkCut; }
    void followNetworkCut(DevService* other) { m_cutFollowers.push_back(other); }

    // Sample data: the document in "<dataDir>/<name>.json"; null when missing or unreadable.
    QJsonDocument data(const QString& name) const;

    // The users' records (account_store.h): one for the whole service, which the sign-in,
    // profile, VIP and balance routes all read and change.
    std::shared_ptr<AccountStore> accountStore() const;

    // The realtime socket on this service's port (realtime_hub.h).
    RealtimeHub& realtime() { return *m_realtime; }

private:
    mutable std::shared_ptr<AccountStore> m_accountStore;
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    struct Script {
        QByteArray method;
        QString path;
        DevReply reply;
        int remaining;
    };

    void handle(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    DevReply answer(DevRequest& request);
    void send(std::shared_ptr<QHttpServerResponder> responder, const DevReply& reply);
    void sendPaced(std::shared_ptr<QHttpServerResponder> responder, const DevReply& reply);

    DevServiceOptions m_options;
    std::unique_ptr<QHttpServer> m_server;
    std::unique_ptr<RealtimeHub> m_realtime;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_error;
    std::vector<Route> m_routes;
    std::vector<Script> m_scripts;
    QList<DevRequest> m_log;
    bool m_networkCut = false;
    std::vector<DevService*> m_cutFollowers;
    // Answers held back (stalled) until the service stops.
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;
    // Timers of paced answers; each holds its answer until the body is out.
    std::vector<std::shared_ptr<QObject>> m_paced;
};

}  // namespace devservice
