// Seek-preview thumbnails of a stream: a sprite image and the WebVTT track that maps
// times to rectangles of it.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

struct PlaybackThumbnails {
    QString sprite;  // address of the sprite image
    QString vtt;     // address of the WebVTT track

    // An object whose "sprite" and "vtt" are both texts that pass isAllowedPlaybackUrl;
    // anything else gives none.
    static std::optional<PlaybackThumbnails> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;  // {"sprite", "vtt"}

    bool operator==(const PlaybackThumbnails&) const = default;
};

}  // namespace kx
