// What the app's loopback services share of HTTP: a request's head (its method, its path
// without the query, the range asked for, whether the connection stays open and whether
// a body follows; the services never read bodies) and their answers' status line.
#pragma once

#include <QByteArray>

#include <optional>

namespace kx {

struct LoopbackRequestHead {
    QByteArray method;
    QByteArray path;   // the target without its query
    QByteArray range;  // the Range header's value, empty without one
    bool keepAlive = true;
    bool hasBody = false;
};

// `head`: the lines before the blank line. None when the first line is not an HTTP/1.x
// request line.
std::optional<LoopbackRequestHead> parseLoopbackRequestHead(const QByteArray& head);

// "HTTP/1.1 <status> <reason>\r\n" for the statuses the loopback services answer; any
// other status reads as 500.
QByteArray loopbackStatusLine(int status);

}  // namespace kx
