// A read-only HTTP service on 127.0.0.1 for a few local files, so players that accept only
// network addresses can play them. Each service serves exactly the files it was given,
// under a random 128-bit token: GET and HEAD of "/<token>/<name>" only, one byte range per
// request (206; 416 "bytes */size"), keep-alive, bodies sent as the socket drains. It runs
// on a thread of its own; several connections are served at once.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace kx {

class LoopbackFileWorker;

class LoopbackFileService {
public:
    // Name served (one path segment) and the local file behind it.
    using Files = QList<QPair<QString, QString>>;

    // Starts listening on a free port; null when no port could be had.
    static std::unique_ptr<LoopbackFileService> start(const Files& files);
    ~LoopbackFileService();

    LoopbackFileService(const LoopbackFileService&) = delete;
    LoopbackFileService& operator=(const LoopbackFileService&) = delete;

    quint16 port() const { return m_port; }
    const QString& token() const { return m_token; }
    // "http://127.0.0.1:<port>/<token>/<name>".
    QString urlOf(const QString& name) const;

    // Requests answered with part of a file (206), for tests and diagnostics.
    int partialAnswers() const { return m_partialAnswers->load(); }

    // Stops listening and ends every connection; the addresses are dead afterwards. Once.
    void close();

private:
    LoopbackFileService() = default;

    QThread* m_thread = nullptr;
    LoopbackFileWorker* m_worker = nullptr;
    quint16 m_port = 0;
    QString m_token;
    std::shared_ptr<std::atomic<int>> m_partialAnswers = std::make_shared<std::atomic<int>>(0);
};

}  // namespace kx
