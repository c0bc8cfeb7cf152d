/*
 * Reads the service's JSON answer into an ExternalLink. Only an unusable "url" rejects the whole
 * answer; an optional field that fails its check is left unset, so callers have to test it before
 * use.
 */
#include "core/external_player/external_link.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace kx {

namespace {

std::optional<QString> externalLinkHttpsText(const QJsonValue& value) {
    if (!value.isString() || !value.toString().startsWith(QLatin1String("https://")))
        return std::nullopt;
    return value.toString();
}

// A number above 0, its fraction dropped.
std::optional<qint64> externalLinkPositiveWhole(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number > 0) || !std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    // Tested again after the fraction is dropped: 0.5 passes the check above but truncates to 0
    // and is refused, while 90.7 gives 90.
    if (whole < 1)
        return std::nullopt;
    return qint64(whole);
}

}  // namespace

std::optional<ExternalLink> ExternalLink::fromJson(const QJsonObject& answer) {
    const std::optional<QString> url = externalLinkHttpsText(answer.value(QLatin1String("url")));
    if (!url)
        return std::nullopt;
    ExternalLink link;
    link.url = *url;
    link.subtitleUrl = externalLinkHttpsText(answer.value(QLatin1String("subtitleUrl")));
    // toObject() answers an empty object when "source" is missing or of another type, so the kind
    // then reads as "mkv" and size and duration stay unset.
    const QJsonObject source = answer.value(QLatin1String("source")).toObject();
    const QJsonValue kind = source.value(QLatin1String("kind"));
    link.kind = kind.isString() && kind.toString() == QLatin1String("hls") ? QStringLiteral("hls")
                                                                            : QStringLiteral("mkv");
    link.sizeBytes = externalLinkPositiveWhole(source.value(QLatin1String("sizeBytes")));
    link.durationSec = externalLinkPositiveWhole(source.value(QLatin1String("durationSec")));
    link.remuxUrl = externalLinkHttpsText(answer.value(QLatin1String("remuxUrl")));
    return link;
}

}  // namespace kx
