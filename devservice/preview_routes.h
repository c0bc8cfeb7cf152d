// Seek-preview pictures of every episode: "/media/preview/<episode>/sprite.png", a 5 × 5
// sprite of numbered 160 × 90 tiles, one per 5 seconds, and "/media/preview/<episode>/track.vtt"
// whose cues name the sprite relatively.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace devservice {

class DevService;

inline constexpr int previewTileWidth = 160;
inline constexpr int previewTileHeight = 90;
inline constexpr int previewGridSide = 5;
inline constexpr int previewTileSeconds = 5;

// A grant's "thumbnails" for an episode of this service.
QJsonObject devPreviewThumbnails(const QString& origin, const QString& episodeId);
QByteArray devPreviewTrack();
QByteArray devPreviewSprite(const QString& episodeId);

void addPreviewRoutes(DevService& service);

}  // namespace devservice
