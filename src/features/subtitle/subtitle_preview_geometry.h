// Where and how large the subtitle sample line is drawn over the player: the video's
// 16:9 rectangle, the style's 1080-line sizes scaled to it, and the outline as shadows.
#pragma once

#include "core/player/subtitle_style.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace kx {

struct SubtitlePreviewMetrics {
    double fontSize = 0;    // logical pixels
    double outline = 0;     // outline width in logical pixels
    double bottom = 0;      // the text block's bottom above the area's bottom
    double dx = 0;          // sideways shift of the text block
    double boxOpacity = 0;  // 0 without a background box
    double boxPadding = 0;  // 0 without a background box
};

// The 16:9 video rectangle centred in the area; the whole area when it has no size.
QRectF subtitleVideoRect(const QSizeF& area);
SubtitlePreviewMetrics subtitlePreviewMetrics(const SubtitleStyle& style, const QSizeF& area);
// The visible em of a font relative to the subtitle renderer's size.
double assEmScale(const QString& fontFamily);
// The offsets of 16 unblurred copies in the outline colour that together draw an outline
// of `width`; none for a width of 0 or less.
QList<QPointF> subtitleOutlineShadows(double width);
// An opaque colour from "#RRGGBB" or "RRGGBB"; white when the text does not read.
QColor subtitleColor(const QString& text);
// The style itself when styleable, else the default look with the style's show flag.
SubtitleStyle effectivePreviewStyle(const SubtitleStyle& style, bool styleable);

}  // namespace kx
