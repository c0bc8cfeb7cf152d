// The HTTP client that fetches download files: the device's User-Agent and nothing else
// of the service client (no token, no base address), the media servers' trust, a 20 s
// connect and a 60 s receive limit, and redirects only to addresses a player may open.
#pragma once

#include "platform/provider/provider.h"

#include <memory>

namespace kx {

class DeviceIdentity;

namespace http {
class HttpClient;
class HttpTransport;
struct StreamOptions;
}  // namespace http

// A client over `transport`; the media trust's network transport when none.
std::shared_ptr<http::HttpClient> makeOfflineDownloadClient(const DeviceIdentity& device,
                                                            std::shared_ptr<http::HttpTransport> transport = nullptr);

// What every download stream asks of its transport: redirects only to addresses that
// pass isAllowedPlaybackUrl, a bounded read buffer, and the body read on the transport's
// stream thread.
http::StreamOptions offlineDownloadStreamOptions();

// Closed (requests in flight ended) when the provider is disposed; follows the device identity.
extern const Provider<std::shared_ptr<http::HttpClient>> offlineDownloadClientProvider;

}  // namespace kx
