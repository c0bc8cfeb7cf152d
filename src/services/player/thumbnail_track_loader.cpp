/*
 * Fetches a WebVTT track with a client made for this one load and turns it into cues. Both
 * addresses are checked first; the request is then bounded in time, size and redirects, and its
 * body goes through the parser and the usable-cue filter. An exception while fetching or parsing
 * ends as the empty list, and the client is closed on either path before the cues are returned.
 */
#include "services/player/thumbnail_track_loader.h"

#include "core/network/media_trust.h"
#include "core/player/playback_address_rules.h"
#include "core/player/playback_thumbnails.h"
#include "platform/http/http_client.h"
#include "platform/http/network_transport.h"

namespace kx {

HttpThumbnailTrackLoader::HttpThumbnailTrackLoader(std::chrono::milliseconds timeout, TransportFactory makeTransport)
    : m_timeout(timeout), m_makeTransport(std::move(makeTransport)) {}

QCoro::Task<QList<ThumbnailCue>> HttpThumbnailTrackLoader::load(PlaybackThumbnails thumbnails,
                                                                QMap<QString, QString> headers) {
    // The sprite's address is checked too, though only the track is fetched here, because the
    // parser is given it for the cues.
    if (!isAllowedPlaybackUrl(thumbnails.vtt) || !isAllowedPlaybackUrl(thumbnails.sprite))
        co_return {};
    http::BaseOptions options;
    options.timeouts.connect = m_timeout;
    std::shared_ptr<http::HttpTransport> transport =
        m_makeTransport ? m_makeTransport() : std::make_shared<http::NetworkTransport>(mediaTrust());
    auto client = std::make_shared<http::HttpClient>(std::move(options), std::move(transport));
    QList<ThumbnailCue> cues;
    try {
        http::RequestOptions request = client->prepare("GET", thumbnails.vtt);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.headers.set(it.key(), it.value());
        // The check above covers only the track's own address; following a redirect would fetch
        // from one that was never checked.
        request.redirects.follow = false;
        request.timeouts.connect = m_timeout;
        request.timeouts.receive = m_timeout;
        request.responseType = http::ResponseType::bytes;
        request.validateStatus = [](int status) { return status == 200; };
        request.maxBodyBytes = maxTrackBytes;
        QCoro::Task<http::HttpResponse> fetching = client->fetch(std::move(request));
        const http::HttpResponse response = co_await std::move(fetching);
        // Null when the response holds another type than bytes, so it is tested before its size is
        // read.
        const QByteArray* body = std::get_if<QByteArray>(&response.data);
        if (response.statusCode == 200 && body && body->size() <= maxTrackBytes) {
            const QString text = QString::fromUtf8(*body);
            cues = usableThumbnailCues(parseThumbnailVtt(text, thumbnails.sprite, thumbnails.vtt));
        }
    } catch (...) {
        cues.clear();
    }
    client->close(true);
    co_return cues;
}

}  // namespace kx
