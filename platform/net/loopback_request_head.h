// The head of a request to one of the app's loopback services: its method, its path
// without the query, the range asked for, whether the connection stays open and whether
// a body follows (the services never read bodies).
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

}  // namespace kx
