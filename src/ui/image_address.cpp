/*
 * Parses a text as a URL and lets it through only with a host, no user info, and either https or
 * http on the service's own origin.
 */
#include "ui/image_address.h"

namespace kx {

namespace {
int defaultPort(const QUrl& url) {
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

// Ports are compared with the scheme's default filled in, so an http origin without a port matches
// an address that spells out port 80. An origin without a host matches nothing.
bool sameOrigin(const QUrl& address, const QUrl& origin) {
    return origin.isValid() && !origin.host().isEmpty() && address.scheme() == origin.scheme().toLower() &&
           address.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
           address.port(defaultPort(address)) == origin.port(defaultPort(origin));
}
}  // namespace

std::optional<QUrl> fetchableImageUrl(const QString& text, const QString& serviceOrigin) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    // QUrl keeps schemes in lower case.
    if (url.scheme() == QLatin1String("https"))
        return url;
    if (url.scheme() == QLatin1String("http") && !serviceOrigin.isEmpty() &&
        sameOrigin(url, QUrl(serviceOrigin.trimmed(), QUrl::TolerantMode)))
        return url;
    return std::nullopt;
}

}  // namespace kx
