// An answer read as it arrives: the status and all headers first, then the body in chunks
// that the caller pulls one by one, so a large body never sits in memory whole. Every
// status is an answer; only a failure of the exchange itself (no answer, a body that
// breaks, a time-out, the cancel token) fails with HttpFailure.
#pragma once

#include "platform/http/http_headers.h"
#include "platform/http/request_options.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kx::http {

class HttpClient;

// What came before the body.
struct ResponseHead {
    int statusCode = 0;
    QString statusMessage;
    HttpHeaders headers;
    QUrl realUri;  // after the redirects followed
    int redirectCount = 0;
};

struct StreamOptions {
    // Whether a redirect may lead to this address (checked after the http/https rule);
    // any http or https address when not set.
    std::function<bool(const QUrl&)> allowRedirect;
    // The most body bytes held between two pulls; the transport stops reading the
    // connection while that many wait.
    qint64 readBufferBytes = 1024 * 1024;
    // Reads the body on a thread of the transport's own and hands it over in pieces of a
    // few hundred KiB: for long bodies read fast, where waking the caller's loop for every
    // network read would cost more than the reading. The caller sees the same answer.
    bool readOnStreamThread = false;
};

class ResponseStream {
public:
    virtual ~ResponseStream() = default;

    const ResponseHead& head() const { return m_head; }

    // The next piece of the body; none once the body has ended cleanly. Fails with
    // HttpFailure when the body breaks, stalls past the receive limit or is cancelled.
    virtual QCoro::Task<std::optional<QByteArray>> next() = 0;
    // Drops the rest of the body at once; later pulls give none.
    virtual void discard() = 0;

protected:
    ResponseHead m_head;
};

// A transport that can hand out answers as streams.
class StreamingTransport {
public:
    virtual ~StreamingTransport() = default;
    virtual QCoro::Task<std::unique_ptr<ResponseStream>> stream(RequestOptions request, StreamOptions options) = 0;
};

// The body length the head declares; none when it is missing or not a number.
std::optional<qint64> declaredLength(const ResponseHead& head);
// Fails with the bad-response HttpFailure of a status that is not a success.
[[noreturn]] void throwBadStatus(const RequestOptions& request, const ResponseHead& head);

// Sends `request` (made with the client's prepare) through the client's transport and
// answers once the head has arrived. The client's interceptors are not run: a stream has
// no response stage. A transport that cannot stream gives its whole answer as one chunk.
QCoro::Task<std::unique_ptr<ResponseStream>> openStream(HttpClient& client, RequestOptions request,
                                                        StreamOptions options = {});

}  // namespace kx::http
