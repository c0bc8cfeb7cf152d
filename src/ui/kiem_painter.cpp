/*
 * Paints the sword in four steps, bottom to top: an under layer with glow and fills, the moving
 * sheen, an over layer with lines and hilt, and the pulsing spark. KiemPainter::paint works out
 * the geometry and clamps the fractions, then reuses each layer from the cache while its key still
 * matches; sheen and spark are drawn anew each time. Layers are transparent images at the target's
 * pixel ratio, larger than the box by spill() on every side. Shapes that must stay inside the
 * blade or grip go through paintClipped.
 */
#include "ui/kiem_painter.h"

#include "ui/image_blur.h"
#include "ui/kiem_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kx {

namespace {

const QColor kGold(0xE9, 0xC0, 0x4F);
const QColor kJade(0x2F, 0xD1, 0x8B);
const QColor kJadeDeep(0x0A, 0x4A, 0x37);
const QColor kJadeLight(0xA6, 0xFB, 0xD3);

QColor withAlpha(QColor colour, qreal opacity) {
    colour.setAlphaF(float(opacity));
    return colour;
}

QPen strokePen(const QColor& colour, qreal width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(colour, width, Qt::SolidLine, cap, join);
    return pen;
}

// Layer images carry their ratio too, so paintClipped works at the same resolution when its target
// is itself a layer.
qreal pixelRatioOf(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

// A transparent image covering `area` (logical units of the painter it will be drawn
// on), at that painter's pixel ratio, with its painter translated to `area`.
QImage layerImage(const QRectF& area, qreal dpr) {
    // At least one pixel each way, because a zero size would give a null image that cannot be
    // painted on. Callers make the painter and shift it to the area themselves.
    QImage image(qMax(1, int(std::ceil(area.width() * dpr))), qMax(1, int(std::ceil(area.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// Runs `draw` clipped, anti-aliased, to `clip`: the raster engine's own clipping has
// hard edges, so the drawing goes to a layer that the clip shape then masks.
void paintClipped(QPainter& target, const QPainterPath& clip, const QRectF& bounds,
                  const std::function<void(QPainter&)>& draw) {
    // With a ratio of 1.5, a left edge at 10.5 is device pixel 15.75, which is floored to 15 and
    // gives 10 as the area's left.
    const qreal dpr = pixelRatioOf(target);
    // Whole device pixels, so the layer lands on the target's pixel grid.
    const QRectF area(std::floor(bounds.left() * dpr) / dpr, std::floor(bounds.top() * dpr) / dpr,
                      (std::ceil(bounds.right() * dpr) - std::floor(bounds.left() * dpr)) / dpr,
                      (std::ceil(bounds.bottom() * dpr) - std::floor(bounds.top() * dpr)) / dpr);
    if (area.isEmpty())
        return;
    // Only the alpha of this shape matters: full inside the clip, partial along its edges, zero
    // outside.
    QImage mask = layerImage(area, dpr);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        p.fillPath(clip, Qt::black);
    }
    QImage layer = layerImage(area, dpr);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        draw(p);
        // Keeps the drawing only as far as the clip covers each pixel (a composition
        // mode applies only where its source is drawn, hence a whole-layer mask).
        p.resetTransform();
        // The mask has the layer's size and ratio, so with the translation gone the two match
        // pixel for pixel. Each pixel's alpha is multiplied by the mask's, which erases what lies
        // outside the clip.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), mask);
    }
    target.drawImage(area.topLeft(), layer);
}

// Starts at the upper hilt corner, narrows evenly to the start of the tip and then runs to a point
// on the centre line; halfWidthAt follows the same edges.
QPainterPath bladeOutline(const KiemGeometry& g) {
    const qreal c = g.centre;
    QPainterPath path;
    path.moveTo(g.hilt, c - g.halfAtHilt);
    path.lineTo(g.width - g.tip, c - g.halfAtTip);
    path.lineTo(g.width, c);
    path.lineTo(g.width - g.tip, c + g.halfAtTip);
    path.lineTo(g.hilt, c + g.halfAtHilt);
    path.closeSubpath();
    return path;
}

// Blurs a rounded bar, slightly taller than the blade at the hilt, that ends at the played
// position. It is not clipped, so the glow shows around the blade.
void paintGlow(QPainter& p, const KiemGeometry& g, qreal playedEnd) {
    const qreal c = g.centre;
    const qreal d = g.halfAtHilt;
    const qreal sigma = 0.3 * g.height;
    const QRectF body(QPointF(g.hilt, c - 1.05 * d), QPointF(playedEnd, c + 1.05 * d));
    const QRectF area = body.adjusted(-3 * sigma, -3 * sigma, 3 * sigma, 3 * sigma);
    // So soft a blur loses nothing when made at a few pixels per sigma and scaled up:
    // far less work than blurring every device pixel.
    const qreal scale = std::min(pixelRatioOf(p), 4.0 / sigma);
    // For a height of 20 sigma is 6 and the scale at most 4 / 6, about 0.67, so the blur runs with
    // a sigma of 4 image pixels.
    QImage shape(qMax(1, int(std::ceil(area.width() * scale))), qMax(1, int(std::ceil(area.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter sp(&shape);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.scale(scale, scale);
        sp.translate(-area.topLeft());
        QPainterPath rounded;
        rounded.addRoundedRect(body, d, d);
        sp.fillPath(rounded, Qt::black);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(area, blurredShape(shape, sigma * scale, withAlpha(kJade, 0.5)));
    p.restore();
}

// Glow, base, buffered part and played fill: everything under the sheen.
void paintUnder(QPainter& p, const KiemGeometry& g, const QPainterPath& blade, qreal played, qreal buffered) {
    const qreal playedEnd = g.playedEnd(played);
    if (played > 0)
        paintGlow(p, g, playedEnd);
    paintClipped(p, blade, blade.boundingRect(), [&](QPainter& q) {
        q.fillRect(QRectF(g.hilt, 0, g.blade, g.height), QColor::fromRgba(0x33F4F2ED));
        if (buffered > 0)
            q.fillRect(QRectF(g.hilt, 0, buffered * g.blade, g.height), QColor::fromRgba(0x66A6FBD3));
        if (played > 0) {
            // The gradient spans just the played part, so its lightest colour sits at the playback
            // position whatever the fraction.
            QLinearGradient fill(g.hilt, 0, playedEnd, 0);
            fill.setStops({{0.0, kJadeDeep}, {0.5, kJade}, {1.0, kJadeLight}});
            q.fillRect(QRectF(QPointF(g.hilt, 0), QPointF(playedEnd, g.height)), fill);
        }
    });
}

// The sheen: a bright band that sweeps over the played part once per period.
void paintSheen(QPainter& p, const KiemGeometry& g, const QPainterPath& blade, qreal played, qreal phase) {
    if (!(played > 0))
        return;
    const qreal playedEnd = g.playedEnd(played);
    const qreal width = std::max(24.0, 0.12 * g.blade);
    // The band starts wholly left of the blade and ends one band width past the played end. With a
    // blade of 200, half played, it is 24 wide and its left edge runs from 24 before the blade's
    // start to 124 after it; the played part is 100 long, so from phase 0.84 on nothing shows.
    const qreal left = g.hilt - width + (playedEnd - g.hilt + 2 * width) * phase;
    const QRectF band = QRectF(left, 0, width, g.height).intersected(QRectF(QPointF(g.hilt, 0), QPointF(playedEnd, g.height)));
    if (band.isEmpty())
        return;
    paintClipped(p, blade, band, [&](QPainter& q) {
        // Laid out from the uncut band, so the light keeps its shape while entering and leaving.
        QLinearGradient shine(left, 0, left + width, 0);
        shine.setStops({{0.0, QColor::fromRgba(0x00FFFFFF)}, {0.5, QColor::fromRgba(0x99FFFFFF)},
                        {1.0, QColor::fromRgba(0x00FFFFFF)}});
        q.fillRect(band, shine);
    });
}

// Draws from back to front: grip, pommel, cap, guard. Many distances are shares of the height,
// which must be above 0, or the stripe loop below would never advance.
void paintHilt(QPainter& p, const KiemGeometry& g) {
    const qreal h = g.height;
    const qreal c = g.centre;
    const qreal x1 = 0.55 * h;
    const qreal x2 = g.hilt - 0.22 * h;
    const qreal xm = (x1 + x2) / 2;
    const qreal thin = std::max(0.8, 0.04 * h);

    QPainterPath grip;
    grip.moveTo(x1, c - 0.135 * h);
    grip.quadTo(xm, c - 0.2025 * h, x2, c - 0.1425 * h);
    grip.lineTo(x2, c + 0.1425 * h);
    grip.quadTo(xm, c + 0.2025 * h, x1, c + 0.135 * h);
    grip.closeSubpath();
    p.fillPath(grip, kJadeDeep);

    paintClipped(p, grip, grip.boundingRect(), [&](QPainter& q) {
        q.setPen(strokePen(QColor::fromRgba(0xAA2FD18B), std::max(1.0, 0.08 * h), Qt::RoundCap));
        // Stripes begin left of the grip and overshoot it above and below; the clip trims them to
        // its outline.
        for (qreal x = x1 - 0.2 * h; x < x2; x += 0.3 * h)
            q.drawLine(QPointF(x, c + 0.225 * h), QPointF(x + 0.25 * h, c - 0.225 * h));
    });
    p.strokePath(grip, strokePen(withAlpha(kGold, 0.7), thin));

    QPainterPath pommel;
    pommel.moveTo(x1, c - 0.135 * h);
    pommel.quadTo(0.3 * h, c - 0.18 * h, 0.12 * h, c - 0.42 * h);
    pommel.lineTo(0.12 * h, c + 0.42 * h);
    pommel.quadTo(0.3 * h, c + 0.18 * h, x1, c + 0.135 * h);
    pommel.closeSubpath();
    p.fillPath(pommel, kJade);
    p.strokePath(pommel, strokePen(kGold, thin));

    const QRectF cap(0.12 * h - 0.07 * h, c - 0.42 * h, 0.14 * h, 0.84 * h);
    p.setPen(strokePen(kGold, std::max(0.8, 0.045 * h)));
    p.setBrush(kJadeDeep);
    p.drawEllipse(cap);

    // The guard reaches 0.05 of the height past the hilt's end and covers the seam with the blade.
    // Its rim is stroked after the highlight, so the highlight cannot cover it.
    const QRectF guard(g.hilt - 0.12 * h - 0.17 * h, c - 0.51 * h, 0.34 * h, 1.02 * h);
    p.setPen(Qt::NoPen);
    p.setBrush(kJade);
    p.drawEllipse(guard);
    p.setBrush(QColor::fromRgba(0x55E8FFF3));
    p.drawEllipse(QRectF(g.hilt - 0.15 * h - 0.08 * h, c - 0.4 * h, 0.16 * h, 0.8 * h));
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(kGold, std::max(1.0, 0.07 * h)));
    p.drawEllipse(guard);
}

// Highlight, ridge, ticks, outline, dots and hilt: everything over the sheen.
void paintOver(QPainter& p, const KiemGeometry& g, const QPainterPath& blade, bool anyPlayed) {
    const qreal h = g.height;
    const qreal c = g.centre;
    paintClipped(p, blade, blade.boundingRect(), [&](QPainter& q) {
        q.fillRect(QRectF(g.hilt, 0, g.blade, c), QColor::fromRgba(0x1AFFFFFF));
        q.setPen(strokePen(QColor::fromRgba(0x40FFFFFF), std::max(0.6, 0.04 * h)));
        q.drawLine(QPointF(g.hilt, c), QPointF(g.width - 0.2 * g.tip, c));
        q.setPen(strokePen(QColor::fromRgba(0x66063B2C), std::max(0.8, 0.06 * h)));
        for (int i = 1; i <= 9; ++i) {
            const qreal x = g.hilt + g.blade * i / 10;
            const qreal half = g.halfWidthAt(x);
            q.drawLine(QPointF(x, c - half), QPointF(x, c + half));
        }
    });

    p.strokePath(blade, strokePen(withAlpha(kGold, anyPlayed ? 1.0 : 0.6), std::max(1.0, 0.075 * h), Qt::FlatCap,
                                  Qt::RoundJoin));

    const qreal radius = std::max(0.5, 0.025 * h);
    const qreal spacing = std::max(4.0, 0.22 * h);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kGold, anyPlayed ? 0.85 : 0.5));
    for (qreal x = g.hilt + 6; x < g.width - g.tip - 4; x += spacing) {
        // The two rows of dots follow the edges: at a height of 20 the half-width is 5.4 at the
        // hilt, so a dot there would sit 3.4 from the centre line.
        const qreal inset = g.halfWidthAt(x) - 0.1 * h;
        p.drawEllipse(QPointF(x, c - inset), radius, radius);
        p.drawEllipse(QPointF(x, c + inset), radius, radius);
    }
    p.setBrush(Qt::NoBrush);

    paintHilt(p, g);
}

void paintSpark(QPainter& p, const KiemGeometry& g, qreal played, qreal phase) {
    const qreal h = g.height;
    const QPointF centre(g.playedEnd(played), g.centre);
    // The sine swings the pulse between 0.7 and 1.0. Phases 0 and 1 both give 0.85, so the loop
    // restarts without a jump.
    const qreal pulse = 0.85 + 0.15 * std::sin(2 * std::numbers::pi * phase);
    const qreal glowRadius = 0.62 * h * pulse;
    QRadialGradient glow(centre, glowRadius);
    glow.setStops({{0.0, withAlpha(kJadeLight, 0.95)}, {1.0, withAlpha(kJade, 0.0)}});
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, glowRadius, glowRadius);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 0.16 * h, 0.16 * h);
    p.setBrush(Qt::NoBrush);
    const qreal arm = 0.42 * h * pulse;
    p.setPen(strokePen(QColor::fromRgba(0xCCFFFFFF), std::max(0.8, 0.05 * h), Qt::RoundCap));
    p.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// Draws `paint` into a transparent image covering the box and its spill.
QImage layerOf(const QSizeF& size, qreal spill, qreal dpr, const std::function<void(QPainter&)>& paint) {
    const QRectF area(-spill, -spill, size.width() + 2 * spill, size.height() + 2 * spill);
    QImage image = layerImage(area, dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(spill, spill);
    paint(p);
    return image;
}

}  // namespace

// The default key's -1 fractions match no clamped value, so both layers are built again; the build
// count goes on.
void KiemPaintCache::clear() {
    m_under = QImage();
    m_over = QImage();
    m_underKey = Key();
    m_overKey = Key();
}

qreal KiemPainter::spill(qreal height) {
    // The glow's blur reaches three sigmas of 0.3 × height, hence 0.9. A height of 20 gives 18 + 1
    // = 19.
    return std::ceil(0.9 * std::max(0.0, height)) + 1;
}

void KiemPainter::paint(QPainter& painter, const QSizeF& size, KiemPaintCache* cache) const {
    const KiemGeometry g(size.width(), size.height());
    if (!g.drawable() || !(g.height > 0))
        return;
    const qreal p = kiemClampFraction(played);
    const qreal b = kiemClampFraction(buffered);
    const qreal dpr = pixelRatioOf(painter);
    const qreal margin = spill(g.height);
    const QPainterPath blade = bladeOutline(g);
    const QPointF origin(-margin, -margin);

    KiemPaintCache scratch;
    KiemPaintCache& layers = cache ? *cache : scratch;
    const KiemPaintCache::Key underKey{size, dpr, p, b};
    if (layers.m_under.isNull() || !(layers.m_underKey == underKey)) {
        layers.m_under = layerOf(size, margin, dpr, [&](QPainter& q) { paintUnder(q, g, blade, p, b); });
        layers.m_underKey = underKey;
        ++layers.m_layerBuilds;
    }
    // The over layer depends on the played fraction only through whether it is above 0. Progress
    // from 0.2 to 0.3 thus rebuilds just the under layer, while 0 to 0.1 rebuilds both. Anything
    // new that paintOver reads must go into this key.
    const KiemPaintCache::Key overKey{size, dpr, p > 0 ? 1.0 : 0.0, 0};
    if (layers.m_over.isNull() || !(layers.m_overKey == overKey)) {
        layers.m_over = layerOf(size, margin, dpr, [&](QPainter& q) { paintOver(q, g, blade, p > 0); });
        layers.m_overKey = overKey;
        ++layers.m_layerBuilds;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(origin, layers.m_under);
    paintSheen(painter, g, blade, p, phase);
    painter.drawImage(origin, layers.m_over);
    if (p > 0)
        paintSpark(painter, g, p, phase);
    painter.restore();
}

}  // namespace kx
