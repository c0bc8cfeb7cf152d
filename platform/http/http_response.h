// An HTTP answer: its status, headers and decoded body, and the request that got it.
#pragma once

#include "platform/http/http_headers.h"
#include "platform/http/request_options.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <variant>

namespace kx::http {

// The decoded body: nothing (an empty JSON answer or a body written to a sink), a JSON
// value, a text, or raw bytes, as the request's ResponseType and the content type say.
using ResponseBody = std::variant<std::monostate, QJsonValue, QString, QByteArray>;

struct HttpResponse {
    RequestOptions request;
    int statusCode = 0;
    QString statusMessage;
    HttpHeaders headers;
    ResponseBody data;
    // Where the answer came from, after any redirects followed.
    QUrl realUri;
    int redirectCount = 0;

    const QJsonValue* json() const { return std::get_if<QJsonValue>(&data); }
};

// Whether a content type names JSON: application/json, text/json or anything ending in "+json".
bool isJsonContentType(const QString& contentType);

// Decodes a body as `type` asks; a JSON body that does not parse stays text.
ResponseBody decodeBody(const QByteArray& body, const QString& contentType, ResponseType type);

}  // namespace kx::http
