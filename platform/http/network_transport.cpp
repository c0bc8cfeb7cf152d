/*
 * Sends requests over QNetworkAccessManager and collects their answers, following redirects
 * itself. After checking the request, send() loops: each turn builds a wire request, runs it under
 * a ReplyWatch and ends in a second try with all roots, a further hop, a failure or the response.
 * The watch turns the reply's signals into time-outs, size limits and one stored failure, which
 * result() throws after the reply has finished. The manager and the TLS configurations are made on
 * first use and kept, and platformRootsRead() is awaited before the full configuration is built.
 */
#include "platform/http/network_transport.h"

#include "platform/async/completion.h"
#include "platform/async/run_on_worker.h"
#include "platform/http/http_failure.h"
#include "platform/http/stream_reply_errors.h"
#include "platform/http/stream_thread.h"

#include <QCoro/QCoroFuture>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>

#include <chrono>
#include <utility>

namespace kx::http {

namespace {

// Used on the first address and on each redirect target, since Qt would also open other schemes,
// such as file.
bool isHttpScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Fills in the scheme's default, so an https address without a port and one with 443 both give 443
// and count as one origin.
int effectivePort(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// A step from http to https on the same host is a change of origin, as the schemes differ.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// A CR or LF within a field would end its line early and let the rest be read as another header.
bool breaksHeaderLine(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// Other 3xx codes, such as 304, are ordinary answers and go back to the caller.
bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Redirects are followed for GET and HEAD; a POST answered with 303 goes on as a GET.
bool followsRedirect(const QByteArray& method, int status) {
    // A POST answered with 301, 302, 307 or 308 is not repeated elsewhere; the caller gets that
    // answer.
    if (method == "GET" || method == "HEAD")
        return isRedirectStatus(status);
    return method == "POST" && status == 303;
}

// Qt's reply errors between 201 and 499 stand for an HTTP status that arrived; the rest
// are failures of the connection, a proxy or the protocol.
bool isStatusError(QNetworkReply::NetworkError error) {
    // The protocol errors, 301 to 399, lie inside that span and are cut out again. A 404 gives
    // ContentNotFoundError, 203, and counts as a status.
    return error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownServerError &&
           !(error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::ProtocolFailure);
}

HttpFailureKind kindOfError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TimeoutError:
        return HttpFailureKind::receiveTimeout;
    case QNetworkReply::OperationCanceledError:
        return HttpFailureKind::cancel;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    // A proxy's time-out counts as a failed connection, not as one of the request's own limits.
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return HttpFailureKind::connectionError;
    default:
        return HttpFailureKind::unknown;
    }
}

// From this size on a body is decoded on a worker: parsing a long JSON answer would hold
// the UI loop for as long as it takes.
constexpr qsizetype workerDecodeBytes = 64 * 1024;

// Takes its arguments by value, so they live in the coroutine while it waits. Raw bytes need no
// decoding and stay here at any size; other bodies go to a worker from exactly 65536 bytes.
QCoro::Task<ResponseBody> decodeOffThread(QByteArray body, QString contentType, ResponseType type) {
    if (type == ResponseType::bytes || body.size() < workerDecodeBytes)
        co_return decodeBody(body, contentType, type);
    QFuture<ResponseBody> decoding = runOnWorker(
        [body = std::move(body), contentType, type] { return decodeBody(body, contentType, type); });
    co_return co_await decoding;
}

// One exchange of request and answer, without redirects.
struct Hop {
    int status = 0;
    QString reason;
    HttpHeaders headers;
    // Stays empty when the body was written to the sink.
    QByteArray body;
};

// Watches one reply: its connect, send and receive time-outs (Qt has only a transfer
// time-out, so they are built from the reply's progress signals), cancellation, and its
// body, kept or written to the sink.
class ReplyWatch : public QObject {
public:
    ReplyWatch(QNetworkReply* reply, const RequestOptions& request, qint64 uploadSize, QIODevice* sink,
               const CancelToken& closing)
        : m_reply(reply), m_timeouts(request.timeouts), m_uploadTotal(uploadSize), m_sink(sink),
          m_request(request) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { abortAs(timeoutKind(), QStringLiteral("no progress within the time limit")); });
        // A new connection starts: the connect limit counts from here.
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { rearm(); });
        connect(reply, &QNetworkReply::encrypted, this, [this] { progressed(true); });
        // Marks the connection as made where no handshake is reported: plain http, or a connection
        // taken from the pool.
        connect(reply, &QNetworkReply::requestSent, this, [this] { progressed(true); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64) {
            // Keeps the highest count, so a lower one reported later cannot bring a finished send
            // stage back.
            m_uploaded = std::max(m_uploaded, sent);
            // A report of 0 bytes proves no connection, so the connect limit stays in force.
            progressed(sent > 0);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { onHeaders(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { onData(); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            progressed(true);
            if (m_request.onReceiveProgress)
                m_request.onReceiveProgress(received, total);
        });
        // The errors are just recorded. Nothing tells Qt to ignore them, so it fails the
        // handshake, and result() names the first one.
        connect(reply, &QNetworkReply::sslErrors, this,
                [this](const QList<QSslError>& errors) { m_sslErrors += errors; });
        m_cancelled = request.cancelToken.onCancel(
            [this] { abortAs(HttpFailureKind::cancel, QStringLiteral("cancelled")); });
        m_closed = closing.onCancel(
            [this] { abortAs(HttpFailureKind::cancel, QStringLiteral("transport closed")); });
        // Resumes the awaiting coroutine on a later turn of the loop, never inside a signal
        // of the reply or of this watch.
        connect(reply, &QNetworkReply::finished, this, [this] { m_finished.complete(); });
        // A reply that had finished before the signal was connected does not emit it again, and
        // the wait in send() would not end.
        if (reply->isFinished())
            m_finished.complete();
        // Starts the connect limit even if no signal ever comes.
        rearm();
    }

    Completion& finished() { return m_finished; }

    // After the reply finished: the answer, or the failure.
    Hop result() {
        m_timer.stop();
        // Takes what arrived since the last readyRead. This can still pass the size limit or fail
        // at the sink, so the stored failure is looked at afterwards.
        onData();
        // Goes before the reply's own error, which after an abort would say no more than that it
        // was cancelled.
        if (m_abortedAs)
            throw HttpFailure(*m_abortedAs, m_request, m_abortMessage, std::nullopt, m_abortError);
        const QNetworkReply::NetworkError error = m_reply->error();
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            // Asked before kindOfError(), which would turn a refused certificate into a general
            // connectionError.
            if (!m_sslErrors.isEmpty()) {
                throw HttpFailure(HttpFailureKind::badCertificate, m_request,
                                  m_sslErrors.first().errorString());
            }
            throw HttpFailure(error == QNetworkReply::NoError ? HttpFailureKind::unknown : kindOfError(error),
                              m_request, m_reply->errorString());
        }
        Hop hop;
        hop.status = status.toInt();
        hop.reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        for (const auto& [name, value] : m_reply->rawHeaderPairs())
            hop.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
        hop.body = m_body;
        // An error status such as 404 passes this test and is returned as a normal hop.
        if (error != QNetworkReply::NoError && !isStatusError(error)) {
            // The connection failed after an answer began: the failure carries that answer.
            HttpResponse partial;
            partial.request = m_request;
            partial.statusCode = hop.status;
            partial.statusMessage = hop.reason;
            partial.headers = hop.headers;
            partial.data = decodeBody(hop.body, hop.headers.value(QStringLiteral("content-type")),
                                      m_request.responseType);
            partial.realUri = m_reply->url();
            throw HttpFailure(kindOfError(error), m_request, m_reply->errorString(), partial);
        }
        return hop;
    }

    // Meaningful once the reply has finished; send() then leaves the response's data empty.
    bool wroteToSink() const { return m_toSink; }

private:
    // Names the stage the reply is in. With 5000 bytes to send, no connection gives
    // connectionTimeout, 2000 bytes sent give sendTimeout, and all 5000 sent, or headers already
    // seen, give receiveTimeout. A request without a body goes from connecting straight to
    // receiving.
    HttpFailureKind timeoutKind() const {
        if (!m_connected)
            return HttpFailureKind::connectionTimeout;
        if (!m_headersSeen && m_uploadTotal > 0 && m_uploaded < m_uploadTotal)
            return HttpFailureKind::sendTimeout;
        return HttpFailureKind::receiveTimeout;
    }

    // Picks the limit by the same stage as the failure, so the time-out reported is the one that
    // ran out.
    std::chrono::milliseconds currentLimit() const {
        switch (timeoutKind()) {
        case HttpFailureKind::connectionTimeout: return m_timeouts.connect;
        case HttpFailureKind::sendTimeout: return m_timeouts.send;
        default: return m_timeouts.receive;
        }
    }

    // Each sign of progress starts the current stage's limit afresh.
    void rearm() {
        if (m_abortedAs || m_reply->isFinished())
            return;
        const std::chrono::milliseconds limit = currentLimit();
        // Zero or less means no limit, and the timer of an earlier stage has to be stopped.
        if (limit.count() > 0)
            m_timer.start(limit);
        else
            m_timer.stop();
    }

    void progressed(bool connected) {
        if (connected)
            m_connected = true;
        rearm();
    }

    void onHeaders() {
        m_connected = true;
        m_headersSeen = true;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Decided before any body byte is handled. Error answers and redirects are kept in memory,
        // so the sink gets bytes from a successful answer alone.
        m_toSink = m_sink && status.isValid() && m_request.statusIsSuccess(status.toInt()) &&
                   !followsRedirect(m_request.method, status.toInt());
        // A body that says it is longer than the limit is not waited for.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Covers bodies kept in memory; one bound for the sink is counted in onData() as it
        // arrives.
        if (!m_toSink && length.isValid() && m_request.maxBodyBytes > 0 && length.toLongLong() > m_request.maxBodyBytes) {
            failTooLong();
            return;
        }
        rearm();
    }

    void onData() {
        if (m_abortedAs)
            return;
        const QByteArray data = m_reply->readAll();
        if (data.isEmpty())
            return;
        // Counted before it is stored: with a limit of 1000 and 900 bytes kept, a piece of 200
        // makes 1100, fails the request and is dropped whole. The count covers the sink's bytes
        // too.
        m_bodyBytes += data.size();
        if (m_request.maxBodyBytes > 0 && m_bodyBytes > m_request.maxBodyBytes) {
            failTooLong();
            return;
        }
        if (!m_toSink) {
            m_body += data;
            return;
        }
        // A short write fails the request as well, since the sink would otherwise miss part of the
        // body.
        if (m_sink->write(data) != data.size())
            failAs(HttpFailureKind::unknown, QStringLiteral("could not write the answer: ") + m_sink->errorString());
    }

    void failTooLong() {
        // Set before failAs() and skipped after an earlier failure, so the attached exception
        // belongs to the failure that is reported.
        if (!m_abortedAs)
            m_abortError = std::make_exception_ptr(AnswerTooLong(m_request.maxBodyBytes));
        failAs(HttpFailureKind::unknown,
               QStringLiteral("the answer is longer than %1 bytes").arg(m_request.maxBodyBytes));
    }

    // Time-outs and cancellation count only while the reply runs.
    void abortAs(HttpFailureKind kind, const QString& message) {
        if (m_reply->isFinished())
            return;
        failAs(kind, message);
    }

    // The first failure counts, also one found after the reply finished (its last piece
    // could not be written): the request fails either way.
    void failAs(HttpFailureKind kind, const QString& message) {
        if (m_abortedAs)
            return;
        // Stored before the abort, which can emit finished at once; onData() and rearm() then see
        // that the request has failed and do nothing.
        m_abortedAs = kind;
        m_abortMessage = message;
        m_timer.stop();
        abortRunningReply(m_reply);
    }

    // Not owned: send() holds the reply and destroys the watch first.
    QNetworkReply* m_reply;
    Timeouts m_timeouts;
    qint64 m_uploadTotal;
    qint64 m_uploaded = 0;
    QIODevice* m_sink;
    // A reference into the frame of send(), which outlives the watch.
    const RequestOptions& m_request;
    QTimer m_timer;
    bool m_connected = false;
    bool m_headersSeen = false;
    bool m_toSink = false;
    qint64 m_bodyBytes = 0;
    QByteArray m_body;
    QList<QSslError> m_sslErrors;
    std::optional<HttpFailureKind> m_abortedAs;
    QString m_abortMessage;
    std::exception_ptr m_abortError;
    Completion m_finished;
    CancelToken::Registration m_cancelled;
    CancelToken::Registration m_closed;
};

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        // Deletion waits for the event loop, because signals of the reply may still be on their
        // way.
        if (reply)
            reply->deleteLater();
    }
};

}  // namespace

// Opens nothing and reads no roots yet; that is left to the first request.
NetworkTransport::NetworkTransport(TlsTrust trust) : m_trust(std::move(trust)) {}

NetworkTransport::~NetworkTransport() = default;

// The manager belongs to the thread that first calls this, so the transport has to be used from
// that same thread.
QNetworkAccessManager& NetworkTransport::manager() {
    if (!m_manager)
        useManager(std::make_unique<QNetworkAccessManager>());
    return *m_manager;
}

void NetworkTransport::useManager(std::unique_ptr<QNetworkAccessManager> manager) {
    m_manager = std::move(manager);
    // With Qt's own following, the hops would escape the limit, the allowHop check and the removal
    // of credentials in send().
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // send() reads a reply on a later turn than its finished signal, so the manager must not
    // delete it by itself.
    m_manager->setAutoDeleteReplies(false);
}

QNetworkRequest NetworkTransport::wireRequest(const QUrl& url, const HttpHeaders& headers,
                                              const QByteArray& contentType, bool addedRootsOnly) {
    QNetworkRequest wire(url);
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Manual on these three keeps Qt from adding stored cookies or cached credentials, and from
    // saving cookies: what goes out is what the headers say.
    wire.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        wire.setSslConfiguration(addedRootsOnly ? addedRootsConfiguration() : sslConfiguration());
    // Names go out as Latin-1 and values as UTF-8, the same way result() reads them back.
    for (const auto& [name, value] : headers.entries())
        wire.setRawHeader(name.toLatin1(), value.toUtf8());
    // A content type stated in the headers wins over the one of the encoded body.
    if (!contentType.isEmpty() && !headers.contains(QStringLiteral("content-type")))
        wire.setRawHeader("Content-Type", contentType);
    return wire;
}

// Built once and kept, which also tells platformRootsRead() that there is nothing left to wait
// for.
const QSslConfiguration& NetworkTransport::sslConfiguration() {
    if (!m_sslConfiguration)
        m_sslConfiguration = m_trust.configuration();
    return *m_sslConfiguration;
}

// Kept apart from the full configuration, so a first try under the added roots does not count as
// having read the platform's.
const QSslConfiguration& NetworkTransport::addedRootsConfiguration() {
    if (!m_addedRootsConfiguration)
        m_addedRootsConfiguration = TlsTrust::only(m_trust.extraRoots()).configuration();
    return *m_addedRootsConfiguration;
}

// Returns without waiting when the full configuration exists or the trust does not list the
// platform's roots.
QCoro::Task<> NetworkTransport::platformRootsRead() {
    if (m_sslConfiguration || !m_trust.listsPlatformRoots())
        co_return;
    QFuture<void> reading = m_trust.rootsRead();
    co_await reading;
}

void NetworkTransport::close(bool force) {
    if (force) {
        // The fresh token is in place before the old one is cancelled, so a request started by one
        // of the callbacks is not ended with the others. The watches listen to the old token and
        // fail with kind cancel.
        CancelToken closing = std::exchange(m_closing, CancelToken());
        closing.cancel(QStringLiteral("transport closed"));
    }
    // Done without force too, so later requests open new connections.
    if (m_manager)
        m_manager->clearConnectionCache();
    if (m_streamThread)
        m_streamThread->clearConnectionCache();
}

QCoro::Task<HttpResponse> NetworkTransport::send(RequestOptions request, QIODevice* sink) {
    // followsRedirect() compares with upper-case names.
    request.method = request.method.toUpper();
    QUrl url = request.uri();
    if (!isHttpScheme(url))
        throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("only http and https addresses are allowed"));
    for (const auto& [name, value] : request.headers.entries()) {
        if (name.isEmpty() || breaksHeaderLine(name) || breaksHeaderLine(value))
            throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("a header field is not a single line"));
    }
    if (request.cancelToken.isCancelled())
        throw HttpFailure(HttpFailureKind::cancel, request, QStringLiteral("cancelled"));

    // Method, body, headers and url are working copies that redirects may change; the request
    // itself stays as the caller gave it, for failures and for the response.
    QByteArray method = request.method;
    RequestBody::Encoded body = request.body.encode();
    HttpHeaders headers = request.headers;
    // The length is the body's own; a stated one could only disagree with it.
    headers.remove(QStringLiteral("content-length"));
    // Under a trust that adds roots to the platform's (a development CA), a request first
    // trusts the added roots alone: a host whose chain ends at one of them then never has
    // the platform's hundred-odd roots read, and a connection that never gets as far as
    // its handshake reads nothing. A handshake refused there is tried once more with all
    // of the trust's roots, as every later request is: it fails before anything is sent,
    // and the second try makes the same checks as always.
    bool addedRootsOnly = m_trust.listsPlatformRoots() && !m_platformRootsNeeded;
    if (!addedRootsOnly) {
        QCoro::Task<> readingRoots = platformRootsRead();
        co_await std::move(readingRoots);
    }
    int redirectCount = 0;
    for (;;) {
        // Another request may have found out meanwhile that the platform's roots are needed; this
        // one then changes over before its next hop. It is also how a refused first try comes back
        // with all roots.
        if (addedRootsOnly && m_platformRootsNeeded) {
            addedRootsOnly = false;
            QCoro::Task<> readingRoots = platformRootsRead();
            co_await std::move(readingRoots);
        }
        QNetworkRequest wire = wireRequest(url, headers, body.contentType, addedRootsOnly);

        // An empty body with a content type is still sent as a body; the form without one needs
        // both to be empty.
        std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
            body.contentType.isEmpty() && body.data.isEmpty() ? manager().sendCustomRequest(wire, method)
                                                              : manager().sendCustomRequest(wire, method, body.data));
        Hop hop;
        bool toSink = false;
        bool refusedUnderAddedRoots = false;
        {
            // The inner scope ends the watch before the reply, which it listens to, is deleted.
            ReplyWatch watch(reply.get(), request, body.data.size(), sink, m_closing);
            co_await watch.finished();
            try {
                hop = watch.result();
            } catch (const HttpFailure& failure) {
                // Once all roots are in use a certificate failure is final, so there is at most
                // one such second try per request.
                if (!addedRootsOnly || failure.kind() != HttpFailureKind::badCertificate)
                    throw;
                // Noted here and acted on below, after the watch is gone.
                refusedUnderAddedRoots = true;
            }
            toSink = watch.wroteToSink();
        }
        if (refusedUnderAddedRoots) {
            // The pool keeps a connection's TLS configuration for every request it takes
            // later: the connections made under the added roots alone go.
            if (!std::exchange(m_platformRootsNeeded, true))
                manager().clearConnectionCache();
            // Repeats the same address and does not count as a redirect.
            continue;
        }

        if (request.redirects.follow && followsRedirect(method, hop.status)) {
            const QString location = hop.headers.value(QStringLiteral("location"));
            // A redirect status without a location is returned to the caller as the answer.
            if (!location.isEmpty()) {
                // With a limit of 5, five redirects are followed and the sixth one fails.
                if (redirectCount >= request.redirects.maxRedirects)
                    throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("too many redirects"));
                // A relative location counts from the current hop: "c" seen at /a/b leads to /a/c.
                const QUrl next = url.resolved(QUrl(location));
                if (!isHttpScheme(next))
                    throw HttpFailure(HttpFailureKind::unknown, request,
                                      QStringLiteral("redirect to an address that is not http or https"));
                // The caller's check runs on the resolved address, before anything is sent there.
                if (request.redirects.allowHop && !request.redirects.allowHop(next))
                    throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("redirect to an address not allowed"));
                // Credentials stay with the origin they were meant for.
                if (!sameOrigin(url, next))
                    headers.remove(QStringLiteral("authorization"));
                // A 303 asks for the result by GET, so the body and its content type are dropped.
                // HEAD stays HEAD, and the other codes keep the method.
                if (hop.status == 303 && method != "HEAD") {
                    method = "GET";
                    body = {};
                    headers.remove(QStringLiteral("content-type"));
                }
                // Changed after the origin check above, which needs the address of the hop just
                // made.
                url = next;
                ++redirectCount;
                continue;
            }
        }

        // Reached with any status: an error answer is returned, not thrown.
        HttpResponse response;
        response.request = request;
        response.statusCode = hop.status;
        response.statusMessage = hop.reason;
        response.headers = hop.headers;
        // When the body went to the sink, data keeps its empty state.
        if (!toSink) {
            QCoro::Task<ResponseBody> decoding =
                decodeOffThread(std::move(hop.body), hop.headers.value(QStringLiteral("content-type")),
                                request.responseType);
            response.data = co_await std::move(decoding);
        }
        // The address of the last hop, while response.request still names the first one.
        response.realUri = url;
        response.redirectCount = redirectCount;
        co_return response;
    }
}

}  // namespace kx::http
