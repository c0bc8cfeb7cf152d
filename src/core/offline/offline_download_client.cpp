/*
 * Sets up the HTTP client for download files and the options for their streams. The client carries
 * the limits shared by its requests, while the stream options are asked for separately and add the
 * redirect check and the read buffer. The provider builds the client from the device identity and
 * closes it on disposal.
 */
#include "core/offline/offline_download_client.h"

#include "core/device/device_identity.h"
#include "core/network/media_trust.h"
#include "core/player/playback_address_rules.h"
#include "platform/http/http_client.h"
#include "platform/http/network_transport.h"
#include "platform/http/response_stream.h"

#include <chrono>

namespace kx {

namespace {

constexpr int offlineDownloadMaxRedirects = 5;
// 1024 x 1024 = 1,048,576 bytes, or 1 MiB.
constexpr qint64 offlineDownloadReadBuffer = 1024 * 1024;

}  // namespace

std::shared_ptr<http::HttpClient> makeOfflineDownloadClient(const DeviceIdentity& device,
                                                            std::shared_ptr<http::HttpTransport> transport) {
    using namespace std::chrono_literals;
    http::BaseOptions options;
    options.headers.set(QStringLiteral("User-Agent"), device.userAgent());
    options.timeouts.connect = 20s;
    options.timeouts.receive = 60s;
    // Follows at most five redirects; the stream options decide which targets are allowed.
    options.redirects = {true, offlineDownloadMaxRedirects};
    options.responseType = http::ResponseType::bytes;
    // Every status is an answer: the download task decides what each means.
    options.validateStatus = [](int) { return true; };
    // A caller can pass its own transport; the media trust is then not applied here.
    if (!transport)
        transport = std::make_shared<http::NetworkTransport>(mediaTrust());
    return std::make_shared<http::HttpClient>(std::move(options), std::move(transport));
}

http::StreamOptions offlineDownloadStreamOptions() {
    http::StreamOptions options;
    // The address is checked in its fully encoded form, so the rule sees escaped characters as
    // they are sent.
    options.allowRedirect = [](const QUrl& url) { return isAllowedPlaybackUrl(url.toString(QUrl::FullyEncoded)); };
    options.readBufferBytes = offlineDownloadReadBuffer;
    // A download is long and fast: its body is gathered off the UI loop, which then sees a
    // few pieces per megabyte.
    options.readOnStreamThread = true;
    return options;
}

const Provider<std::shared_ptr<http::HttpClient>> offlineDownloadClientProvider(
    "offlineDownloadClientProvider", [](Ref& ref) {
        std::shared_ptr<http::HttpClient> client = makeOfflineDownloadClient(ref.watch(deviceIdentityProvider));
        // The callback holds its own pointer, so the client still exists when it is closed.
        ref.onDispose([client] { client->close(true); });
        return client;
    });

}  // namespace kx
