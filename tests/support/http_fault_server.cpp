/*
 * Answers HTTP requests with scripted bytes. Each accepted socket gathers its request in a buffer
 * of its own; once the head is complete, it is recorded and the next scripted answer is written
 * out unchecked.
 */
#include "http_fault_server.h"

#include "test_tls.h"

#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace kxtest {

FaultAnswer FaultAnswer::plain(int status, QByteArray body) {
    FaultAnswer answer;
    answer.status = status;
    // The size is read before the body is moved away below.
    answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Length", QByteArray::number(body.size())));
    answer.body = std::move(body);
    return answer;
}

FaultAnswer FaultAnswer::partial(const QByteArray& contentRange, QByteArray body) {
    FaultAnswer answer = plain(206, std::move(body));
    answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", contentRange));
    return answer;
}

FaultAnswer FaultAnswer::announcing(int status, qint64 announced, QByteArray body) {
    FaultAnswer answer;
    answer.status = status;
    // The announced length is written as given and never compared with the body.
    answer.headers.append(std::pair<QByteArray, QByteArray>("Content-Length", QByteArray::number(announced)));
    answer.body = std::move(body);
    return answer;
}

namespace {

// The parent owns the server returned. Throws when the certificate or key file cannot be opened.
QTcpServer* makeServer(bool tls, QObject* parent) {
    if (!tls)
        return new QTcpServer(parent);
    const TestTls& keys = testTls();
    QFile certFile(keys.keysDir + QStringLiteral("/server.pem"));
    QFile keyFile(keys.keysDir + QStringLiteral("/server.key"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the fault server cannot read its certificate");
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certFile.readAll()));
    configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* server = new QSslServer(parent);
    server->setSslConfiguration(configuration);
    return server;
}

}  // namespace

HttpFaultServer::HttpFaultServer(bool tls) : m_server(makeServer(tls, this)), m_tls(tls) {
    // Port 0 lets the system pick a free port, which url() then reads back.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the fault server cannot listen");
    // A TLS connection is handed out once its handshake is done.
    if (tls)
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpFaultServer::accept);
    else
        connect(m_server, &QTcpServer::newConnection, this, &HttpFaultServer::accept);
}

HttpFaultServer::~HttpFaultServer() {
    // The sockets go while the pending heads they clear still exist.
    qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
}

QString HttpFaultServer::url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_server->serverPort())
        .arg(path);
}

QByteArray HttpFaultServer::requestHeader(int index, const QByteArray& name) const {
    if (index < 0 || index >= m_heads.size())
        return {};
    // Splitting at the line feed leaves a carriage return on each line, which trimming removes.
    for (const QByteArray& line : m_heads[index].split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

void HttpFaultServer::accept() {
    // Takes every connection waiting, as several may have arrived by the time this runs.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Makes the socket a direct child, which is where the destructor looks for sockets to
        // delete.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The pointer serves only as a key here, since the socket is already being destroyed.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    }
}

void HttpFaultServer::answer(QTcpSocket* socket) {
    // A head may arrive in pieces, so the bytes are kept per socket until the blank line is seen.
    QByteArray& pending = m_pending[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    m_heads.append(pending.left(end));
    // Drops the head and the four bytes of the blank line; whatever follows stays in the buffer.
    pending.remove(0, end + 4);
    // Without a script the request is still recorded, but gets no answer and the connection stays
    // open.
    if (m_answers.isEmpty())
        return;
    // With answers 503 and 200 scripted, the first request gets 503 and every later one 200. The
    // script is shared by all connections.
    const FaultAnswer answer = m_answers.size() > 1 ? m_answers.takeFirst() : m_answers.first();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Fault\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (answer.closeAfter)
        head += "Connection: close\r\n";
    socket->write(head + "\r\n" + answer.body);
    // Closes only after the bytes written above have been sent.
    if (answer.closeAfter)
        socket->disconnectFromHost();
}

}  // namespace kxtest
