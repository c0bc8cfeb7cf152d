// The desktop player's seek row: a drag holds a position of its own until released, a
// hover over the row previews the thumbnail of the time under the pointer, and the
// thumbnails come from the track of the request shown.
#pragma once

#include "core/player/thumbnail_vtt.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kx {

class WinSeekRow {
public:
    static constexpr double kiemHeight = 22;
    static constexpr double previewWidth = 192;

    // The time a tap at x in a row of `width` goes to; none without a duration.
    static std::optional<double> tapTarget(double x, double width, double durationSec);
    void drag(double x, double width);
    // Ends a drag: the time it goes to, none without a drag or a duration.
    std::optional<double> dragEnd(double durationSec);
    // false when nothing changes: without cues a hover previews nothing.
    bool hover(double x, double width);
    bool leave();

    // The dragged position while a drag runs, else the position.
    double playedFraction(double positionSec, double durationSec) const;
    double shownSec(double positionSec, double durationSec) const;
    // {visible, left, label, image, tileX, tileY, tileWidth, tileHeight}.
    QVariantMap preview(double durationSec) const;

    // A new track (or none) drops the cues of the last one; false when it is the same.
    bool setTrack(const std::optional<QString>& url);
    // Cues loaded for `url`; a late answer for an earlier track is dropped (false).
    bool takeCues(const std::optional<QString>& url, QList<ThumbnailCue> cues);
    const QList<ThumbnailCue>& cues() const { return m_cues; }

private:
    std::optional<double> m_dragFraction;
    std::optional<double> m_hoverX;
    double m_rowWidth = 0;
    QList<ThumbnailCue> m_cues;
    std::optional<QString> m_trackUrl;
};

}  // namespace kx
