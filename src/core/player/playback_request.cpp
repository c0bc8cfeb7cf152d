/*
 * Turns menu and episode entries into JSON and makes changed copies of a playback request.
 * copyWith() copies the whole request first and then writes over the fields the changes name, so
 * an empty Changes gives an equal request and the original stays as it was.
 */
#include "core/player/playback_request.h"

namespace kx {

QJsonObject PlayerVariantOption::toJson() const {
    QJsonObject json{{QStringLiteral("id"), id}, {QStringLiteral("label"), label}};
    if (kind)
        json.insert(QStringLiteral("kind"), sourceKindName(*kind));
    return json;
}

QJsonObject PlayerEpisodeItem::toJson() const {
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}};
}

PlaybackRequest PlaybackRequest::copyWith(const Changes& changes) const {
    PlaybackRequest next = *this;
    if (changes.url)
        next.url = *changes.url;
    // Fields that are optional in the request itself go through applyTo(): a plain std::optional
    // could not tell "leave it" from "set it to none".
    changes.subtitleUrl.applyTo(next.subtitleUrl);
    if (changes.resumeSec)
        next.resumeSec = *changes.resumeSec;
    if (changes.subtitleInfoOnly)
        next.subtitleInfoOnly = *changes.subtitleInfoOnly;
    if (changes.subtitleStyled)
        next.subtitleStyled = *changes.subtitleStyled;
    changes.thumbnails.applyTo(next.thumbnails);
    changes.lighterVariantId.applyTo(next.lighterVariantId);
    changes.dialogSubtitleUrl.applyTo(next.dialogSubtitleUrl);
    changes.infoSubtitleUrl.applyTo(next.infoSubtitleUrl);
    changes.alwaysOnSubtitleUrl.applyTo(next.alwaysOnSubtitleUrl);
    if (changes.gestures)
        next.gestures = *changes.gestures;
    if (changes.mirrors)
        next.mirrors = *changes.mirrors;
    return next;
}

}  // namespace kx
