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
    if (const qsizetype query = request.path.indexOf('?'); query >= 0)
        request.path.truncate(query);
    request.keepAlive = requestLine[2] != "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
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

}  // namespace kx
