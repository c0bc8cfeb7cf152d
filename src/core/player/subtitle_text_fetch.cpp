/*
 * Downloads a subtitle file and follows redirects by hand, so each address passes
 * isAllowedPlaybackUrl before a request goes to it. fetchSubtitleText owns the client and closes
 * it at the end; fetchSubtitleTextOver runs the loop, in which url and headers carry over from one
 * hop to the next.
 */
#include "core/player/subtitle_text_fetch.h"

#include "core/player/playback_address_rules.h"
#include "platform/http/http_client.h"

#include <QStringDecoder>
#include <QUrl>

#include <stdexcept>

namespace kx {

namespace {

bool isSubtitleRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Holds the client by reference, so the caller must await this to its end before closing or
// dropping the client.
QCoro::Task<QString> fetchSubtitleTextOver(http::HttpClient& client, QString url, QMap<QString, QString> headers,
                                           SubtitleFetchLimits limits) {
    // hop counts the redirects already followed. With maxRedirects at 5, hops 0 to 4 may redirect
    // and a redirect at hop 5 throws, so at most six requests go out.
    for (int hop = 0;; ++hop) {
        if (!isAllowedPlaybackUrl(url))
            throw std::runtime_error("subtitle address not allowed");
        http::RequestOptions request = client.prepare("GET", url);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.headers.set(it.key(), it.value());
        // Each hop is checked here, so the transport follows none itself.
        request.redirects.follow = false;
        request.timeouts.connect = limits.connect;
        request.timeouts.receive = limits.receive;
        request.responseType = http::ResponseType::bytes;
        request.maxBodyBytes = limits.maxBodyBytes;
        // Redirect codes must pass here for the loop below to handle them; 304 and 404 do not
        // pass.
        request.validateStatus = [](int status) {
            return (status >= 200 && status < 300) || isSubtitleRedirectStatus(status);
        };
        QCoro::Task<http::HttpResponse> fetching = client.fetch(std::move(request));
        const http::HttpResponse response = co_await std::move(fetching);
        if (isSubtitleRedirectStatus(response.statusCode)) {
            const QString location = response.headers.value(QStringLiteral("location"));
            if (location.isEmpty() || hop >= limits.maxRedirects)
                throw std::runtime_error("subtitle redirect not followed");
            const QUrl current(url);
            // A relative location is resolved against the current address: from /subs/a.vtt,
            // "b.vtt" leads to /subs/b.vtt.
            const QUrl next = current.resolved(QUrl(location));
            // Credentials stay with the origin they were meant for.
            if (next.scheme() != current.scheme() || next.host() != current.host() || next.port() != current.port()) {
                // keys() gives a separate list, so removing from the map inside the loop is sound.
                // The header stays gone for later hops, even back on the first origin.
                for (const QString& name : headers.keys()) {
                    if (name.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0)
                        headers.remove(name);
                }
            }
            url = next.toString(QUrl::FullyEncoded);
            continue;
        }
        const QByteArray* body = std::get_if<QByteArray>(&response.data);
        if (!body)
            co_return QString();
        // A limit of zero or less turns this check off.
        if (limits.maxBodyBytes > 0 && body->size() > limits.maxBodyBytes)
            throw std::runtime_error("subtitle file too large");
        // The byte-order mark stays: the rewrite gives it back on the copy.
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        co_return QString(decode(*body));
    }
}

}  // namespace

QCoro::Task<QString> fetchSubtitleText(QString url, QMap<QString, QString> headers,
                                       std::shared_ptr<http::HttpTransport> transport, SubtitleFetchLimits limits) {
    http::HttpClient client(http::BaseOptions{}, std::move(transport));
    QString text;
    std::exception_ptr failure;
    try {
        QCoro::Task<QString> fetching = fetchSubtitleTextOver(client, std::move(url), std::move(headers), limits);
        text = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // The exception is held back until here so that the client closes on success and failure
    // alike.
    client.close(true);
    if (failure)
        std::rethrow_exception(failure);
    co_return text;
}

}  // namespace kx
