/*
 * Turns the service's JSON answer into a grant in one pass. The source and the address decide
 * whether there is a grant at all; after that check nothing can fail, and each remaining member
 * falls back on its own. The small helpers hold the type checks, so a mistyped member reads like a
 * missing one.
 */
#include "core/player/play_grant.h"

#include "data/models/json_numbers.h"

#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

namespace kx {

namespace {

std::optional<QString> grantNonEmptyText(const QJsonValue& value) {
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

std::optional<QDateTime> grantExpiry(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // Seconds whose milliseconds leave the 64-bit range name no time.
    const double msecs = std::trunc(value.toDouble() * 1000);
    // This test must come before the cast, since converting a double outside the qint64 range is
    // undefined. The limit lies just under 2^63, about 9.22e18. A value of 1.5 seconds passes as
    // 1500 ms.
    if (!std::isfinite(msecs) || std::fabs(msecs) >= 9.0e18)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), QTimeZone::utc());
}

qint64 grantHeartbeat(const QJsonValue& value) {
    const std::optional<qint64> seconds = json::truncatedNumber(value);
    return seconds && *seconds >= 1 ? *seconds : PlayGrant::defaultHeartbeatSec;
}

}  // namespace

std::optional<PlayGrant> PlayGrant::fromJson(const QJsonValue& value) {
    // Anything but an object becomes an empty object here, so it fails the check on source and
    // address below.
    const QJsonObject object = value.toObject();
    std::optional<PlaySource> source = PlaySource::fromJson(object.value(QLatin1String("source")));
    std::optional<QString> url = grantNonEmptyText(object.value(QLatin1String("url")));
    if (!source || !url)
        return std::nullopt;

    PlayGrant grant;
    grant.source = std::move(*source);
    grant.url = std::move(*url);
    grant.subtitleUrl = grantNonEmptyText(object.value(QLatin1String("subtitleUrl")));
    std::optional<QString> dialog = grantNonEmptyText(object.value(QLatin1String("dialogSubtitleUrl")));
    std::optional<QString> info = grantNonEmptyText(object.value(QLatin1String("infoSubtitleUrl")));
    // A lone half is dropped, which keeps the pair rule; subtitleUrl is read separately and stays.
    if (dialog && info) {
        grant.dialogSubtitleUrl = std::move(dialog);
        grant.infoSubtitleUrl = std::move(info);
    }
    grant.thumbnails = PlaybackThumbnails::fromJson(object.value(QLatin1String("thumbnails")));
    grant.expiresAt = grantExpiry(object.value(QLatin1String("expiresAt")));
    // The number 1, the text "true" and a missing member all differ from the JSON value true, so
    // they give false.
    grant.isSigned = object.value(QLatin1String("signed")) == QJsonValue(true);
    grant.heartbeatSec = grantHeartbeat(object.value(QLatin1String("heartbeatSec")));
    const QJsonValue resume = object.value(QLatin1String("resumeSec"));
    grant.resumeSec = resume.isDouble() ? resume.toDouble() : 0;
    grant.mirrors = PlayMirror::listFromJson(object.value(QLatin1String("mirrors")));
    return grant;
}

PlayGrant PlayGrant::copyWith(double resumeSec) const {
    PlayGrant next = *this;
    next.resumeSec = resumeSec;
    return next;
}

}  // namespace kx
