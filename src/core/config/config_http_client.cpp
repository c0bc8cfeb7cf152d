#include "core/config/config_http_client.h"

#include "core/config/config_verifier.h"
#include "core/network/platform_transport.h"

#include <chrono>

namespace kx {

using namespace std::chrono_literals;

http::BaseOptions configHttpOptions(const QString& userAgent) {
    http::BaseOptions options;
    options.timeouts = {5s, 5s, 8s};
    options.headers.set(QStringLiteral("User-Agent"), userAgent);
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    options.responseType = http::ResponseType::text;
    options.redirects = {true, 3};
    options.validateStatus = [](int status) { return status == 200; };
    // An envelope has at most 65,536 characters, and UTF-8 spends at most three bytes on
    // one: a longer body fails while it is still arriving, and nothing the verifier would
    // take is cut off.
    options.maxBodyBytes = 3 * ConfigVerifier::maxEnvelopeLength;
    return options;
}

std::shared_ptr<http::HttpClient> makeConfigHttpClient(const QString& userAgent,
                                                       std::shared_ptr<http::HttpTransport> transport) {
    return std::make_shared<http::HttpClient>(configHttpOptions(userAgent),
                                              transport ? std::move(transport) : makePlatformTransport());
}

}  // namespace kx
