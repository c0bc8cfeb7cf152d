// A soft shadow of a shape: the shape's coverage blurred with a Gaussian and filled
// with one colour. The sword's glow and the hilt label's text shadow are made this way.
#pragma once

#include <QColor>
#include <QImage>

namespace kx {

// `shape` (any format with alpha) blurred by `sigma` device pixels and painted in
// `color`; same size and pixel ratio as `shape`, premultiplied ARGB. Large blurs use
// three box passes (within a few percent of a true Gaussian), small ones a true kernel.
QImage blurredShape(const QImage& shape, qreal sigma, const QColor& color);

}  // namespace kx
