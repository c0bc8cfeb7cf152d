// One GET of the speed test: tells when the answer's headers came and when the body
// ended, hands on each chunk's size and drops the bytes. Every HTTP status counts as an
// answer; only transport failures are errors.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkReply;

namespace kx {

class SpeedRequest;

// Owns a request and releases it when dropped.
struct SpeedRequestRelease {
    void operator()(SpeedRequest* request) const;
};

class SpeedRequest : public QObject {
    Q_OBJECT
public:
    // Takes the reply. Without an answer after `connectTimeoutMs` the request fails.
    SpeedRequest(QNetworkReply* reply, int connectTimeoutMs);
    ~SpeedRequest() override;

    bool isAnswered() const { return m_answered; }
    bool isEnded() const { return m_ended; }
    // After the answer: the HTTP status, 0 when missing.
    int status() const;
    // After the end: a failure of the transport (not an HTTP status), its text possibly empty.
    bool failed() const { return m_failed; }
    bool cancelled() const { return m_cancelled; }
    QString errorText() const { return m_errorText; }

    // Each chunk's size as it arrives; data already waiting is counted at once.
    void onChunk(std::function<void(qint64)> counter);
    // Ends the request as cancelled, unless it ended already.
    void cancel();
    // Lets go: no more signals or counting, the reply aborted, and the object deleted on
    // the next turn of the event loop (it may be inside one of its own signals now).
    void release();

signals:
    // Each at most once: the answer came (or the request ended without one), and the end.
    void answered();
    void ended();

private:
    void answer();
    void signalAnswered();
    void drain();
    void finish();

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    std::function<void(qint64)> m_counter;
    bool m_answered = false;
    bool m_answerSignalled = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    QString m_errorText;
};

}  // namespace kx
