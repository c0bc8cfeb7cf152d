// Seek-preview thumbnails: the WebVTT track that maps stretches of the video to tiles of a
// sprite image, the cue for a time, and where the preview stands over the seek bar.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

// A tile of the sprite image, in image pixels.
struct ThumbnailTile {
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const ThumbnailTile&) const = default;
};

// One picture of the track; it lasts until the next cue starts.
struct ThumbnailCue {
    qint64 startUs = 0;
    QString image;                     // address of the image that holds the tile
    std::optional<ThumbnailTile> tile;  // none: the payload named no rectangle

    bool operator==(const ThumbnailCue&) const = default;
};

// "hh:mm:ss.ttt" or "mm:ss.ttt" ("," also separates the fraction) in microseconds.
std::optional<qint64> parseVttTime(const QString& text);

// The cues of a track, sorted by start. A payload naming the sprite's file by a relative
// address stands for the sprite address itself; other relative addresses are resolved
// against the track. A number too large for 64 bits gives the empty list.
QList<ThumbnailCue> parseThumbnailVtt(const QString& track, const QString& spriteUrl, const QString& trackUrl);

// The cues with a tile whose image is a playback address this app may open.
QList<ThumbnailCue> usableThumbnailCues(const QList<ThumbnailCue>& cues);

// The last cue starting at or before the position; the first one before that; none for
// no cues.
std::optional<ThumbnailCue> thumbnailCueAt(const QList<ThumbnailCue>& cues, qint64 positionUs);

// The time under the pointer in microseconds, whole milliseconds.
qint64 seekPreviewTime(double trackWidth, double durationSec, double pointerX);
// The preview's left edge, kept inside the track.
double seekPreviewLeft(double trackWidth, double pointerX, double previewWidth);

}  // namespace kx
