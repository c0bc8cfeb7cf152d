/*
 * Lets callers read an answer in pieces whether or not the transport can stream. openStream()
 * passes the request to a streaming transport when it has one; otherwise it waits for the complete
 * answer and wraps it in a stream of at most one chunk. The remaining helpers work on a head
 * alone, without a body.
 */
#include "platform/http/response_stream.h"

#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/http_response.h"

#include <utility>

namespace kx::http {

namespace {

// The answer of a transport that does not stream: its body, kept whole, as one chunk.
class WholeBodyStream final : public ResponseStream {
public:
    WholeBodyStream(ResponseHead head, QByteArray body) : m_body(std::move(body)) { m_head = std::move(head); }

    QCoro::Task<std::optional<QByteArray>> next() override {
        if (m_done)
            co_return std::nullopt;
        m_done = true;
        // An empty body ends the stream at once, so the caller does not get an empty chunk.
        if (m_body.isEmpty())
            co_return std::nullopt;
        co_return std::exchange(m_body, QByteArray());
    }
    void discard() override {
        m_done = true;
        m_body.clear();
    }

private:
    QByteArray m_body;
    bool m_done = false;
};

}  // namespace

std::optional<qint64> declaredLength(const ResponseHead& head) {
    bool ok = false;
    const qint64 length = head.headers.value(QStringLiteral("content-length")).trimmed().toLongLong(&ok);
    // A value such as -5 parses but is dropped here, so a returned length is zero or more.
    return ok && length >= 0 ? std::optional(length) : std::nullopt;
}

void throwBadStatus(const RequestOptions& request, const ResponseHead& head) {
    // The response's data stays at its default, as only the head is at hand here; the failure
    // carries no body.
    HttpResponse response;
    response.request = request;
    response.statusCode = head.statusCode;
    response.statusMessage = head.statusMessage;
    response.headers = head.headers;
    response.realUri = head.realUri;
    throw HttpFailure(HttpFailureKind::badResponse, request, QStringLiteral("HTTP %1").arg(head.statusCode),
                      std::move(response));
}

QCoro::Task<std::unique_ptr<ResponseStream>> openStream(HttpClient& client, RequestOptions request,
                                                        StreamOptions options) {
    // This shared pointer keeps the transport alive while the coroutine is suspended, even if the
    // client lets go of it.
    std::shared_ptr<HttpTransport> transport = client.transport();
    if (auto* streaming = dynamic_cast<StreamingTransport*>(transport.get())) {
        QCoro::Task<std::unique_ptr<ResponseStream>> opening = streaming->stream(std::move(request), std::move(options));
        co_return co_await std::move(opening);
    }
    request.responseType = ResponseType::bytes;
    QCoro::Task<HttpResponse> sending = transport->send(std::move(request), nullptr);
    HttpResponse response = co_await std::move(sending);
    ResponseHead head{response.statusCode, response.statusMessage, response.headers, response.realUri,
                      response.redirectCount};
    // Data that is neither bytes nor text leaves the body empty, and the first pull then gives
    // none.
    QByteArray body;
    if (const auto* bytes = std::get_if<QByteArray>(&response.data))
        body = *bytes;
    else if (const auto* text = std::get_if<QString>(&response.data))
        body = text->toUtf8();
    co_return std::make_unique<WholeBodyStream>(std::move(head), std::move(body));
}

}  // namespace kx::http
