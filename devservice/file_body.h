// Answer bodies read from a file as the peer takes them, so a large file never sits in
// memory whole: at most a few hundred KiB wait in the socket at a time.
#pragma once

#include <QString>

#include <memory>

class QHttpServerResponder;

namespace devservice {

struct DevFileBody {
    QString path;
    qint64 offset = 0;
    qint64 length = 0;
};

// Writes the part of the file after the head the responder has sent; above 0,
// `bytesPerSec` paces it. Stops when the peer goes away; closes the connection when the
// file cannot be read to the end.
void sendFileBody(std::shared_ptr<QHttpServerResponder> responder, const DevFileBody& body, qint64 bytesPerSec);

}  // namespace devservice
