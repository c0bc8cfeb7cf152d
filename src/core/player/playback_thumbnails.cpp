/*
 * Converts the address pair of the seek previews from and to JSON, giving both addresses or
 * nothing, as the track refers to the sprite's rectangles.
 */
#include "core/player/playback_thumbnails.h"

#include "core/player/playback_address_rules.h"

namespace kx {

std::optional<PlaybackThumbnails> PlaybackThumbnails::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue sprite = object.value(QLatin1String("sprite"));
    const QJsonValue vtt = object.value(QLatin1String("vtt"));
    if (!sprite.isString() || !vtt.isString())
        return std::nullopt;
    // One refused address drops the pair, so a parsed result never holds an unchecked one.
    if (!isAllowedPlaybackUrl(sprite.toString()) || !isAllowedPlaybackUrl(vtt.toString()))
        return std::nullopt;
    return PlaybackThumbnails{sprite.toString(), vtt.toString()};
}

QJsonObject PlaybackThumbnails::toJson() const {
    return {{QStringLiteral("sprite"), sprite}, {QStringLiteral("vtt"), vtt}};
}

}  // namespace kx
