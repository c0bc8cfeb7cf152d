// Downloads one file into a PlainSink, resuming at the sink's offset with an open byte
// range, and gathers the network's pieces into blocks of at least one chunk.
#pragma once

#include "platform/http/cancel_token.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

namespace http {
class HttpClient;
}

class PlainSink;

class PlainDownloader {
public:
    // Bytes in the file so far and the expected total, when known.
    using Progress = std::function<void(qint64 offset, std::optional<qint64> total)>;

    static constexpr qint64 defaultChunkBytes = 1024 * 1024;

    explicit PlainDownloader(std::shared_ptr<http::HttpClient> client, qint64 chunkBytes = defaultChunkBytes);

    // Answers the number of bytes in the file. Fails with HttpFailure (a status other
    // than 200, 206 and 416 is a bad response; the token's cancel is a cancel), with
    // PlainIncompleteFileError when the body ends short of its total, and with the
    // sink's errors.
    QCoro::Task<qint64> download(QString url, PlainSink& sink, http::CancelToken token, Progress onProgress);

private:
    std::shared_ptr<http::HttpClient> m_client;
    qint64 m_chunkBytes;
};

}  // namespace kx
