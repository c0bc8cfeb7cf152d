// An HTTP server on 127.0.0.1 (plain, or over TLS with the test run's certificate) that answers exactly the bytes a test gives it, for
// answers no well-behaved server sends: a wrong Content-Range, 200 to a range request,
// more bytes than Content-Length, a connection dropped mid-body, an empty 206, and a
// sequence of statuses (one scripted answer per request, in order; the last repeats).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QTcpServer;
class QTcpSocket;

namespace kxtest {

struct FaultAnswer {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;  // Content-Length is not added
    QByteArray body;
    // After the head and body: close the connection (a body shorter than its
    // Content-Length then reads as a drop), or keep it open and silent.
    bool closeAfter = true;

    // A body with its true Content-Length.
    static FaultAnswer plain(int status, QByteArray body);
    // A 206 whose Content-Range says `contentRange`, with the true Content-Length.
    static FaultAnswer partial(const QByteArray& contentRange, QByteArray body);
    // Announces `announced` bytes, sends `body` (shorter: a drop; longer: surplus).
    static FaultAnswer announcing(int status, qint64 announced, QByteArray body);
};

class HttpFaultServer : public QObject {
public:
    // Over TLS with testTls()'s server certificate when `tls`.
    explicit HttpFaultServer(bool tls = false);
    ~HttpFaultServer() override;

    // "http://127.0.0.1:<port>" (or "https://") + path.
    QString url(const QString& path = QStringLiteral("/file")) const;

    // Scripted answers, used one per request in order; the last stays.
    void script(QList<FaultAnswer> answers) { m_answers = std::move(answers); }

    // The head of every request, in order.
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    // A header's value in the n-th request (names without case); empty when absent.
    QByteArray requestHeader(int index, const QByteArray& name) const;

private:
    void accept();
    void answer(QTcpSocket* socket);

    QTcpServer* m_server;
    bool m_tls;
    QList<FaultAnswer> m_answers;
    QList<QByteArray> m_heads;
    QHash<QTcpSocket*, QByteArray> m_pending;  // request bytes until the head is complete
};

}  // namespace kxtest
