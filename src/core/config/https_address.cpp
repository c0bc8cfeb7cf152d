#include "core/config/https_address.h"

#include <algorithm>

namespace kx {

namespace {

constexpr int kHttpsPort = 443;
constexpr qsizetype kMaxExternalUrlLength = 500;

// The checks every https address here shares, on a trimmed text: not empty, no white
// space, parses, the https scheme, a host, and no user information (an empty one, as in
// "https://@host", counts too). Query, fragment and port are left to the caller.
std::optional<QUrl> parseHttps(const QString& trimmed) {
    if (trimmed.isEmpty() || std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@')))
        return std::nullopt;
    return url;
}

}  // namespace

std::optional<QString> normalizeHttpsBase(const QString& text) {
    const std::optional<QUrl> url = parseHttps(text.trimmed());
    if (!url || url->hasQuery() || url->hasFragment())
        return std::nullopt;
    QString path = url->path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString host = url->host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');  // an IPv6 literal keeps its brackets
    const int port = url->port();
    if (port != -1 && port != kHttpsPort)
        host += QLatin1Char(':') + QString::number(port);
    return QStringLiteral("https://") + host + path;
}

std::optional<QUrl> parseHttpsUrl(const QString& text) {
    std::optional<QUrl> url = parseHttps(text.trimmed());
    if (url && url->hasFragment())
        return std::nullopt;
    return url;
}

std::optional<QString> cleanExternalHttpsUrl(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.size() > kMaxExternalUrlLength)
        return std::nullopt;
    std::optional<QUrl> url = parseHttps(trimmed);
    if (!url || (url->port() != -1 && url->port() != kHttpsPort))
        return std::nullopt;
    url->setPort(-1);
    return url->toString(QUrl::FullyEncoded);
}

}  // namespace kx
