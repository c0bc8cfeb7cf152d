/*
 * Parses request heads leniently and builds status lines. Only a bad request line makes parsing
 * fail; header lines without a name are skipped and unknown headers are ignored.
 */
#include "platform/net/loopback_request_head.h"

#include <QList>

namespace kx {

std::optional<LoopbackRequestHead> parseLoopbackRequestHead(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;
    LoopbackRequestHead request;
    request.method = requestLine[0];
    request.path = requestLine[1];
    // "/a/b?x=1" becomes "/a/b", so a query does not affect the lookup of a path.
    if (const qsizetype query = request.path.indexOf('?'); query >= 0)
        request.path.truncate(query);
    // The version sets the default: 1.0 closes, other 1.x versions stay open. A Connection header
    // below overrides it either way.
    request.keepAlive = requestLine[2] != "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splitting at '\n' leaves the '\r' of each line ending in place; trimming removes it, so
        // values compare exactly.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // Header names are case-insensitive in HTTP, hence the lower case before comparing.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "range")
            request.range = value;
        else if (name == "connection")
            request.keepAlive = value.toLower() != "close";
        else if ((name == "content-length" && value != "0") || name == "transfer-encoding")
            request.hasBody = true;
    }
    return request;
}

QByteArray loopbackStatusLine(int status) {
    switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 206: return "HTTP/1.1 206 Partial Content\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
    case 416: return "HTTP/1.1 416 Range Not Satisfiable\r\n";
    case 431: return "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    case 502: return "HTTP/1.1 502 Bad Gateway\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
    }
}

}  // namespace kx
