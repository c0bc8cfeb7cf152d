#include "platform/http/stream_thread.h"

#include "platform/http/http_failure.h"
#include "platform/http/stream_reply_errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <mutex>
#include <optional>
#include <utility>

namespace kx::http {

namespace {

// The caller is woken once this much has gathered, or once the first byte of a smaller
// piece has waited a few milliseconds (a slow server's bytes still flow at once).
constexpr qint64 gatherWakeBytes = 256 * 1024;
constexpr std::chrono::milliseconds gatherLongestWait{4};
constexpr qint64 gatherLeastBuffer = 16 * 1024;
// Room past the wake size, as a network read rarely ends on it.
constexpr qint64 gatherSlackBytes = 64 * 1024;

class ThreadReplyReader;

// What the reader on the stream thread and the caller share, under the mutex.
struct ThreadStreamShared {
    std::mutex mutex;
    // The head, once it arrived.
    bool headSeen = false;
    int statusCode = 0;
    QString statusMessage;
    QList<QNetworkReply::RawHeaderPair> rawHeaders;
    // Pieces of the body gathered and not yet taken, and their bytes. The mutex is held
    // only to hand pieces over, never while the reply is read.
    QList<QByteArray> pieces;
    qint64 piecesBytes = 0;
    qint64 bufferLimit = 0;
    // The reply holds bytes the reader left for lack of room: a take should resume it.
    bool readingHeld = false;
    // The reply finished and all its bytes are in `pieces` or were taken.
    bool ended = false;
    QNetworkReply::NetworkError replyError = QNetworkReply::NoError;
    QString replyErrorString;
    // A time-out on the reader's side.
    std::optional<std::pair<HttpFailureKind, QString>> failure;
    // The caller's waker, cleared when its stream goes; a wake is posted at most once at a time.
    QObject* waker = nullptr;
    bool wakePosted = false;

    // On the stream thread only.
    ThreadReplyReader* reader = nullptr;
};

// Wakes the caller's coroutine on the caller's loop, from a post of the stream thread or
// from a cancel on the caller's side.
class ThreadStreamWaker : public QObject {
public:
    explicit ThreadStreamWaker(std::shared_ptr<ThreadStreamShared> shared) : m_shared(std::move(shared)) {}

    auto changed() {
        struct Awaiter {
            ThreadStreamWaker& waker;
            bool await_ready() const noexcept { return std::exchange(waker.m_pending, false); }
            void await_suspend(std::coroutine_handle<> handle) { waker.m_waiter = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

    // From a post of the stream thread: a turn of the loop of its own.
    void posted() {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->wakePosted = false;
        }
        if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            waiter.resume();
        else
            m_pending = true;
    }

    // From a callback on the caller's thread: resumes on a later turn, never inside it.
    void wakeLater() {
        m_pending = true;
        if (!m_waiter)
            return;
        std::coroutine_handle<> waiter = std::exchange(m_waiter, {});
        m_pending = false;
        QMetaObject::invokeMethod(this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<ThreadStreamShared> m_shared;
    bool m_pending = false;
    std::coroutine_handle<> m_waiter;
};

// Follows one reply on the stream thread: its head, its body gathered into the shared
// buffer, its connect and receive time-outs.
class ThreadReplyReader : public QObject {
public:
    ThreadReplyReader(QNetworkAccessManager& manager, const QNetworkRequest& wire, const QByteArray& method,
                      const QByteArray& body, bool sendBody, Timeouts timeouts,
                      std::shared_ptr<ThreadStreamShared> shared, QObject* parent)
        : QObject(parent), m_shared(std::move(shared)), m_timeouts(timeouts) {
        m_reply = sendBody ? manager.sendCustomRequest(wire, method, body) : manager.sendCustomRequest(wire, method);
        m_reply->setParent(this);
        m_reply->setReadBufferSize(m_shared->bufferLimit);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            fail(m_connected ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectionTimeout,
                 QStringLiteral("no progress within the time limit"));
        });
        m_gather.setSingleShot(true);
        m_gather.setTimerType(Qt::PreciseTimer);
        connect(&m_gather, &QTimer::timeout, this, [this] { publish(); });
        connect(m_reply, &QNetworkReply::socketStartedConnecting, this, [this] { rearm(); });
        connect(m_reply, &QNetworkReply::encrypted, this, [this] { progressed(); });
        connect(m_reply, &QNetworkReply::requestSent, this, [this] { progressed(); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
            progressed();
            noteHead();
        });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] {
            progressed();
            drain();
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] {
            m_timer.stop();
            noteHead();
            drain();
        });
        rearm();
    }

    // A reply still here goes with its parent, this reader; deleting a running reply
    // ends its request.
    ~ThreadReplyReader() override {
        if (m_reply)
            m_reply->disconnect(this);
    }

    // Reads what the reply holds into the piece being gathered, as far as the buffer has
    // room, and hands the piece over once it is large enough or the reply ended. The
    // reply is read without the lock, so the caller never waits for a read.
    void drain() {
        if (m_over)
            return;
        qint64 held = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            held = m_shared->piecesBytes;
        }
        qint64 moved = 0;
        while (m_reply->bytesAvailable() > 0 && held + m_gathering.size() < m_shared->bufferLimit) {
            if (m_gathering.capacity() < gatherWakeBytes)
                m_gathering.reserve(std::min(m_shared->bufferLimit, gatherWakeBytes + gatherSlackBytes));
            const qint64 want = std::min(m_reply->bytesAvailable(), m_shared->bufferLimit - held - m_gathering.size());
            const qsizetype at = m_gathering.size();
            m_gathering.resize(at + want);
            const qint64 got = m_reply->read(m_gathering.data() + at, want);
            m_gathering.resize(at + std::max<qint64>(got, 0));
            if (got <= 0)
                break;
            moved += got;
        }
        if (moved > 0)
            rearm();
        const bool ended = m_reply->isFinished() && m_reply->bytesAvailable() <= 0;
        if (ended || m_gathering.size() >= gatherWakeBytes) {
            publish();
        } else {
            noteHeld();
            if (!m_gathering.isEmpty() && !m_gather.isActive())
                m_gather.start(gatherLongestWait);
        }
    }

    // Ends the exchange with a failure of this side (a time-out).
    void fail(HttpFailureKind kind, const QString& message) {
        if (!stop(kind, message))
            return;
        std::lock_guard lock(m_shared->mutex);
        wakeLocked();
    }

    // Ends the exchange for the caller (cancel, discard, a redirect not taken).
    void abort() { stop(HttpFailureKind::cancel, QStringLiteral("cancelled")); }

private:
    // Hands the gathered piece over, notes the end, and wakes the caller.
    void publish() {
        m_gather.stop();
        if (m_over)
            return;
        const bool ended = m_reply->isFinished() && m_reply->bytesAvailable() <= 0;
        QByteArray piece = std::exchange(m_gathering, QByteArray());
        std::lock_guard lock(m_shared->mutex);
        if (!piece.isEmpty()) {
            m_shared->piecesBytes += piece.size();
            m_shared->pieces.append(std::move(piece));
        }
        if (ended) {
            m_over = true;
            m_shared->ended = true;
            m_shared->replyError = m_reply->error();
            m_shared->replyErrorString = m_reply->errorString();
        }
        noteHeldLocked();
        wakeLocked();
    }

    void noteHeld() {
        std::lock_guard lock(m_shared->mutex);
        noteHeldLocked();
    }

    // Bytes left in the reply for lack of room: a take resumes the reading, or, when the
    // caller took meanwhile, a later turn here does.
    void noteHeldLocked() {
        m_shared->readingHeld = !m_over && m_reply->bytesAvailable() > 0;
        if (m_shared->readingHeld && m_shared->piecesBytes + m_gathering.size() < m_shared->bufferLimit) {
            m_shared->readingHeld = false;
            QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection);
        }
    }

    // The first end counts; false when the exchange had already ended.
    bool stop(HttpFailureKind kind, const QString& message) {
        if (m_over)
            return false;
        m_over = true;
        m_timer.stop();
        m_gather.stop();
        m_gathering.clear();
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->failure.emplace(kind, message);
        }
        releaseReply();
        return true;
    }

    // Lets the reply go instead of aborting it: the events it has queued already (the
    // error of its status, its end) still reach it before it goes, where after an abort
    // each would be a second error of one reply (Qt warns that a reply's error may be set
    // only once). Deleting a running reply ends its request.
    void releaseReply() {
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        reply->deleteLater();
    }

    void noteHead() {
        if (m_headNoted)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        m_headNoted = true;
        const QString message = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        QList<QNetworkReply::RawHeaderPair> headers = m_reply->rawHeaderPairs();
        std::lock_guard lock(m_shared->mutex);
        m_shared->headSeen = true;
        m_shared->statusCode = status.toInt();
        m_shared->statusMessage = message;
        m_shared->rawHeaders = std::move(headers);
        wakeLocked();
    }

    void wakeLocked() {
        m_gather.stop();
        if (m_shared->wakePosted || !m_shared->waker)
            return;
        m_shared->wakePosted = true;
        auto* waker = static_cast<ThreadStreamWaker*>(m_shared->waker);
        QMetaObject::invokeMethod(waker, [waker] { waker->posted(); }, Qt::QueuedConnection);
    }

    void progressed() {
        m_connected = true;
        rearm();
    }

    void rearm() {
        if (!m_reply || m_reply->isFinished())
            return;
        const std::chrono::milliseconds limit = m_connected ? m_timeouts.receive : m_timeouts.connect;
        if (limit.count() > 0)
            m_timer.start(limit);
        else
            m_timer.stop();
    }

    std::shared_ptr<ThreadStreamShared> m_shared;
    Timeouts m_timeouts;
    QNetworkReply* m_reply = nullptr;
    QTimer m_timer;
    QTimer m_gather;
    // The piece being gathered: the reader's own until it is handed over.
    QByteArray m_gathering;
    bool m_connected = false;
    bool m_headNoted = false;
    // The reply ended or the exchange was stopped: nothing more is handed over.
    bool m_over = false;
};

// The caller's side of one answer read on the stream thread.
class ThreadResponseStream final : public ResponseStream {
public:
    ThreadResponseStream(std::shared_ptr<StreamThread> thread, RequestOptions request, const CancelToken& closing,
                         qint64 bufferLimit)
        : m_thread(std::move(thread)), m_shared(std::make_shared<ThreadStreamShared>()), m_waker(m_shared),
          m_request(std::move(request)) {
        m_shared->bufferLimit = bufferLimit;
        m_shared->waker = &m_waker;
        m_cancelled = m_request.cancelToken.onCancel([this] { failHere(QStringLiteral("cancelled")); });
        m_closed = closing.onCancel([this] { failHere(QStringLiteral("transport closed")); });
    }

    ~ThreadResponseStream() override {
        {
            std::lock_guard lock(m_shared->mutex);
            m_shared->waker = nullptr;
        }
        m_thread->post([shared = m_shared] { delete std::exchange(shared->reader, nullptr); });
    }

    void start(QNetworkRequest wire, QByteArray method, QByteArray body, bool sendBody) {
        if (m_failure)
            return;
        StreamThread* thread = m_thread.get();
        m_thread->post([thread, shared = m_shared, wire = std::move(wire), method = std::move(method),
                        body = std::move(body), sendBody, timeouts = m_request.timeouts] {
            QNetworkAccessManager& manager = thread->manager();
            shared->reader =
                new ThreadReplyReader(manager, wire, method, body, sendBody, timeouts, shared, manager.parent());
        });
    }

    // Waits for the head and adds it to `head`; fails with the exchange's failure when none came.
    QCoro::Task<> awaitHead(ResponseHead head) {
        for (;;) {
            throwIfFailed();
            bool seen = false;
            bool ended = false;
            {
                std::lock_guard lock(m_shared->mutex);
                seen = m_shared->headSeen;
                ended = m_shared->ended;
                if (seen) {
                    head.statusCode = m_shared->statusCode;
                    head.statusMessage = m_shared->statusMessage;
                    for (const auto& [name, value] : std::as_const(m_shared->rawHeaders))
                        head.headers.set(QString::fromLatin1(name), QString::fromUtf8(value));
                }
            }
            if (seen) {
                m_head = std::move(head);
                co_return;
            }
            if (ended) {
                throwIfBroken();
                throw HttpFailure(HttpFailureKind::unknown, m_request, QStringLiteral("no answer"));
            }
            co_await m_waker.changed();
        }
    }

    QCoro::Task<std::optional<QByteArray>> next() override {
        for (;;) {
            if (m_discarded)
                co_return std::nullopt;
            throwIfFailed();
            if (!m_taken.isEmpty())
                co_return m_taken.takeFirst();
            bool resume = false;
            bool ended = false;
            {
                std::lock_guard lock(m_shared->mutex);
                m_taken = std::exchange(m_shared->pieces, QList<QByteArray>());
                m_shared->piecesBytes = 0;
                resume = !m_taken.isEmpty() && std::exchange(m_shared->readingHeld, false);
                ended = m_shared->ended;
            }
            if (resume)
                postToReader([](ThreadReplyReader& reader) { reader.drain(); });
            if (!m_taken.isEmpty())
                co_return m_taken.takeFirst();
            if (ended) {
                throwIfBroken();
                co_return std::nullopt;
            }
            co_await m_waker.changed();
        }
    }

    void discard() override {
        if (m_discarded)
            return;
        m_discarded = true;
        postToReader([](ThreadReplyReader& reader) { reader.abort(); });
    }

private:
    void postToReader(void (*action)(ThreadReplyReader&)) {
        m_thread->post([shared = m_shared, action] {
            if (shared->reader)
                action(*shared->reader);
        });
    }

    // A cancel on this side counts at once; the reader ends its reply on its next turn.
    void failHere(const QString& message) {
        if (m_failure)
            return;
        m_failure.emplace(HttpFailureKind::cancel, m_request, message);
        postToReader([](ThreadReplyReader& reader) { reader.abort(); });
        m_waker.wakeLater();
    }

    void throwIfFailed() {
        if (m_failure)
            throw *m_failure;
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->failure)
            throw HttpFailure(m_shared->failure->first, m_request, m_shared->failure->second);
    }

    // The failure the reply ended with, if any, once it has ended.
    void throwIfBroken() {
        std::lock_guard lock(m_shared->mutex);
        const QNetworkReply::NetworkError error = m_shared->replyError;
        if (error != QNetworkReply::NoError && !streamIsStatusError(error))
            throw HttpFailure(streamFailureKind(error), m_request, m_shared->replyErrorString);
    }

    std::shared_ptr<StreamThread> m_thread;
    std::shared_ptr<ThreadStreamShared> m_shared;
    ThreadStreamWaker m_waker;
    RequestOptions m_request;
    std::optional<HttpFailure> m_failure;
    // Pieces taken in one hand-over and not yet given out.
    QList<QByteArray> m_taken;
    bool m_discarded = false;
    CancelToken::Registration m_cancelled;
    CancelToken::Registration m_closed;
};

}  // namespace

StreamThread::StreamThread() {
    m_thread.setObjectName(QStringLiteral("kx-http-stream"));
    m_thread.start();
    m_home = new QObject;
    m_home->moveToThread(&m_thread);
}

std::shared_ptr<StreamThread> StreamThread::start() { return std::shared_ptr<StreamThread>(new StreamThread()); }

StreamThread::~StreamThread() {
    // The pool and the readers go on their own thread, after the work posted before.
    QObject* home = std::exchange(m_home, nullptr);
    if (m_thread.isRunning())
        QMetaObject::invokeMethod(home, [home] { delete home; }, Qt::BlockingQueuedConnection);
    else
        delete home;
    m_thread.quit();
    m_thread.wait();
}

void StreamThread::post(std::function<void()> work) {
    QMetaObject::invokeMethod(m_home, std::move(work), Qt::QueuedConnection);
}

QNetworkAccessManager& StreamThread::manager() {
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(m_home);
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_manager->setAutoDeleteReplies(false);
    }
    return *m_manager;
}

void StreamThread::clearConnectionCache() {
    post([this] {
        if (m_manager)
            m_manager->clearConnectionCache();
    });
}

QCoro::Task<std::unique_ptr<ResponseStream>> StreamThread::open(std::shared_ptr<StreamThread> thread,
                                                                QNetworkRequest wire, RequestOptions request,
                                                                QByteArray body, bool sendBody, qint64 readBufferBytes,
                                                                CancelToken closing, ResponseHead head) {
    const QByteArray method = request.method;
    auto stream = std::make_unique<ThreadResponseStream>(std::move(thread), std::move(request), closing,
                                                         std::max(readBufferBytes, gatherLeastBuffer));
    stream->start(std::move(wire), method, std::move(body), sendBody);
    QCoro::Task<> heading = stream->awaitHead(std::move(head));
    co_await std::move(heading);
    co_return stream;
}

}  // namespace kx::http
