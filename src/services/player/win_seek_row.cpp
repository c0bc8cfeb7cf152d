/*
 * Turns pointer positions on a seek row into times and into the data of a thumbnail preview. A
 * drag stores a fraction of the row, and until dragEnd clears it that fraction takes precedence
 * over both the playing position and the hover. Cues arrive in two steps: setTrack names the
 * wanted track and empties the list, then takeCues fills it if its url still matches. Durations
 * come in with each call and are not kept.
 */
#include "services/player/win_seek_row.h"

#include "data/format.h"
#include "ui/kiem_geometry.h"

#include <algorithm>

namespace kx {

std::optional<double> WinSeekRow::tapTarget(double x, double width, double durationSec) {
    // The negated comparison also refuses a NaN duration, which `durationSec <= 0` would let
    // through.
    if (!(durationSec > 0))
        return std::nullopt;
    return kiemFraction(x, width, kiemHeight) * durationSec;
}

void WinSeekRow::drag(double x, double width) {
    m_rowWidth = width;
    m_dragFraction = kiemFraction(x, width, kiemHeight);
}

std::optional<double> WinSeekRow::dragEnd(double durationSec) {
    const std::optional<double> fraction = m_dragFraction;
    // Cleared before the duration is checked, so the drag is over even when no target time can be
    // given.
    m_dragFraction.reset();
    if (!fraction || !(durationSec > 0))
        return std::nullopt;
    return *fraction * durationSec;
}

bool WinSeekRow::hover(double x, double width) {
    if (m_cues.isEmpty())
        return false;
    // preview receives no width, so it relies on the one kept by the latest hover or drag.
    m_rowWidth = width;
    m_hoverX = x;
    return true;
}

bool WinSeekRow::leave() {
    if (!m_hoverX)
        return false;
    m_hoverX.reset();
    return true;
}

double WinSeekRow::playedFraction(double positionSec, double durationSec) const {
    if (m_dragFraction)
        return *m_dragFraction;
    // A position past the end still gives a full bar: 130 s of 120 s clamps to 1.0.
    return durationSec > 0 ? std::clamp(positionSec / durationSec, 0.0, 1.0) : 0.0;
}

double WinSeekRow::shownSec(double positionSec, double durationSec) const {
    return m_dragFraction ? *m_dragFraction * durationSec : positionSec;
}

QVariantMap WinSeekRow::preview(double duration) const {
    const double width = m_rowWidth;
    const std::optional<double> previewX =
        m_dragFraction ? std::optional<double>(kiemX(*m_dragFraction, width, kiemHeight)) : m_hoverX;
    if (!previewX || m_cues.isEmpty() || !(duration > 0) || !(width > 0))
        return {{QStringLiteral("visible"), false}};
    // The x passed on is the row fraction stretched over the full width, so the preview starts
    // from the same fraction that tapTarget and drag use.
    const qint64 timeUs = seekPreviewTime(width, duration, kiemFraction(*previewX, width, kiemHeight) * width);
    const std::optional<ThumbnailCue> cue = thumbnailCueAt(m_cues, timeUs);
    if (!cue)
        return {{QStringLiteral("visible"), false}};
    const ThumbnailTile tile = cue->tile.value_or(ThumbnailTile{});
    // The integer division drops what is below a millisecond: 12345678 µs becomes 12345 ms, then
    // 12.345 s for the label. A tile size that is not positive falls back to 160 by 90.
    return {
        {QStringLiteral("visible"), true},
        {QStringLiteral("left"), seekPreviewLeft(width, *previewX, previewWidth)},
        {QStringLiteral("label"), formatClock(double(timeUs / 1000) / 1000.0)},
        {QStringLiteral("image"), cue->image},
        {QStringLiteral("tileX"), tile.x},
        {QStringLiteral("tileY"), tile.y},
        {QStringLiteral("tileWidth"), tile.width > 0 ? tile.width : 160},
        {QStringLiteral("tileHeight"), tile.height > 0 ? tile.height : 90},
    };
}

bool WinSeekRow::setTrack(const std::optional<QString>& url) {
    if (url == m_trackUrl)
        return false;
    m_trackUrl = url;
    // The hover x stays, so a pointer resting on the row gets its preview back once takeCues
    // delivers cues.
    m_cues.clear();
    return true;
}

bool WinSeekRow::takeCues(const std::optional<QString>& url, QList<ThumbnailCue> cues) {
    if (url != m_trackUrl)
        return false;
    m_cues = std::move(cues);
    return true;
}

}  // namespace kx
