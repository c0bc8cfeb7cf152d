// The speed test's file on plain HTTP, served by hand so the body can be paced, held back
// after the headers or answered with any status. One request per connection.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace devservice {

struct SpeedtestFileOptions {
    qint64 fileBytes = 4 * 1024 * 1024;
    qint64 bytesPerSec = 0;          // 0: as fast as the connection takes it
    bool stallAfterHeaders = false;  // send the headers, then nothing
    int status = 0;                  // above 0: answer this status with a short body
};

class SpeedtestFileServer : public QObject {
    Q_OBJECT
public:
    explicit SpeedtestFileServer(QObject* parent = nullptr);
    ~SpeedtestFileServer() override;

    // On 127.0.0.1; answers the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    // "http://127.0.0.1:<port>/speedtest/file"
    QString fileUrl() const;

    void setOptions(const SpeedtestFileOptions& options) { m_options = options; }

    // The head of every request, as sent.
    const QList<QByteArray>& requestHeads() const { return m_heads; }
    // Connections the client closed before the whole body was out.
    int closedEarly() const { return m_closedEarly; }

private:
    void accept();
    void answer(QTcpSocket* socket, const QByteArray& head);

    QTcpServer* m_server;
    SpeedtestFileOptions m_options;
    QList<QByteArray> m_heads;
    int m_closedEarly = 0;
};

}  // namespace devservice
