// The HTTP client: base options every request starts from, interceptors in the order
// added, and one transport. A request goes through the interceptors' request stages, the
// transport, then their response stages (a success) or error stages (a failure).
#pragma once

#include "platform/http/http_interceptor.h"
#include "platform/http/http_transport.h"
#include "platform/http/request_options.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace kx::http {

struct BaseOptions {
    QString baseUrl;
    HttpHeaders headers;
    Timeouts timeouts;
    RedirectPolicy redirects;
    ResponseType responseType = ResponseType::json;
    std::function<bool(int)> validateStatus;
    qint64 maxBodyBytes = 0;  // zero: no limit
};

class HttpClient {
public:
    HttpClient(BaseOptions options, std::shared_ptr<HttpTransport> transport);

    const BaseOptions& options() const { return m_options; }
    BaseOptions& options() { return m_options; }
    const std::shared_ptr<HttpTransport>& transport() const { return m_transport; }

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    const std::vector<std::shared_ptr<HttpInterceptor>>& interceptors() const { return m_interceptors; }

    // A request to `path` with the base options filled in.
    RequestOptions prepare(const QByteArray& method, const QString& path) const;

    // Sends a request; gives the answer of a successful status, or fails with HttpFailure.
    QCoro::Task<HttpResponse> fetch(RequestOptions request);
    // As fetch, but a successful answer's body is written to `sink` as it arrives (for
    // byte-range downloads: set the "Range" header and expect status 206).
    QCoro::Task<HttpResponse> download(RequestOptions request, QIODevice* sink);

    void close(bool force = false) { m_transport->close(force); }

private:
    BaseOptions m_options;
    std::shared_ptr<HttpTransport> m_transport;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
};

// The "Range" header value asking for everything from `offset` on.
QString byteRangeFrom(qint64 offset);

}  // namespace kx::http
