/*
 * Runs an HTTP server on the loopback address that fetches playlists and media for a local reader
 * such as ffmpeg. Addresses are registered first and answered as local ones; a request then runs
 * from acceptAll() through serve() and answer() to passOn(), which fetches the real address.
 * Playlists are rewritten so that their addresses lead back here, which registers more entries,
 * while media are streamed through. HlsRelayState holds the entries, the cancel token and the
 * first failure, shared by all connections; closing it cancels fetches and aborts sockets.
 */
#include "core/external_player/hls_relay.h"

#include "core/external_player/hls_playlist_rewrite.h"
#include "core/external_player/plain_download_text.h"
#include "core/offline/offline_download_client.h"
#include "core/player/playback_address_rules.h"
#include "platform/http/http_client.h"
#include "platform/http/response_stream.h"
#include "platform/net/loopback_request_head.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <coroutine>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kx {

namespace {

constexpr qsizetype hlsRelayMaxHeadBytes = 16 * 1024;
// What may wait in a connection's send queue before the next piece is fetched.
constexpr qint64 hlsRelayQueuedBytes = 1024 * 1024;

// Entries are only ever appended, so an index stays valid for the relay's life. The lookup tables
// hold indexes because growth moves the entries themselves.
struct HlsRelayEntry {
    QString url;
    HlsLinkKind kind;
    QString path;  // "/<token>/<index>.<extension>"
    bool allowed;
    bool oneTime = false;  // answered once, then gone
};

QString hlsRelayRandomToken() {
    QByteArray random(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, giving 32 hex digits. The generator is the system's, so
    // the paths cannot be predicted from earlier ones.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 4);
    return QString::fromLatin1(random.toHex());
}

// ffmpeg picks readers partly by the name: the media keep their extension.
QString hlsRelayExtension(const QString& url, HlsLinkKind kind) {
    if (kind == HlsLinkKind::playlist)
        return QStringLiteral("m3u8");
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString name = QUrl(url).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot + 1) : QString();
    // A name "seg1.TS" gives "ts"; one without a dot, or with other characters after it, gives
    // "bin". The strict pattern keeps the local path free of anything needing escapes.
    return plain.match(extension).hasMatch() ? extension.toLower() : QStringLiteral("bin");
}

// A header value passed on from the media server, when it is one plain line.
std::optional<QByteArray> hlsRelayHeaderValue(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    const QByteArray bytes = value->trimmed().toLatin1();
    // A line end inside the value would begin another header line in the relay's own reply.
    if (bytes.isEmpty() || bytes.contains('\r') || bytes.contains('\n'))
        return std::nullopt;
    return bytes;
}

// The state of one client connection. `serving` is true while a serve() loop runs, so there is one
// loop at a time; the pointer clears itself once the socket is deleted.
struct HlsRelayConnection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool serving = false;

    bool open() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }
};

// Resumes once the socket has sent some of its queue, closed or gone.
class HlsRelayDrained {
public:
    explicit HlsRelayDrained(QPointer<QTcpSocket> socket) : m_socket(std::move(socket)) {}
    // A socket already closed or gone must not suspend: its signals are past and nothing would
    // resume the coroutine.
    bool await_ready() const {
        return !m_socket || m_socket->state() != QAbstractSocket::ConnectedState ||
               m_socket->bytesToWrite() <= hlsRelayQueuedBytes;
    }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_waiting = waiting;
        QTcpSocket* socket = m_socket;
        // The three connections are cut before resuming, so the coroutine is resumed once even if
        // the socket closes right after sending. Resuming comes last because it ends the await and
        // may destroy this object.
        const auto settle = [this] {
            QObject::disconnect(m_written);
            QObject::disconnect(m_closed);
            QObject::disconnect(m_gone);
            m_waiting.resume();
        };
        m_written = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, settle);
        m_closed = QObject::connect(socket, &QTcpSocket::disconnected, socket, settle);
        m_gone = QObject::connect(socket, &QObject::destroyed, settle);
    }
    void await_resume() const {}

private:
    QPointer<QTcpSocket> m_socket;
    std::coroutine_handle<> m_waiting;
    QMetaObject::Connection m_written;
    QMetaObject::Connection m_closed;
    QMetaObject::Connection m_gone;
};

void hlsRelayReply(HlsRelayConnection& connection, int status) {
    if (!connection.open())
        return;
    QByteArray reply = loopbackStatusLine(status);
    if (status == 405)
        reply += "Allow: GET, HEAD\r\n";
    reply += "Content-Length: 0\r\nConnection: close\r\n\r\n";
    connection.socket->write(reply);
    // The reply announces a close, so requests already buffered behind this one are dropped
    // instead of being answered.
    connection.buffer.clear();
    // Qt sends what is still queued before it closes, unlike abort().
    connection.socket->disconnectFromHost();
}

}  // namespace

// Shared between the HlsRelay and the running serve() coroutines, so it can outlive the relay
// object until the last of them has ended.
struct HlsRelayState : std::enable_shared_from_this<HlsRelayState> {
    std::shared_ptr<http::HttpClient> client;
    QString token;
    quint16 port = 0;
    QTcpServer* server = nullptr;
    std::vector<HlsRelayEntry> entries;
    QHash<QString, qsizetype> entryOfPath;
    // Lets a repeated address reuse its entry. One-time entries are left out, so they exist only
    // by path.
    QHash<QString, qsizetype> entryOfUrl;
    http::CancelToken cancel;
    bool closed = false;
    std::exception_ptr failure;
    std::function<void()> onFailure;
    int fetches = 0;

    QString addressOf(const QString& url, HlsLinkKind kind) {
        // The kind is part of the key because the same address is rewritten as a playlist but
        // passed on unchanged as media, and needs an entry for each.
        const QString key = QString::number(int(kind)) + QLatin1Char(' ') + url;
        qsizetype index = entryOfUrl.value(key, -1);
        if (index < 0) {
            index = qsizetype(entries.size());
            const QString path = QStringLiteral("/%1/%2.%3").arg(token).arg(index).arg(hlsRelayExtension(url, kind));
            // A refused address still gets an entry, so rewriting succeeds; the failure comes only
            // when a client requests it.
            entries.push_back(HlsRelayEntry{url, kind, path, !url.isEmpty() && isAllowedPlaybackUrl(url)});
            entryOfUrl.insert(key, index);
            entryOfPath.insert(path, index);
        }
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(entries[size_t(index)].path);
    }

    QString oneTimeAddressOf(const QString& url, HlsLinkKind kind) {
        const qsizetype index = qsizetype(entries.size());
        // Each call draws its own token, so two calls for one address give two independent paths,
        // each good for one request.
        const QString path =
            QStringLiteral("/%1/%2.%3").arg(hlsRelayRandomToken()).arg(index).arg(hlsRelayExtension(url, kind));
        entries.push_back(HlsRelayEntry{url, kind, path, !url.isEmpty() && isAllowedPlaybackUrl(url), true});
        entryOfPath.insert(path, index);
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    void fail(std::exception_ptr error) {
        // Only the first failure counts. After close() errors are expected, since cancelled
        // fetches end with one.
        if (closed || failure)
            return;
        failure = std::move(error);
        if (onFailure) {
            // Runs a copy, so the callback may replace or clear `onFailure` without destroying the
            // function being executed.
            const std::function<void()> notify = onFailure;
            notify();
        }
    }

    void close() {
        if (closed)
            return;
        // Set before cancelling and aborting, because both can set off handlers that check it.
        closed = true;
        cancel.cancel(QStringLiteral("closed"));
        if (!server)
            return;
        server->close();
        // Sockets from nextPendingConnection() are children of the server, so this finds every
        // open connection.
        const QList<QTcpSocket*> sockets = server->findChildren<QTcpSocket*>();
        for (QTcpSocket* socket : sockets)
            socket->abort();
        // Deleted later, as close() may be reached from a signal of this server or one of its
        // sockets.
        server->deleteLater();
        server = nullptr;
    }

    void acceptAll();
    QCoro::Task<> serve(std::shared_ptr<HlsRelayConnection> connection);
    QCoro::Task<> answer(std::shared_ptr<HlsRelayConnection> connection, QByteArray head);
    QCoro::Task<> passOn(std::shared_ptr<HlsRelayConnection> connection, HlsRelayEntry entry, bool headOnly,
                         qint64 from, bool keepAlive);
};

void HlsRelayState::acceptAll() {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        auto connection = std::make_shared<HlsRelayConnection>();
        connection->socket = socket;
        // The handler lives as long as the socket; a shared pointer here would keep the state
        // alive through its own connections.
        const std::weak_ptr<HlsRelayState> weak = weak_from_this();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [weak, connection] {
            const std::shared_ptr<HlsRelayState> self = weak.lock();
            if (!self || !connection->socket)
                return;
            // Bytes are buffered even while a request is being served; the running loop takes them
            // up on its next round.
            connection->buffer.append(connection->socket->readAll());
            if (!connection->serving && !self->closed)
                self->serve(connection);  // runs on by itself; it never throws
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

QCoro::Task<> HlsRelayState::serve(std::shared_ptr<HlsRelayConnection> connection) {
    // Keeps the state alive across the awaits after the relay itself is gone.
    const std::shared_ptr<HlsRelayState> self = shared_from_this();
    // Set before the first suspension, so bytes arriving during an await cannot start a second
    // loop on this connection.
    connection->serving = true;
    try {
        while (!closed && connection->open()) {
            const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                // Only an unfinished head is measured: 16384 bytes without a blank line still wait
                // for more, 16385 get status 431.
                if (connection->buffer.size() > hlsRelayMaxHeadBytes)
                    hlsRelayReply(*connection, 431);
                // Ends the loop, not the connection: the next readyRead starts serve() again with
                // the buffer kept.
                break;
            }
            QByteArray head = connection->buffer.left(end);
            // The 4 bytes are the blank line. What follows belongs to the next request, so
            // requests sent back to back are answered in order.
            connection->buffer.remove(0, end + 4);
            QCoro::Task<> answering = answer(connection, std::move(head));
            co_await std::move(answering);
        }
    } catch (...) {
        // Part of a reply may already be out, so a broken connection is the only clear signal
        // left.
        if (connection->socket)
            connection->socket->abort();
    }
    connection->serving = false;
}

QCoro::Task<> HlsRelayState::answer(std::shared_ptr<HlsRelayConnection> connection, QByteArray head) {
    const std::optional<LoopbackRequestHead> request = parseLoopbackRequestHead(head);
    if (!request) {
        hlsRelayReply(*connection, 400);
        co_return;
    }
    const bool keepAlive = request->keepAlive;
    const QByteArray range = request->range;
    // A body is refused because its bytes would stay in the buffer and be read as the next request
    // head.
    if ((request->method != "GET" && request->method != "HEAD") || request->hasBody) {
        hlsRelayReply(*connection, 405);
        co_return;
    }
    const QByteArray method = request->method;
    const QByteArray target = request->path;
    const qsizetype index = entryOfPath.value(QString::fromLatin1(target), -1);
    if (index < 0) {
        hlsRelayReply(*connection, 404);
        co_return;
    }
    // A copy is needed: rewriting a playlist appends to `entries`, which may move them while
    // passOn() is still using this one.
    const HlsRelayEntry entry = entries[size_t(index)];
    // Removed before the fetch starts, so a second request gets 404 even while the first is
    // running. A HEAD request uses the address up too.
    if (entry.oneTime)
        entryOfPath.remove(entry.path);
    if (!entry.allowed) {
        // A playlist that names an address a player may not open cannot be remuxed whole.
        fail(std::make_exception_ptr(std::runtime_error("a playlist names an address that is not allowed")));
        hlsRelayReply(*connection, 502);
        co_return;
    }
    // Only the open form "bytes=<from>-" is passed on (ffmpeg resumes with it); other
    // ranges get the whole body.
    static const QRegularExpression openRange(QStringLiteral("^bytes=(\\d+)-$"));
    // "bytes=500-" gives 500; "bytes=0-99" gives 0 and so the whole body. Playlists ignore ranges,
    // because the rewritten text has other offsets than the original.
    qint64 from = 0;
    if (const QRegularExpressionMatch match = openRange.match(QString::fromLatin1(range));
        match.hasMatch() && entry.kind == HlsLinkKind::media)
        from = match.captured(1).toLongLong();
    QCoro::Task<> passing = passOn(connection, entry, method == "HEAD", from, keepAlive);
    co_await std::move(passing);
}

QCoro::Task<> HlsRelayState::passOn(std::shared_ptr<HlsRelayConnection> connection, HlsRelayEntry entry,
                                    bool headOnly, qint64 from, bool keepAlive) {
    // A HEAD request is fetched with GET as well: a playlist's length is known only after
    // rewriting, and a media body is discarded once its headers are in.
    http::RequestOptions request = client->prepare("GET", entry.url);
    request.responseType = http::ResponseType::bytes;
    request.cancelToken = cancel;
    if (from > 0)
        request.headers.set(QStringLiteral("Range"), http::byteRangeFrom(from));
    ++fetches;
    std::unique_ptr<http::ResponseStream> stream;
    try {
        QCoro::Task<std::unique_ptr<http::ResponseStream>> opening =
            http::openStream(*client, request, offlineDownloadStreamOptions());
        stream = co_await std::move(opening);
        const int status = stream->head().statusCode;
        // A 206 is accepted only for media and only when a range was asked for; otherwise a
        // fragment would pass as the whole file.
        const bool success = entry.kind == HlsLinkKind::playlist ? status >= 200 && status < 300
                                                                 : status == 200 || (status == 206 && from > 0);
        if (!success) {
            stream->discard();
            http::throwBadStatus(request, stream->head());
        }
    } catch (...) {
        fail(std::current_exception());
        // Nothing of the reply has been written yet, so the client can still get a proper status.
        hlsRelayReply(*connection, 502);
        co_return;
    }
    const http::ResponseHead head = stream->head();

    if (entry.kind == HlsLinkKind::playlist) {
        QByteArray body;
        try {
            while (true) {
                QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
                std::optional<QByteArray> piece = co_await std::move(pulling);
                if (!piece)
                    break;
                body += *piece;
                // Checked after each piece, so the limit holds even when the server declares no
                // length.
                if (body.size() > HlsRelay::maxPlaylistBytes) {
                    stream->discard();
                    throw std::runtime_error("a playlist is too large");
                }
            }
        } catch (...) {
            fail(std::current_exception());
            hlsRelayReply(*connection, 502);
            co_return;
        }
        // Relative addresses must be joined to where the playlist really came from, which differs
        // from the entry's address after a redirect.
        const QUrl base = head.realUri.isEmpty() ? QUrl(entry.url) : head.realUri;
        // Runs to its end without suspending, so the mapper may use `this` directly. Each address
        // it meets becomes an entry of this relay.
        const QByteArray rewritten =
            rewriteHlsPlaylist(QString::fromUtf8(body), base, [this](const QString& resolved, HlsLinkKind kind) {
                return addressOf(resolved, kind);
            }).toUtf8();
        // The client may have left during the fetch; that is not recorded as a failure.
        if (!connection->open())
            co_return;
        QByteArray reply = loopbackStatusLine(200);
        // The length counts the rewritten bytes, and HEAD announces the same length without
        // sending them.
        reply += "Content-Type: application/vnd.apple.mpegurl\r\nContent-Length: " +
                 QByteArray::number(rewritten.size()) + "\r\n";
        reply += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        connection->socket->write(reply);
        if (!headOnly)
            connection->socket->write(rewritten);
        if (!keepAlive)
            connection->socket->disconnectFromHost();
        co_return;
    }

    std::optional<qint64> length = http::declaredLength(head);
    bool partial = head.statusCode == 206;
    std::optional<QByteArray> contentRange = hlsRelayHeaderValue(head.headers.find(QStringLiteral("content-range")));
    // Without a Content-Range the client could not tell which bytes it is getting.
    if (partial && !contentRange) {
        stream->discard();
        fail(std::make_exception_ptr(std::runtime_error("a partial answer without its range")));
        hlsRelayReply(*connection, 502);
        co_return;
    }
    // A server that ignored the range sent the whole body: its start is dropped here, so
    // ffmpeg still gets what it asked for.
    qint64 skip = 0;
    // From 500 in a body of 2000 gives skip 500, "bytes 500-1999/2000" and a length of 1500.
    // Without a declared length, or with a start at or past the end, the reply stays a 200 with
    // the whole body.
    if (from > 0 && !partial && length && from < *length) {
        skip = from;
        partial = true;
        contentRange = QByteArray("bytes " + QByteArray::number(from) + '-' + QByteArray::number(*length - 1) + '/' +
                                  QByteArray::number(*length));
        length = *length - from;
    }
    if (!connection->open()) {
        stream->discard();
        co_return;
    }
    QByteArray reply = loopbackStatusLine(partial ? 206 : 200);
    reply += "Content-Type: " +
             hlsRelayHeaderValue(head.headers.find(QStringLiteral("content-type"))).value_or("application/octet-stream") +
             "\r\n";
    if (partial)
        reply += "Content-Range: " + *contentRange + "\r\n";
    // Without a length from the server the body goes in chunks, so the connection can stay.
    if (length)
        reply += "Content-Length: " + QByteArray::number(*length) + "\r\n";
    else
        reply += "Transfer-Encoding: chunked\r\n";
    reply += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    connection->socket->write(reply);
    if (headOnly) {
        stream->discard();
        if (!keepAlive)
            connection->socket->disconnectFromHost();
        co_return;
    }
    qint64 sent = 0;
    while (true) {
        std::optional<QByteArray> piece;
        try {
            QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
            piece = co_await std::move(pulling);
        } catch (...) {
            fail(std::current_exception());
            // The headers are already sent, so a 502 is no longer possible; aborting shows the
            // client that the body was cut short.
            if (connection->socket)
                connection->socket->abort();
            co_return;
        }
        if (!connection->open()) {
            // ffmpeg went away from this one: not a failure of the stream.
            stream->discard();
            co_return;
        }
        if (!piece)
            break;
        // With 500 to skip and pieces of 300, the first piece vanishes and the second loses 200
        // bytes, leaving 100 to send.
        if (skip > 0) {
            const qint64 dropped = std::min<qint64>(skip, piece->size());
            piece->remove(0, dropped);
            skip -= dropped;
            if (piece->isEmpty())
                continue;
        }
        // Chunk sizes are written in hexadecimal: a piece of 4096 bytes is announced as "1000".
        if (!length)
            connection->socket->write(QByteArray::number(piece->size(), 16) + "\r\n");
        connection->socket->write(*piece);
        if (!length)
            connection->socket->write("\r\n");
        sent += piece->size();
        // Holding back the next fetch keeps a slow client from piling the file up in memory. It
        // loops because one write may leave the queue above the limit.
        while (connection->open() && connection->socket->bytesToWrite() > hlsRelayQueuedBytes)
            co_await HlsRelayDrained(connection->socket);
        if (!connection->open()) {
            stream->discard();
            co_return;
        }
    }
    // A short or overlong body must not pass as complete. The error counts positions in the whole
    // file: after a skip of 500, `length` is 1500, so the expected end is 500 + 1500 = 2000.
    if (length && (sent != *length || skip > 0)) {
        fail(std::make_exception_ptr(PlainIncompleteFileError(from + sent, from + *length)));
        connection->socket->abort();
        co_return;
    }
    // The zero chunk marks the end; without it the client would take the body as broken off.
    if (!length)
        connection->socket->write("0\r\n\r\n");
    if (!keepAlive)
        connection->socket->disconnectFromHost();
}

std::unique_ptr<HlsRelay> HlsRelay::start(std::shared_ptr<http::HttpClient> client) {
    auto state = std::make_shared<HlsRelayState>();
    state->client = std::move(client);
    state->token = hlsRelayRandomToken();
    state->server = new QTcpServer();
    // Port 0 lets the system choose a free port, and the loopback address accepts connections from
    // this machine only. When listening fails the caller gets null and must do without a relay.
    if (!state->server->listen(QHostAddress::LocalHost, 0)) {
        delete state->server;
        state->server = nullptr;
        return nullptr;
    }
    state->port = state->server->serverPort();
    const std::weak_ptr<HlsRelayState> weak = state;
    QObject::connect(state->server, &QTcpServer::newConnection, state->server, [weak] {
        if (const std::shared_ptr<HlsRelayState> self = weak.lock(); self && !self->closed)
            self->acceptAll();
    });
    return std::unique_ptr<HlsRelay>(new HlsRelay(std::move(state)));
}

HlsRelay::HlsRelay(std::shared_ptr<HlsRelayState> state) : m_state(std::move(state)) {}

// Running coroutines still hold the state; they end by themselves once they see it closed or their
// fetch cancelled.
HlsRelay::~HlsRelay() {
    m_state->close();
}

// Asking again for the same address answers the same local one, which can be requested any number
// of times until the relay is closed.
QString HlsRelay::playlistAddress(const QString& url) {
    return m_state->addressOf(url, HlsLinkKind::playlist);
}

QString HlsRelay::fileAddress(const QString& url) {
    return m_state->addressOf(url, HlsLinkKind::media);
}

QString HlsRelay::oneTimePlaylistAddress(const QString& url) {
    return m_state->oneTimeAddressOf(url, HlsLinkKind::playlist);
}

QString HlsRelay::oneTimeFileAddress(const QString& url) {
    return m_state->oneTimeAddressOf(url, HlsLinkKind::media);
}

// Null until something fails, and then it stays the first error.
std::exception_ptr HlsRelay::failure() const {
    return m_state->failure;
}

// A callback set after the first failure is never called, so set it before handing out addresses
// or check failure() as well.
void HlsRelay::setOnFailure(std::function<void()> onFailure) {
    m_state->onFailure = std::move(onFailure);
}

int HlsRelay::fetchesStarted() const {
    return m_state->fetches;
}

}  // namespace kx
