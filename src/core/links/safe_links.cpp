#include "core/links/safe_links.h"

#include "platform/links/url_opener.h"

#include <QFileInfo>

namespace kx {

namespace {

// Hosts compare in their ASCII (punycode) form, lower-cased: "bücher.de" and
// "xn--bcher-kva.de" are one host, and a look-alike in another script is not.
QString asciiHost(const QString& host) {
    return QString::fromLatin1(QUrl::toAce(host.toLower())).toLower();
}

bool hostAllowed(const QString& host, const QStringList& allowedHosts) {
    for (const QString& allowed : allowedHosts) {
        // An empty entry would let every host ending in "." through.
        const QString candidate = asciiHost(allowed);
        if (candidate.isEmpty())
            continue;
        if (host == candidate || host.endsWith(u'.' + candidate))
            return true;
    }
    return false;
}

}  // namespace

std::optional<QUrl> parseSafeHttpsUrl(const QString& address, const QStringList& allowedHosts) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    if (url.scheme().toLower() != u"https")
        return std::nullopt;
    if (!url.userInfo().isEmpty())
        return std::nullopt;
    if (url.port() != -1 && url.port() != 443)
        return std::nullopt;
    const QString host = url.host(QUrl::EncodeUnicode).toLower();
    if (host.isEmpty() || !hostAllowed(host, allowedHosts))
        return std::nullopt;
    return url;
}

QCoro::Task<bool> safeLaunchHttps(QString address, QStringList allowedHosts, UrlLauncher launcher) {
    const std::optional<QUrl> url = parseSafeHttpsUrl(address, allowedHosts);
    if (!url || !launcher)
        co_return false;
    try {
        co_return co_await launcher(*url);
    } catch (...) {
        // The caller decides what to tell the user; a failed opening is just "not opened".
        co_return false;
    }
}

QCoro::Task<bool> launchExternalApp(QUrl address) {
    try {
        co_return urlOpener().openUrl(address);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> openLocalFolder(QString path, UrlLauncher launcher) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !launcher)
        co_return false;
    if (trimmed.startsWith(QStringLiteral("\\\\")) || trimmed.startsWith(QStringLiteral("//")) ||
        trimmed.contains(QStringLiteral("://")))
        co_return false;
    const QFileInfo info(trimmed);
    if (!info.isAbsolute() || !info.isDir())
        co_return false;
    // A directory address ends with "/".
    const QString directory = trimmed.endsWith(u'/') ? trimmed : trimmed + u'/';
    try {
        co_return co_await launcher(QUrl::fromLocalFile(directory));
    } catch (...) {
        co_return false;
    }
}

}  // namespace kx
