// One request as it travels through the interceptors to the transport: the address, the
// method, headers, body, the request's own values ("extras", never sent), its time-outs
// and its redirect policy.
#pragma once

#include "platform/http/cancel_token.h"
#include "platform/http/http_headers.h"
#include "platform/http/request_body.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <utility>

namespace kx::http {

// How an answer's body is handed back.
enum class ResponseType {
    json,   // decoded as JSON when its content type says JSON, else UTF-8 text
    text,   // UTF-8 text
    bytes,  // raw bytes
};

// Time limits; zero means no limit.
struct Timeouts {
    std::chrono::milliseconds connect{0};  // until the connection (and TLS) is up
    std::chrono::milliseconds send{0};     // longest pause while the body goes out
    std::chrono::milliseconds receive{0};  // longest wait for the answer or between its pieces
};

// Whether redirects are followed, and how many at most. Followed only for GET and HEAD
// (and 303 after a POST, which becomes a GET); other answers come back as they are.
struct RedirectPolicy {
    bool follow = false;
    int maxRedirects = 0;
    // Whether a redirect may lead to this address (after the http/https rule); a refused
    // hop is never requested. Any http or https address when not set.
    std::function<bool(const QUrl&)> allowHop;
};

struct RequestOptions {
    QByteArray method = "GET";
    QString baseUrl;
    // An absolute "http://" or "https://" address, or a path appended to baseUrl.
    QString path;
    QList<std::pair<QString, QString>> query;
    HttpHeaders headers;
    RequestBody body;
    QVariantMap extra;
    ResponseType responseType = ResponseType::json;
    Timeouts timeouts;
    RedirectPolicy redirects;
    // Which statuses count as success; 200 to 299 when not set.
    std::function<bool(int)> validateStatus;
    CancelToken cancelToken;
    // Progress of the answer's body: bytes so far and the total (-1 when unknown).
    std::function<void(qint64, qint64)> onReceiveProgress;
    // The most bytes an answer's body may have; the request fails as soon as more
    // arrive. Zero: no limit.
    qint64 maxBodyBytes = 0;

    bool isAbsolutePath() const;
    // The full address: the path alone when absolute, else base + path; then the query.
    QUrl uri() const;
    bool statusIsSuccess(int status) const;
};

}  // namespace kx::http
