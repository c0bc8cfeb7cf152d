#include "core/netquality/speed_request.h"

#include <QNetworkReply>

namespace kx {

namespace {

// Errors that only carry an HTTP status: the answer came, the tester judges the status.
bool speedRequestStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || code == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= 401 && code <= 499);
}

}  // namespace

SpeedRequest::SpeedRequest(QNetworkReply* reply, int connectTimeoutMs) : m_reply(reply) {
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_answered || m_ended || !m_reply)
            return;
        m_timedOut = true;
        m_reply->abort();
    });
    m_connectTimer.start(connectTimeoutMs);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            answer();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        answer();
        drain();
    });
    connect(reply, &QNetworkReply::finished, this, &SpeedRequest::finish);
}

SpeedRequest::~SpeedRequest() {
    if (m_reply) {
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }
}

int SpeedRequest::status() const {
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void SpeedRequest::onChunk(std::function<void(qint64)> counter) {
    m_counter = std::move(counter);
    drain();
}

void SpeedRequest::cancel() {
    if (m_ended || !m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

void SpeedRequest::release() {
    disconnect(this, nullptr, nullptr, nullptr);
    m_counter = nullptr;
    m_connectTimer.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        if (!m_reply->isFinished())
            m_reply->abort();
    }
    deleteLater();
}

void SpeedRequestRelease::operator()(SpeedRequest* request) const {
    if (request)
        request->release();
}

void SpeedRequest::answer() {
    if (m_answered)
        return;
    m_answered = true;
    m_connectTimer.stop();
    signalAnswered();
}

// Once only: an awaiting coroutine resumes on a posted event, and a second emission
// before that would resume it twice.
void SpeedRequest::signalAnswered() {
    if (m_answerSignalled)
        return;
    m_answerSignalled = true;
    emit answered();
}

void SpeedRequest::drain() {
    // Without a counter the bytes wait in the reply, to be counted once one is set.
    if (!m_reply || !m_counter)
        return;
    char scratch[64 * 1024];
    for (;;) {
        const qint64 got = m_reply->read(scratch, sizeof scratch);
        if (got <= 0)
            return;
        if (m_counter)
            m_counter(got);
    }
}

void SpeedRequest::finish() {
    if (m_ended || !m_reply)
        return;
    m_connectTimer.stop();
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool hasStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (error == QNetworkReply::NoError || (hasStatus && speedRequestStatusError(error))) {
        answer();
        drain();
    } else {
        m_failed = true;
        if (error == QNetworkReply::OperationCanceledError && !m_timedOut)
            m_cancelled = true;
        // The client's text for real transport failures; an abort of ours has none.
        if (error != QNetworkReply::OperationCanceledError)
            m_errorText = m_reply->errorString();
    }
    m_ended = true;
    QPointer<SpeedRequest> alive = this;
    signalAnswered();
    if (alive)
        emit ended();
}

}  // namespace kx
