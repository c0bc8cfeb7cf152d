// The platform's ordinary trust, plus, in a development build, the local CA that the
// build names (so the app reaches the local stand-in service).
#pragma once

#include "platform/http/network_transport.h"
#include "platform/http/tls_trust.h"

#include <memory>

namespace kx {

http::TlsTrust platformTrust();
std::shared_ptr<http::HttpTransport> makePlatformTransport();

// Parses the development CA, if any, on a worker thread (loading the TLS library there).
void preloadPlatformTrust();

}  // namespace kx
