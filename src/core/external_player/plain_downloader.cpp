#include "core/external_player/plain_downloader.h"

#include "core/external_player/plain_download_text.h"
#include "core/external_player/plain_sink.h"
#include "platform/http/http_client.h"
#include "platform/http/http_failure.h"
#include "platform/http/response_stream.h"

#include <QByteArrayList>
#include <QRegularExpression>

#include <utility>

namespace kx {

namespace {

// The total after the slash of a Content-Range value ("bytes 0-9/12345", "bytes */500").
std::optional<qint64> totalFromContentRange(const std::optional<QString>& header) {
    static const QRegularExpression pattern(QStringLiteral("/(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(header.value_or(QString()));
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 total = match.captured(1).toLongLong(&ok);
    return ok ? std::optional(total) : std::nullopt;
}

http::StreamOptions plainStreamOptions() {
    http::StreamOptions options;
    options.allowRedirect = [](const QUrl& url) { return url.scheme() == QLatin1String("https"); };
    options.readBufferBytes = PlainDownloader::defaultChunkBytes;
    // A long, fast body: gathered off the UI loop, which then sees a few pieces per megabyte.
    options.readOnStreamThread = true;
    return options;
}

}  // namespace

PlainDownloader::PlainDownloader(std::shared_ptr<http::HttpClient> client, qint64 chunkBytes)
    : m_client(std::move(client)), m_chunkBytes(chunkBytes) {}

QCoro::Task<qint64> PlainDownloader::download(QString url, PlainSink& sink, http::CancelToken token,
                                              Progress onProgress) {
    const auto report = [&onProgress](qint64 offset, std::optional<qint64> total) {
        if (onProgress)
            onProgress(offset, total);
    };
    while (true) {
        qint64 offset = sink.offset();
        const bool ranged = offset > 0;
        http::RequestOptions request = m_client->prepare("GET", url);
        request.cancelToken = token;
        if (ranged)
            request.headers.set(QStringLiteral("Range"), http::byteRangeFrom(offset));
        QCoro::Task<std::unique_ptr<http::ResponseStream>> opening =
            http::openStream(*m_client, request, plainStreamOptions());
        std::unique_ptr<http::ResponseStream> stream = co_await std::move(opening);
        const http::ResponseHead head = stream->head();

        if (head.statusCode == 416) {
            stream->discard();
            const std::optional<qint64> total = totalFromContentRange(head.headers.find(QStringLiteral("content-range")));
            if (total && *total == offset) {
                report(offset, total);
                co_return *total;
            }
            // Without a range there is nothing to give up: asking again would meet the
            // same answer for ever.
            if (!ranged)
                http::throwBadStatus(request, head);
            QCoro::Task<> restarting = sink.restart();
            co_await std::move(restarting);
            continue;
        }
        if (head.statusCode != 200 && head.statusCode != 206) {
            stream->discard();
            http::throwBadStatus(request, head);
        }
        if (head.statusCode == 200 && offset > 0) {
            // The server ignored the range: the body is the whole file.
            QCoro::Task<> restarting = sink.restart();
            co_await std::move(restarting);
            offset = 0;
        }

        std::optional<qint64> total = http::declaredLength(head);
        if (head.statusCode == 206) {
            const std::optional<qint64> fromRange = totalFromContentRange(head.headers.find(QStringLiteral("content-range")));
            total = fromRange ? fromRange : (total ? std::optional(offset + *total) : std::nullopt);
        }
        report(offset, total);

        QByteArrayList block;
        qint64 blockBytes = 0;
        try {
            while (true) {
                QCoro::Task<std::optional<QByteArray>> pulling = stream->next();
                std::optional<QByteArray> piece = co_await std::move(pulling);
                if (!piece)
                    break;
                offset += piece->size();
                blockBytes += piece->size();
                block.append(std::move(*piece));
                if (blockBytes >= m_chunkBytes) {
                    // Written on the sink's worker while the next block arrives.
                    QCoro::Task<> writing = sink.write(std::exchange(block, QByteArrayList()));
                    co_await std::move(writing);
                    blockBytes = 0;
                    report(offset, total);
                }
            }
        } catch (...) {
            stream->discard();
            throw;
        }
        if (!block.isEmpty()) {
            QCoro::Task<> writing = sink.write(std::move(block));
            co_await std::move(writing);
        }
        report(offset, total);
        if (!total || *total == offset)
            co_return offset;
        throw PlainIncompleteFileError(offset, *total);
    }
}

}  // namespace kx
