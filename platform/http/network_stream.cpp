// NetworkTransport's streamed answers: one reply per hop, read as the caller pulls, with a
// bounded read buffer so a slow reader holds the connection back instead of the memory;
// on the caller's thread, or on the transport's stream thread when the options ask.
#include "platform/http/network_transport.h"

#include "platform/http/http_failure.h"
#include "platform/http/stream_reply_errors.h"
#include "platform/http/stream_thread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <utility>

namespace kx::http {

namespace {

// The most one next() hands out: 600 KiB waiting in the reply come as pieces of 256, 256 and 88
// KiB.
constexpr qint64 streamChunkMaxBytes = 256 * 1024;

// Asked for the first address and for each redirect target, so a Location header cannot lead to
// another scheme that Qt would open, such as file.
bool streamIsHttpUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A CR or LF inside a field would end its line early and let the rest pass as a further header.
bool streamBreaksHeaderLine(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// Follows one reply: its head, its body as it becomes readable, its time-outs and its
// cancellation. A single coroutine waits on it at a time; it resumes on a later turn of
// the loop, never inside a signal of the reply.
class StreamReplyWatch : public QObject {
public:
    StreamReplyWatch(QNetworkReply* reply, const RequestOptions& request, const CancelToken& closing)
        : m_reply(reply), m_request(request) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            fail(m_connected ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectionTimeout,
                 QStringLiteral("no progress within the time limit"));
        });
        // Restarts the connect limit without marking the connection as made, unlike the signals
        // below.
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { rearm(); });
        connect(reply, &QNetworkReply::encrypted, this, [this] { progressed(); });
        connect(reply, &QNetworkReply::requestSent, this, [this] { progressed(); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            // Set before progressed() wakes the coroutine, since openHop() looks at this flag when
            // it resumes.
            m_headSeen = true;
            progressed();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this] { progressed(); });
        connect(reply, &QNetworkReply::finished, this, [this] {
            m_timer.stop();
            wake();
        });
        m_cancelled = request.cancelToken.onCancel([this] { fail(HttpFailureKind::cancel, QStringLiteral("cancelled")); });
        m_closed = closing.onCancel([this] { fail(HttpFailureKind::cancel, QStringLiteral("transport closed")); });
        // Starts the connect limit at once, so a reply that gives no signal at all still times
        // out.
        rearm();
    }

    bool headSeen() const { return m_headSeen; }
    // Also true when the reply object is gone, so a loop waiting on it stops instead of waiting
    // for a signal that cannot come.
    bool ended() const { return m_failure.has_value() || !m_reply || m_reply->isFinished(); }
    void throwIfFailed() const {
        if (m_failure)
            throw *m_failure;
    }

    // Waits for the next sign of the reply (head, data, end, failure).
    auto changed() {
        struct Awaiter {
            StreamReplyWatch& watch;
            // A sign that came while nobody waited is kept in m_pending and makes the next wait
            // return at once, so nothing is lost between a check and its wait.
            bool await_ready() const noexcept { return std::exchange(watch.m_pending, false); }
            void await_suspend(std::coroutine_handle<> handle) { watch.m_waiter = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

    // The failure the exchange ended with, if any, once the reply has finished.
    void throwIfBroken() const {
        // A failure recorded by fail() goes first: the abort that follows it leaves an error of
        // its own on the reply, which would hide the time-out or cancellation.
        throwIfFailed();
        if (!m_reply)
            throw HttpFailure(HttpFailureKind::cancel, m_request, QStringLiteral("transport closed"));
        const QNetworkReply::NetworkError error = m_reply->error();
        // An error that merely mirrors an HTTP status is not a broken exchange: a 404 answer has a
        // head and a body to read like any other.
        if (error != QNetworkReply::NoError && !streamIsStatusError(error))
            throw HttpFailure(streamFailureKind(error), m_request, m_reply->errorString());
    }

    void fail(HttpFailureKind kind, const QString& message) {
        // The first failure stays, so whatever the abort below sets off cannot replace it. It is
        // stored before the abort because aborting can emit finished at once.
        if (m_failure)
            return;
        m_failure.emplace(kind, m_request, message);
        m_timer.stop();
        abortRunningReply(m_reply);
        wake();
    }

    void rearm() {
        if (m_failure || !m_reply || m_reply->isFinished())
            return;
        // The connect limit holds until the first sign of a connection, the receive limit after
        // it. A limit of zero or less means no time-out.
        const std::chrono::milliseconds limit = m_connected ? m_request.timeouts.receive : m_request.timeouts.connect;
        if (limit.count() > 0)
            m_timer.start(limit);
        else
            m_timer.stop();
    }

private:
    void progressed() {
        m_connected = true;
        rearm();
        wake();
    }

    // Several signals may come before the coroutine runs again. The first takes the waiter and
    // queues its resumption; the later ones find no waiter and set m_pending, which costs one
    // extra pass. Callers therefore check the reply's state again after each wait.
    void wake() {
        m_pending = true;
        if (!m_waiter)
            return;
        std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
        // The queued resumption delivers this sign itself; left set, the flag would report it
        // twice.
        m_pending = false;
        // Queued on the watch, so Qt drops the call if the watch is destroyed before it runs.
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    // The transport's pool owns the reply: it goes when the transport does.
    QPointer<QNetworkReply> m_reply;
    // A copy, since the watch outlives the openHop() call that made it and needs the request for
    // its limits and failures.
    RequestOptions m_request;
    QTimer m_timer;
    bool m_connected = false;
    bool m_headSeen = false;
    bool m_pending = false;
    std::coroutine_handle<> m_waiter;
    std::optional<HttpFailure> m_failure;
    CancelToken::Registration m_cancelled;
    CancelToken::Registration m_closed;
};

struct StreamReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply) {
            // Deleting a running reply ends its request; an abort could meet the error of
            // its status still queued for it, a second error of one reply.
            reply->disconnect();
            reply->deleteLater();
        }
    }
};
using StreamReplyPtr = std::unique_ptr<QNetworkReply, StreamReplyDeleter>;

// Owns the reply and its watch once the head has arrived. The caller pulls the body through
// next(); between pulls the bytes wait in the reply's bounded buffer.
class NetworkResponseStream final : public ResponseStream {
public:
    NetworkResponseStream(ResponseHead head, StreamReplyPtr reply, std::unique_ptr<StreamReplyWatch> watch)
        : m_watch(std::move(watch)), m_reply(reply.release()) {
        m_head = std::move(head);
    }
    ~NetworkResponseStream() override {
        // The watch goes first: it listens to the reply.
        m_watch.reset();
        // The pointer is null if the manager deleted the reply first, which the deleter accepts.
        StreamReplyDeleter()(m_reply.data());
    }

    QCoro::Task<std::optional<QByteArray>> next() override {
        for (;;) {
            // Checked before the watch is touched, because discard() destroys it.
            if (m_discarded)
                co_return std::nullopt;
            // A recorded failure comes before buffered bytes: after a time-out or cancellation the
            // rest of the buffer is not handed out.
            m_watch->throwIfFailed();
            // With the reply gone this call throws, so the lines below may use the pointer.
            if (!m_reply)
                m_watch->throwIfBroken();
            // Bytes are taken before the end is looked at, so what a finished reply still holds is
            // delivered ahead of its end or its error.
            if (m_reply->bytesAvailable() > 0) {
                QByteArray chunk = m_reply->read(std::min(m_reply->bytesAvailable(), streamChunkMaxBytes));
                // Taking a piece counts as progress and gives the receive limit a fresh start.
                m_watch->rearm();
                co_return chunk;
            }
            if (m_reply->isFinished()) {
                m_watch->throwIfBroken();
                co_return std::nullopt;
            }
            co_await m_watch->changed();
        }
    }

    void discard() override {
        m_discarded = true;
        // Without an abort, for the reason the deleter gives; the watch stops following it.
        if (m_reply) {
            m_watch.reset();
            StreamReplyDeleter()(m_reply.data());
            m_reply = nullptr;
        }
    }

private:
    std::unique_ptr<StreamReplyWatch> m_watch;
    QPointer<QNetworkReply> m_reply;
    bool m_discarded = false;
};

// Narrower than in send(): a POST answered with 303 is not followed here and reaches the caller as
// its answer.
bool streamFollowsRedirect(const QByteArray& method, int status) {
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirect && (method == "GET" || method == "HEAD");
}

}  // namespace

// Opens the answer and returns once its head is there, with the body unread. Address, header
// fields and cancellation are checked before anything goes out; then each turn of the loop opens
// one hop and either follows its redirect or returns it, whatever its status.
QCoro::Task<std::unique_ptr<ResponseStream>> NetworkTransport::stream(RequestOptions request, StreamOptions options) {
    // The redirect test compares with upper-case names, so "get" has to become "GET" first.
    request.method = request.method.toUpper();
    QUrl url = request.uri();
    if (!streamIsHttpUrl(url))
        throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("only http and https addresses are allowed"));
    for (const auto& [name, value] : request.headers.entries()) {
        if (name.isEmpty() || streamBreaksHeaderLine(name) || streamBreaksHeaderLine(value))
            throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("a header field is not a single line"));
    }
    if (request.cancelToken.isCancelled())
        throw HttpFailure(HttpFailureKind::cancel, request, QStringLiteral("cancelled"));
    const RequestBody::Encoded body = request.body.encode();
    HttpHeaders headers = request.headers;
    // The length is taken from the encoded body; a stated one could contradict it.
    headers.remove(QStringLiteral("content-length"));

    const bool sendBody = !(body.contentType.isEmpty() && body.data.isEmpty());
    // Qt reads a buffer size of 0 as unlimited, so the floor of 16 KiB also keeps the buffer
    // bounded when the options say 0.
    const qint64 readBufferBytes = std::max<qint64>(options.readBufferBytes, 16 * 1024);
    QCoro::Task<> readingRoots = platformRootsRead();
    // Has to end before wireRequest() below builds the full TLS configuration.
    co_await std::move(readingRoots);
    int redirectCount = 0;
    for (;;) {
        QNetworkRequest wire = wireRequest(url, headers, body.contentType);
        ResponseHead base;
        base.realUri = url;
        base.redirectCount = redirectCount;
        QCoro::Task<std::unique_ptr<ResponseStream>> opening =
            options.readOnStreamThread
                ? StreamThread::open(streamThread(), std::move(wire), request, body.data, sendBody, readBufferBytes,
                                     m_closing, std::move(base))
                : openHop(std::move(wire), request, body.data, sendBody, readBufferBytes, std::move(base));
        std::unique_ptr<ResponseStream> hop = co_await std::move(opening);
        const ResponseHead& head = hop->head();

        const QString location = head.headers.value(QStringLiteral("location"));
        if (request.redirects.follow && streamFollowsRedirect(request.method, head.statusCode) && !location.isEmpty()) {
            // With a limit of 5, five redirects are followed and the sixth fails the request.
            if (redirectCount >= request.redirects.maxRedirects)
                throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("too many redirects"));
            // A relative location counts from the current hop: "c" seen at /a/b leads to /a/c.
            const QUrl next = url.resolved(QUrl(location));
            if (!streamIsHttpUrl(next) || (options.allowRedirect && !options.allowRedirect(next)) ||
                (request.redirects.allowHop && !request.redirects.allowHop(next)))
                throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("redirect to an address not allowed"));
            // Drops the redirect's reply with its body unread. The head reference points into this
            // object and must not be used after it.
            hop.reset();
            url = next;
            ++redirectCount;
            continue;
        }
        co_return hop;
    }
}

QCoro::Task<std::unique_ptr<ResponseStream>> NetworkTransport::openHop(QNetworkRequest wire, RequestOptions request,
                                                                       QByteArray body, bool sendBody,
                                                                       qint64 readBufferBytes, ResponseHead head) {
    StreamReplyPtr reply(sendBody ? manager().sendCustomRequest(wire, request.method, body)
                                  : manager().sendCustomRequest(wire, request.method));
    // Set before the loop runs again, so the bound holds from the first byte of the body.
    reply->setReadBufferSize(readBufferBytes);
    // Declared after the reply and so destroyed before it when anything below throws.
    auto watch = std::make_unique<StreamReplyWatch>(reply.get(), request, m_closing);
    while (!watch->headSeen() && !watch->ended())
        co_await watch->changed();
    watch->throwIfFailed();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no answer arrived: the reply's own error is thrown if it has one, and a
    // plain failure otherwise.
    if (!status.isValid()) {
        watch->throwIfBroken();
        throw HttpFailure(HttpFailureKind::unknown, request, QStringLiteral("no answer"));
    }
    head.statusCode = status.toInt();
    head.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        head.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
    // The same watch moves on with the reply, so signs that came since the last wait are still
    // noted for the first next().
    co_return std::make_unique<NetworkResponseStream>(std::move(head), std::move(reply), std::move(watch));
}

// Started by the first stream that asks for it and then shared by the later ones.
std::shared_ptr<StreamThread> NetworkTransport::streamThread() {
    if (!m_streamThread)
        m_streamThread = StreamThread::start();
    return m_streamThread;
}

}  // namespace kx::http
