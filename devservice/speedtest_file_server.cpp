/*
 * Speaks just enough HTTP/1.1 on a loopback socket to serve a generated file. accept() gathers a
 * connection's bytes up to the blank line that ends the head; answer() then records the head and
 * replies with the forced status, a 416, or a 200 or 206 whose body speedtestSendBody() streams.
 * The options are read at that moment, so setOptions() affects requests answered later, not a body
 * already under way. Socket and timer signals drive the work, so the server's thread needs a
 * running event loop.
 */
#include "devservice/speedtest_file_server.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace devservice {

namespace {

constexpr int speedtestPaceTickMs = 10;
// Also the size of the pattern buffer, so no single write may be longer than this.
constexpr qint64 speedtestWriteSlice = 256 * 1024;

QByteArray speedtestStatusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Sends `total` bytes of a repeating pattern, at a rate or as fast as the socket drains.
void speedtestSendBody(QTcpSocket* socket, qint64 total, qint64 bytesPerSec, int* closedEarly) {
    static const QByteArray pattern = [] {
        QByteArray bytes(speedtestWriteSlice, Qt::Uninitialized);
        // Xorshift state: the seed must not be zero, since zero would stay zero through every
        // shift and the pattern would be all zero bytes.
        quint32 x = 2463534242u;
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x & 0xFF);
        }
        return bytes;
    }();
    auto sent = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> guarded = socket;
    // `sent` counts bytes handed to the socket, not bytes delivered, so a client that leaves while
    // the last bytes are still queued is not counted.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [sent, total, closedEarly] {
        if (*sent < total)
            ++*closedEarly;
    });
    auto writeSome = [guarded, sent, total](qint64 most) {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        qint64 left = std::min(most, total - *sent);
        while (left > 0) {
            const qint64 n = std::min(left, speedtestWriteSlice);
            guarded->write(pattern.constData(), n);
            *sent += n;
            left -= n;
        }
        // The socket finishes writing its queue before it closes, so the tail is not cut off. It
        // also leaves ConnectedState, which turns later calls into no-ops.
        if (*sent >= total)
            guarded->disconnectFromHost();
    };
    if (bytesPerSec <= 0) {
        // Keep about one slice queued: as fast as the peer reads.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [guarded, writeSome] {
            // A refill leaves less than two slices queued, under 512 KiB, so memory stays bounded
            // however large the file is.
            if (guarded && guarded->bytesToWrite() < speedtestWriteSlice)
                writeSome(speedtestWriteSlice);
        });
        writeSome(speedtestWriteSlice);
        return;
    }
    auto* pace = new QTimer(socket);
    pace->setTimerType(Qt::PreciseTimer);
    const qint64 perTick = std::max<qint64>(1, bytesPerSec * speedtestPaceTickMs / 1000);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Each tick sends what is due by the clock, so a late tick on a loaded machine is made
    // up at the next one and the rate holds.
    QObject::connect(pace, &QTimer::timeout, socket, [writeSome, sent, clock, bytesPerSec, perTick] {
        // The extra perTick accounts for the bytes sent at the start. At 1,000,000 bytes/s perTick
        // is 10,000; if 20,000 are out and the next tick comes at 30 ms, due is 40,000 and 20,000
        // go out.
        const qint64 due = clock->elapsed() * bytesPerSec / 1000 + perTick;
        writeSome(std::max<qint64>(0, due - *sent));
    });
    pace->start(speedtestPaceTickMs);
    writeSome(perTick);
}

}  // namespace

SpeedtestFileServer::SpeedtestFileServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &SpeedtestFileServer::accept);
}

SpeedtestFileServer::~SpeedtestFileServer() = default;

quint16 SpeedtestFileServer::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port) ? m_server->serverPort() : 0;
}

QString SpeedtestFileServer::fileUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/speedtest/file").arg(m_server->serverPort());
}

void SpeedtestFileServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            // accept() cuts the finished head right after its blank line, so this ending doubles
            // as the "already answered" mark and later bytes are ignored.
            if (head->endsWith("\r\n\r\n"))
                return;
            head->append(socket->readAll());
            if (head->contains("\r\n\r\n")) {
                head->truncate(head->indexOf("\r\n\r\n") + 4);
                answer(socket, *head);
            }
        });
    }
}

void SpeedtestFileServer::answer(QTcpSocket* socket, const QByteArray& head) {
    m_heads.append(head);
    if (m_options.status > 0) {
        const QByteArray body = "status " + QByteArray::number(m_options.status);
        socket->write("HTTP/1.1 " + QByteArray::number(m_options.status) + ' ' + speedtestStatusText(m_options.status) +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        return;
    }
    // Matches one range with an explicit start. A suffix such as "bytes=-500" or a list of ranges
    // does not match and gets the whole file with 200.
    static const QRegularExpression rangeHeader(QStringLiteral("(?im)^range:\\s*bytes=(\\d+)-(\\d*)\\s*$"));
    const QRegularExpressionMatch match = rangeHeader.match(QString::fromLatin1(head));
    qint64 first = 0;
    qint64 last = m_options.fileBytes - 1;
    int status = 200;
    if (match.hasMatch()) {
        first = match.captured(1).toLongLong();
        if (!match.captured(2).isEmpty())
            last = std::min(last, match.captured(2).toLongLong());
        status = 206;
    }
    // True for a start past the end, a reversed range, or an empty file, where last is -1.
    if (first > last) {
        socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qint64 length = last - first + 1;
    QByteArray headers = "HTTP/1.1 " + QByteArray::number(status) + ' ' + speedtestStatusText(status) +
                         "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length) +
                         "\r\nConnection: close\r\n";
    if (status == 206)
        headers += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' +
                   QByteArray::number(m_options.fileBytes) + "\r\n";
    socket->write(headers + "\r\n");
    // A one-byte reply skips both the stall and the pacing, so a client can still learn the full
    // size from Content-Range.
    const bool probe = length == 1;
    if (m_options.stallAfterHeaders && !probe) {
        connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closedEarly; });
        return;
    }
    speedtestSendBody(socket, length, probe ? 0 : m_options.bytesPerSec, &m_closedEarly);
}

}  // namespace devservice
