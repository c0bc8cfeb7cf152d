/*
 * Streams a byte range of a file into a connection's socket piece by piece. sendFileBody creates a
 * pump that hangs off the socket and holds the responder; from then on a timer (paced) or the
 * socket's written signals (unpaced) ask for the next piece. Whether the last byte is queued, the
 * peer leaves or a read fails, the pump ends in finish, which schedules its own deletion and so
 * releases the responder.
 */
#include "devservice/file_body.h"

#include <QFile>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace devservice {

namespace {

constexpr qint64 fileBodyQueuedMost = 256 * 1024;
constexpr int fileBodyPaceTickMs = 50;

// Lives as a child of the socket: goes with the connection.
class FileBodyPump : public QObject {
public:
    FileBodyPump(std::shared_ptr<QHttpServerResponder> responder, const DevFileBody& body, qint64 bytesPerSec)
        : QObject(responder->socket()), m_responder(std::move(responder)), m_socket(m_responder->socket()),
          m_file(body.path), m_left(body.length), m_bytesPerSec(bytesPerSec) {
        if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(body.offset)) {
            fail();
            return;
        }
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { finish(); });
        if (m_bytesPerSec > 0) {
            // 1,000,000 bytes per second gives 50,000 a tick. Rates under 20 would divide down to
            // 0 and send nothing, hence the floor of one byte.
            connect(&m_pace, &QTimer::timeout, this, [this] { pump(std::max<qint64>(1, m_bytesPerSec * fileBodyPaceTickMs / 1000)); });
            m_pace.start(fileBodyPaceTickMs);
            pump(std::max<qint64>(1, m_bytesPerSec * fileBodyPaceTickMs / 1000));
        } else {
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { pump(fileBodyQueuedMost); });
            // Over TLS the bytes written are first encrypted into a buffer of their own,
            // which counts as written: the pump waits for that buffer to go out too.
            if (auto* tls = qobject_cast<QSslSocket*>(m_socket.data()))
                connect(tls, &QSslSocket::encryptedBytesWritten, this, [this] { pump(fileBodyQueuedMost); });
            pump(fileBodyQueuedMost);
        }
    }

private:
    void pump(qint64 most) {
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
            return finish();
        // Unpaced, the argument gives way to the room left in the queue: with 100 KiB waiting, at
        // most 156 KiB are read.
        if (m_bytesPerSec <= 0)
            most = std::max<qint64>(0, fileBodyQueuedMost - queued());
        const qint64 n = std::min(most, m_left);
        if (n > 0) {
            const QByteArray piece = m_file.read(n);
            if (piece.size() != n)
                return fail();
            m_socket->write(piece);
            m_left -= n;
        }
        // Queued is enough to end here; the socket sends what it holds without the pump.
        if (m_left <= 0)
            finish();
    }

    qint64 queued() const {
        const auto* tls = qobject_cast<const QSslSocket*>(m_socket.data());
        return m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
    }

    void fail() {
        if (m_socket)
            m_socket->disconnectFromHost();
        finish();
    }

    // Not inside a signal of the socket: the pump goes on a later turn.
    void finish() {
        m_pace.stop();
        // Deletion comes later, so the signals are cut now to keep pump from running again in
        // between.
        if (m_socket)
            disconnect(m_socket, nullptr, this, nullptr);
        deleteLater();
    }

    // Must stay declared before m_socket, which is initialised from it.
    std::shared_ptr<QHttpServerResponder> m_responder;
    QPointer<QTcpSocket> m_socket;
    QFile m_file;
    qint64 m_left;
    qint64 m_bytesPerSec;
    QTimer m_pace;
};

}  // namespace

void sendFileBody(std::shared_ptr<QHttpServerResponder> responder, const DevFileBody& body, qint64 bytesPerSec) {
    if (body.length <= 0)
        return;
    new FileBodyPump(std::move(responder), body, bytesPerSec);
}

}  // namespace devservice
