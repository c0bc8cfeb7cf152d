/*
 * Swaps the opener behind one shared slot, with a desktop opener as the fallback; a reference from
 * urlOpener is good only while the opener it names is still owned.
 */
#include "platform/links/url_opener.h"

#include <QDesktopServices>

#include <utility>

namespace kx {

namespace {

std::shared_ptr<UrlOpener>& installed() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

}  // namespace

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

UrlOpener& urlOpener() {
    static DesktopUrlOpener desktop;
    if (const auto& opener = installed())
        return *opener;
    return desktop;
}

std::shared_ptr<UrlOpener> installUrlOpener(std::shared_ptr<UrlOpener> opener) {
    return std::exchange(installed(), std::move(opener));
}

}  // namespace kx
