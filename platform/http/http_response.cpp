/*
 * Turns an answer's bytes into the body variant, falling back to text wherever the JSON asked for
 * is not there.
 */
#include "platform/http/http_response.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kx::http {

bool isJsonContentType(const QString& contentType) {
    // Parameters are cut off first: "Application/JSON; charset=utf-8" is compared as
    // "application/json".
    const QString mime = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return mime == QLatin1String("application/json") || mime == QLatin1String("text/json") ||
           mime.endsWith(QLatin1String("+json"));
}

ResponseBody decodeBody(const QByteArray& body, const QString& contentType, ResponseType type) {
    switch (type) {
    case ResponseType::bytes:
        return body;
    case ResponseType::text:
        return QString::fromUtf8(body);
    case ResponseType::json:
        break;
    }
    if (!isJsonContentType(contentType))
        return QString::fromUtf8(body);
    // Must come before the parse: a blank body would wrap to [], an array of no values.
    if (body.trimmed().isEmpty())
        return std::monostate{};
    // Any JSON value is accepted at the top, also a bare number or text: parse it wrapped.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + body + ']', &error);
    // The size test refuses lists: "1,2" wraps to [1,2], two values, and stays text.
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return QString::fromUtf8(body);
    return document.array().first();
}

}  // namespace kx::http
