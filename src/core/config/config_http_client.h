// The HTTP client of the configuration fetch, separate from the service client: short
// time-outs, at most 3 redirects, the answer kept as text and no longer than an envelope
// can be, no interceptors and never pinned (the platform's ordinary trust), so a configuration that turns pinning off or
// moves the service can always be fetched.
#pragma once

#include "platform/http/http_client.h"

#include <memory>

namespace kx {

http::BaseOptions configHttpOptions(const QString& userAgent);

// Without a transport: the platform's ordinary trust (plus a development build's own CA).
std::shared_ptr<http::HttpClient> makeConfigHttpClient(const QString& userAgent,
                                                       std::shared_ptr<http::HttpTransport> transport = nullptr);

}  // namespace kx
