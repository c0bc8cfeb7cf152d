// A long title's answer as the service gives it (500 episodes in two sessions, each with
// one HLS source), its description `descriptionBytes` long, and a stand-in service on
// loopback that answers from a thread of its own, so that serving costs the UI thread
// nothing: the title at "/api/v1/movies/...", an empty object anywhere else.
#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace kxbench {

inline QJsonObject longTitle(qint64 descriptionBytes) {
    QJsonArray episodes;
    for (int n = 1; n <= 500; ++n) {
        episodes.append(QJsonObject{{"id", QStringLiteral("e%1").arg(n)},
                                    {"title", QStringLiteral("Tập %1").arg(n)},
                                    {"session", n <= 250 ? "Phần 1" : "Phần 2"},
                                    {"sources", QJsonArray{QJsonObject{{"id", QStringLiteral("s%1").arg(n)},
                                                                       {"kind", "hls"},
                                                                       {"variant", "1080p"},
                                                                       {"sizeBytes", 512000000},
                                                                       {"durationSec", 1440}}}}});
    }
    // Words, so that the text wraps as a synopsis does.
    const QString words = QStringLiteral("Hành trình dài của kiếm khách qua sương mù. ");
    QString description = words.repeated(int(descriptionBytes / words.toUtf8().size()) + 1);
    while (description.toUtf8().size() > descriptionBytes && !description.isEmpty())
        description.chop(std::max<qsizetype>(1, (description.toUtf8().size() - descriptionBytes) / 2));
    return QJsonObject{{"id", "m1"},
                       {"alias", "phim-dai"},
                       {"title", "Phim rất dài"},
                       {"poster", "https://img.example/poster.jpg"},
                       {"description", description},
                       {"episodes", episodes}};
}

// A title answer padded (its description) to `answerBytes` in all.
inline QByteArray paddedTitleAnswer(qint64 answerBytes) {
    QJsonObject title = longTitle(0);
    const qint64 plain = QJsonDocument(title).toJson(QJsonDocument::Compact).size();
    if (answerBytes > plain)
        title.insert("description", QString(answerBytes - plain, QLatin1Char('a')));
    return QJsonDocument(title).toJson(QJsonDocument::Compact);
}

class TitleStandIn : public QThread {
public:
    explicit TitleStandIn(QByteArray title) : m_title(std::move(title)) {}
    ~TitleStandIn() override {
        quit();
        wait();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Starts the thread; false when it could not listen.
    bool begin() {
        start();
        while (!m_ready.loadAcquire())
            QThread::msleep(1);
        return m_port != 0;
    }

protected:
    void run() override {
        QTcpServer server;
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto* head = new QByteArray;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    head->append(socket->readAll());
                    const qsizetype end = head->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray line = head->left(head->indexOf("\r\n"));
                    head->remove(0, end + 4);
                    const QByteArray body = line.contains(" /api/v1/movies/") ? m_title : QByteArray("{}");
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n");
                    socket->write(body);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, head] {
                    delete head;
                    socket->deleteLater();
                });
            }
        });
        m_ready.storeRelease(1);
        exec();
    }

private:
    QByteArray m_title;
    quint16 m_port = 0;
    QAtomicInt m_ready;
};

}  // namespace kxbench
