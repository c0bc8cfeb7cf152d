/*
 * Turns a style and the player area's size into the numbers the preview draws with. The area is
 * first reduced to its 16:9 video rectangle, whose height gives the scale for sizes set against
 * 1080 lines. These are plain functions without shared changing state.
 */
#include "features/subtitle/subtitle_preview_geometry.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx {

QRectF subtitleVideoRect(const QSizeF& area) {
    if (area.width() <= 0 || area.height() <= 0)
        return QRectF(QPointF(0, 0), area);
    // The tighter side decides: an area of 1920 x 1200 gives a 1920 x 1080 video with bars of 60
    // above and below.
    const double width = std::min(area.width(), area.height() * 16 / 9);
    const double height = width * 9 / 16;
    return QRectF((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

SubtitlePreviewMetrics subtitlePreviewMetrics(const SubtitleStyle& style, const QSizeF& area) {
    const SubtitleStyle s = style.normalized();
    const QRectF video = subtitleVideoRect(area);
    const double scale = video.height() / 1080;
    const bool box = s.backgroundOpacity > 0;
    SubtitlePreviewMetrics metrics;
    // A background box replaces the style's outline width with a fixed 4 units, which also becomes
    // the box padding below.
    metrics.outline = box ? 4 * scale : s.outlineWidth * scale;
    metrics.fontSize = s.fontSize * scale * assEmScale(s.fontFamily);
    // The bar under the video is added first: at 1920 x 1200 with positionY 11 this is 60 + 118.8
    // = 178.8.
    metrics.bottom = (area.height() - video.bottom()) + s.positionY / 100 * video.height();
    metrics.dx = s.positionX / 100 * video.width();
    metrics.boxOpacity = box ? s.backgroundOpacity : 0;
    metrics.boxPadding = box ? metrics.outline : 0;
    return metrics;
}

double assEmScale(const QString& fontFamily) {
    // Keys must be lower case, as the lookup trims and lowers the family name.
    static const QHash<QString, double> factors{
        {QStringLiteral("uvn la xanh"), 0.7267565649396736},  {QStringLiteral("arial"), 0.8951048951048951},
        {QStringLiteral("roboto"), 0.8331977217249796},       {QStringLiteral("times new roman"), 0.9029982363315696},
        {QStringLiteral("verdana"), 0.8228204098031338},      {QStringLiteral("georgia"), 0.8801031370863773},
        {QStringLiteral("trebuchet ms"), 0.8612279226240538},
    };
    return factors.value(fontFamily.trimmed().toLower(), 0.87);
}

QList<QPointF> subtitleOutlineShadows(double width) {
    QList<QPointF> offsets;
    // Written as a negation so that NaN also yields no offsets.
    if (!(width > 0))
        return offsets;
    for (int i = 0; i < 16; ++i) {
        const double angle = i * std::numbers::pi / 8;
        offsets.append(QPointF(std::cos(angle) * width, std::sin(angle) * width));
    }
    return offsets;
}

QColor subtitleColor(const QString& text) {
    QString digits = text;
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    bool ok = false;
    const uint rgb = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty())
        return QColor(0xFF, 0xFF, 0xFF);
    // The mask drops digits above the last six, so alpha is always full.
    return QColor::fromRgb(QRgb(0xFF000000u | (rgb & 0xFFFFFFu)));
}

SubtitleStyle effectivePreviewStyle(const SubtitleStyle& style, bool styleable) {
    if (styleable)
        return style;
    // Only the show flag survives; position, font and colours come from the defaults.
    return SubtitleStyle::defaults().copyWith({.show = style.show});
}

}  // namespace kx
