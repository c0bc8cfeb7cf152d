/*
 * Resolves a picture value against the site's base address.
 */
#include "services/shop/shop_image_url.h"

namespace kx {

std::optional<QString> shopImageUrl(const QString& value, const QString& base) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    QString root = base.trimmed();
    // Base "site/" gives "site/a.png" for both "a.png" and "/a.png"; only one trailing slash is
    // dropped.
    if (root.endsWith(u'/'))
        root.chop(1);
    if (root.isEmpty())
        return std::nullopt;
    return trimmed.startsWith(u'/') ? root + trimmed : root + u'/' + trimmed;
}

}  // namespace kx
