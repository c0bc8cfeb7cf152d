// Draws an icon's SVG text into an image in one colour: the document is rendered,
// then every drawn pixel takes the tint while keeping its own coverage (source-in),
// so the colours written inside the SVG never show.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace kx {

// `svg` rendered to fit `pixelSize` and tinted; a transparent image when the text is
// not an SVG document. Parsed documents are kept, so drawing the same text again
// does not parse it again.
QImage renderTintedIcon(const QString& svg, QSize pixelSize, const QColor& tint);

}  // namespace kx
