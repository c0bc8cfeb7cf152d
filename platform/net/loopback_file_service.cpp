/*
 * Serves a fixed table of local files to HTTP clients on the same machine. start() builds the
 * table, keyed by full request path, and binds the port on the calling thread, then moves the
 * worker with its listener to a new thread, where sockets are accepted and answered. On each
 * connection bytes gather in a buffer, one head at a time is cut off and answered, and the file
 * follows in chunks driven by bytesWritten; the next head is taken only once that body is queued.
 * close() shuts the worker down on its own thread before stopping it.
 */
#include "platform/net/loopback_file_service.h"

#include "platform/net/loopback_request_head.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <optional>

namespace kx {

namespace {

// Limit on what is buffered while the blank line that ends a head is still missing; past it the
// answer is 431 and the connection closes.
constexpr qsizetype loopbackMaxHeadBytes = 16 * 1024;
constexpr qint64 loopbackChunkBytes = 256 * 1024;
// A chunk is added while less than 1 MiB is queued, so the file data waiting on one connection
// stays below 1.25 MiB, whatever the file's size.
constexpr qint64 loopbackQueuedBytes = 1024 * 1024;

struct LoopbackServedFile {
    QString path;
    QByteArray contentType;
};

// The match is case-sensitive and on the served name, not the path on disk: "a.MKV" gets the
// fallback type.
QByteArray loopbackContentTypeOf(const QString& name) {
    if (name.endsWith(QStringLiteral(".mkv")))
        return "video/x-matroska";
    if (name.endsWith(QStringLiteral(".ass")))
        return "text/x-ssa; charset=utf-8";
    return "application/octet-stream";
}

// The one range of a "bytes=" header: first and last byte, or none for the whole file;
// `unsatisfiable` for a range that lies past the end.
struct LoopbackRange {
    bool whole = true;
    bool unsatisfiable = false;
    // Both ends are inclusive, and they count only while `whole` and `unsatisfiable` are both
    // false.
    qint64 first = 0;
    qint64 last = -1;
};

// Malformed input leaves `whole` set, so the client gets the full file rather than an error. With
// a size of 1000, "bytes=200-299" gives 200..299, "bytes=900-" and "bytes=-100" both give
// 900..999, and "bytes=1000-" is unsatisfiable.
LoopbackRange loopbackRangeOf(const QByteArray& header, qint64 size) {
    LoopbackRange range;
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes=") || value.contains(','))
        return range;  // not one byte range: the whole file
    const QByteArray bounds = value.mid(6).trimmed();
    const qsizetype dash = bounds.indexOf('-');
    if (dash < 0)
        return range;
    bool okFirst = false;
    bool okLast = false;
    const QByteArray firstText = bounds.left(dash).trimmed();
    const QByteArray lastText = bounds.mid(dash + 1).trimmed();
    // Without a first position the number is a suffix length. One longer than the file is cut to
    // it but still counts as a range: the last 5000 of 1000 bytes gives 0..999.
    if (firstText.isEmpty()) {
        const qint64 suffix = lastText.toLongLong(&okLast);
        if (!okLast || suffix < 0)
            return range;
        range.whole = false;
        if (suffix == 0 || size == 0) {
            range.unsatisfiable = true;
            return range;
        }
        range.first = std::max<qint64>(0, size - suffix);
        range.last = size - 1;
        return range;
    }
    const qint64 first = firstText.toLongLong(&okFirst);
    if (!okFirst || first < 0)
        return range;
    qint64 last = size - 1;
    if (!lastText.isEmpty()) {
        last = lastText.toLongLong(&okLast);
        // Compared before the clamp below: "bytes=5-2" is ignored as malformed, while
        // "bytes=2000-3000" of 1000 bytes must get through to the check that makes it
        // unsatisfiable.
        if (!okLast || last < first)
            return range;
        last = std::min(last, size - 1);
    }
    range.whole = false;
    if (first >= size) {
        range.unsatisfiable = true;
        return range;
    }
    range.first = first;
    range.last = last;
    return range;
}

// One client connection: requests are answered one after another.
class LoopbackConnection {
public:
    LoopbackConnection(QTcpSocket* socket, const QHash<QString, LoopbackServedFile>* files,
                       std::shared_ptr<std::atomic<int>> partialAnswers)
        : m_socket(socket), m_files(files), m_partialAnswers(std::move(partialAnswers)) {}

    void onReadable() {
        m_buffer.append(m_socket->readAll());
        answerNext();
    }

    // Drained bytes make room for more of the file. Once pump() has queued the last chunk,
    // requests that came in meanwhile already sit in the buffer and may get no readyRead of their
    // own, so they are taken up here.
    void onWritten() {
        pump();
        if (!m_file)
            answerNext();
    }

private:
    // Stops when an answer leaves a body under way, when no complete head is buffered, or when the
    // socket is no longer connected. disconnectFromHost() leaves the connected state at once, so
    // nothing is answered after a closing reply.
    void answerNext() {
        while (!m_file && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > loopbackMaxHeadBytes)
                    finishWith(431, true);
                return;
            }
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            answer(head);
        }
    }

    void answer(const QByteArray& head) {
        const std::optional<LoopbackRequestHead> request = parseLoopbackRequestHead(head);
        if (!request) {
            finishWith(400, true);
            return;
        }
        const QByteArray& method = request->method;
        const QByteArray& target = request->path;
        const QByteArray& rangeHeader = request->range;
        const bool hasBody = request->hasBody;
        const bool keepAlive = request->keepAlive;
        if (method != "GET" && method != "HEAD") {
            // Bodies are never read, so the connection cannot go on after one.
            finishWith(405, hasBody || !keepAlive);
            return;
        }
        // The target is compared as received, without percent-decoding. The path opened comes from
        // the table, not from the request.
        const auto found = m_files->constFind(QString::fromLatin1(target));
        if (found == m_files->constEnd()) {
            finishWith(404, hasBody || !keepAlive);
            return;
        }
        auto file = std::make_unique<QFile>(found->path);
        if (!file->open(QIODevice::ReadOnly)) {
            finishWith(404, !keepAlive);
            return;
        }
        const qint64 size = file->size();
        const LoopbackRange range = loopbackRangeOf(rangeHeader, size);
        if (range.unsatisfiable) {
            QByteArray reply = loopbackStatusLine(416);
            reply += "Content-Range: bytes */" + QByteArray::number(size) + "\r\nContent-Length: 0\r\n";
            reply += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
            m_socket->write(reply);
            if (!keepAlive)
                m_socket->disconnectFromHost();
            return;
        }
        const qint64 first = range.whole ? 0 : range.first;
        const qint64 last = range.whole ? size - 1 : range.last;
        // 200..299 gives 100. An empty file has last = -1 and so length 0, which is answered with
        // 200 and no body.
        const qint64 length = last - first + 1;
        QByteArray reply = loopbackStatusLine(range.whole ? 200 : 206);
        reply += "Content-Type: " + found->contentType + "\r\n";
        reply += "Accept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
        if (!range.whole)
            reply += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                     QByteArray::number(size) + "\r\n";
        reply += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        m_socket->write(reply);
        // HEAD requests with a range count as well, since the count precedes the test for them.
        if (!range.whole)
            ++*m_partialAnswers;
        m_closeAfter = !keepAlive;
        // m_file stays null here, so answerNext() can go straight on to the next head.
        if (method == "HEAD" || length <= 0) {
            if (m_closeAfter)
                m_socket->disconnectFromHost();
            return;
        }
        // The length is already announced, so an error status can no longer be sent; dropping the
        // connection tells the client that the body is missing.
        if (!file->seek(first)) {
            m_socket->abort();
            return;
        }
        m_file = std::move(file);
        m_remaining = length;
        pump();
    }

    // Tops the socket's queue up to a bound; the rest follows as it drains.
    void pump() {
        while (m_file && m_socket->bytesToWrite() < loopbackQueuedBytes) {
            // The smaller of the two keeps the read inside the range: 300 KiB go out as 256 KiB
            // and then 44 KiB.
            const QByteArray chunk = m_file->read(std::min(loopbackChunkBytes, m_remaining));
            if (chunk.isEmpty()) {
                // The file shrank or could not be read: the announced length cannot be kept.
                m_file.reset();
                m_socket->abort();
                return;
            }
            m_socket->write(chunk);
            m_remaining -= chunk.size();
            if (m_remaining <= 0) {
                m_file.reset();
                // disconnectFromHost() first lets the queued bytes drain, where abort() would
                // discard them.
                if (m_closeAfter)
                    m_socket->disconnectFromHost();
            }
        }
    }

    void finishWith(int status, bool close) {
        QByteArray reply = loopbackStatusLine(status);
        if (status == 405)
            reply += "Allow: GET, HEAD\r\n";
        reply += "Content-Length: 0\r\n";
        reply += close ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
        m_socket->write(reply);
        if (close) {
            // What is left may be an unread body or the rest of a bad head, so it must not be
            // parsed as a request.
            m_buffer.clear();
            m_socket->disconnectFromHost();
        }
    }

    QPointer<QTcpSocket> m_socket;
    const QHash<QString, LoopbackServedFile>* m_files;
    std::shared_ptr<std::atomic<int>> m_partialAnswers;
    QByteArray m_buffer;
    // Set while part of a body is still to be read; this is what holds back the next request.
    std::unique_ptr<QFile> m_file;
    // Bytes still to be read from the file, not bytes the client still lacks.
    qint64 m_remaining = 0;
    bool m_closeAfter = false;
};

}  // namespace

// Lives on the service's thread with its listener and connections.
class LoopbackFileWorker : public QObject {
public:
    // The listener is a child of the worker, so moveToThread() takes it along.
    LoopbackFileWorker(QHash<QString, LoopbackServedFile> files, std::shared_ptr<std::atomic<int>> partialAnswers)
        : m_files(std::move(files)), m_partialAnswers(std::move(partialAnswers)), m_server(new QTcpServer(this)) {
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { acceptAll(); });
    }

    bool listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server->serverPort(); }

    // Must run on the worker's thread, where the sockets live. abort() can already trigger
    // deleteLater() through the disconnected signal; asking for it twice does no harm.
    void shutdown() {
        m_server->close();
        const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets) {
            socket->abort();
            socket->deleteLater();
        }
    }

private:
    void acceptAll() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            // The two lambdas own the connection together and go when the socket is deleted, so it
            // needs no other owner.
            auto connection = std::make_shared<LoopbackConnection>(socket, &m_files, m_partialAnswers);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [connection] { connection->onReadable(); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [connection] { connection->onWritten(); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QHash<QString, LoopbackServedFile> m_files;
    std::shared_ptr<std::atomic<int>> m_partialAnswers;
    QTcpServer* m_server;
};

std::unique_ptr<LoopbackFileService> LoopbackFileService::start(const Files& files) {
    QByteArray random(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, which become 32 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
    std::unique_ptr<LoopbackFileService> service(new LoopbackFileService());
    service->m_token = QString::fromLatin1(random.toHex());

    QHash<QString, LoopbackServedFile> served;
    // Token and name form one key, so a single lookup checks both. A name given twice keeps its
    // last path.
    for (const auto& [name, path] : files)
        served.insert(QStringLiteral("/") + service->m_token + QStringLiteral("/") + name,
                      LoopbackServedFile{path, loopbackContentTypeOf(name)});

    auto worker = std::make_unique<LoopbackFileWorker>(std::move(served), service->m_partialAnswers);
    // Listening before the thread starts lets a failure be returned from here and makes the port
    // known to urlOf() at once.
    if (!worker->listen())
        return nullptr;
    service->m_port = worker->port();
    service->m_thread = new QThread();
    service->m_thread->setObjectName(QStringLiteral("loopback-files"));
    service->m_worker = worker.release();
    service->m_worker->moveToThread(service->m_thread);
    // Deferred deletions still run as a thread finishes, so the worker is destroyed without
    // close() deleting it.
    QObject::connect(service->m_thread, &QThread::finished, service->m_worker, &QObject::deleteLater);
    service->m_thread->start();
    return service;
}

LoopbackFileService::~LoopbackFileService() {
    close();
}

QString LoopbackFileService::urlOf(const QString& name) const {
    return QStringLiteral("http://127.0.0.1:%1/%2/%3").arg(m_port).arg(m_token, name);
}

void LoopbackFileService::close() {
    if (!m_thread)
        return;
    LoopbackFileWorker* worker = m_worker;
    // Needs the worker's event loop, so it comes before quit(), and it would deadlock if called
    // from that thread. The null m_thread set below makes a later close(), such as the
    // destructor's, return at once.
    QMetaObject::invokeMethod(worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr;
}

}  // namespace kx
