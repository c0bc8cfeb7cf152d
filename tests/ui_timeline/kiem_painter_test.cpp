#include "test_support.h"
#include "ui/kiem_geometry.h"
#include "ui/kiem_painter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace {

using kx::KiemPainter;

QImage render(const KiemPainter& frame, QSizeF size, kx::KiemPaintCache* cache = nullptr, qreal dpr = 1) {
    const qreal spill = KiemPainter::spill(size.height());
    QImage image(int((size.width() + 2 * spill) * dpr), int((size.height() + 2 * spill) * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(spill, spill);
    frame.paint(painter, size, cache);
    return image;
}

// The pixel at (x, y) of the sword's box in an image made by render().
QRgb pixelAt(const QImage& image, qreal height, qreal x, qreal y) {
    const qreal spill = KiemPainter::spill(height);
    return image.pixel(int(x + spill), int(y + spill));
}

bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

TEST(KiemPainter, DrawsNothingOnABladeShorterThanThirty) {
    EXPECT_TRUE(blank(render({0.5, 0.7, 0.3}, {97, 20})));   // blade 29
    EXPECT_FALSE(blank(render({0.5, 0.7, 0.3}, {98, 20})));  // blade 30
    EXPECT_FALSE(blank(render({0, 0, 0}, {98, 20})));
    EXPECT_TRUE(blank(render({0.5, 0.7, 0.3}, {500, 0})));
}

TEST(KiemPainter, OutOfRangeFractionsDrawAsTheirClampedValues) {
    const QSizeF size(600, 22);
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    EXPECT_EQ(render({1.5, 0.2, 0.4}, size), render({1, 0.2, 0.4}, size));
    EXPECT_EQ(render({nan, nan, 0.4}, size), render({0, 0, 0.4}, size));
    EXPECT_EQ(render({-3, 2, 0.4}, size), render({0, 1, 0.4}, size));
    // Buffered behind played lies under the played gradient.
    EXPECT_EQ(render({0.6, 0.3, 0.4}, size), render({0.6, 0, 0.4}, size));
    EXPECT_NE(render({0.3, 0.6, 0.4}, size), render({0.3, 0, 0.4}, size));
}

TEST(KiemPainter, NothingPlayedMeansNoGlowSheenOrSparkAndADimmerOutline) {
    const QSizeF size(600, 22);
    const kx::KiemGeometry g(size.width(), size.height());

    // Sheen and spark follow the phase only once something is played.
    EXPECT_EQ(render({0, 0.5, 0.1}, size), render({0, 0.5, 0.6}, size));
    EXPECT_NE(render({0.5, 0.5, 0.1}, size), render({0.5, 0.5, 0.6}, size));

    // The glow spreads outside the blade near the hilt, where nothing else is drawn.
    const qreal glowX = g.hilt + 60;
    const qreal aboveBlade = g.centre - g.halfWidthAt(glowX) - 3;
    EXPECT_EQ(qAlpha(pixelAt(render({0, 0, 0}, size), size.height(), glowX, aboveBlade)), 0);
    EXPECT_GT(qAlpha(pixelAt(render({0.4, 0, 0}, size), size.height(), glowX, aboveBlade)), 20);
    // It also spills outside the box itself.
    EXPECT_GT(qAlpha(pixelAt(render({0.4, 0, 0}, size), size.height(), glowX, -3)), 0);

    // Just outside the blade's edge only the outline's stroke is drawn: 60 % gold when
    // nothing is played, full gold otherwise (far beyond the glow of a short played part).
    const qreal edgeX = g.hilt + 0.9 * g.blade;
    const qreal edgeY = g.centre - g.halfWidthAt(edgeX) - 0.6;
    const int dim = qAlpha(pixelAt(render({0, 0, 0}, size), size.height(), edgeX, edgeY));
    const int bright = qAlpha(pixelAt(render({0.1, 0, 0}, size), size.height(), edgeX, edgeY));
    EXPECT_GT(dim, 0);
    EXPECT_NEAR(double(dim) / bright, 0.6, 0.05);
}

TEST(KiemPainter, PlayedFillIsTheGreenGradientFromTheHilt) {
    const QSizeF size(1000, 22);
    const kx::KiemGeometry g(size.width(), size.height());
    // Phase 0 puts the sheen just before the hilt, out of sight.
    const QImage image = render({1, 0, 0}, size);
    // Just below the centre line (under no highlight), between ticks and dots.
    const qreal y = g.centre + 0.8;
    const QColor nearHilt = QColor::fromRgba(pixelAt(image, size.height(), g.hilt + 0.05 * g.blade, y));
    const QColor threeQuarters = QColor::fromRgba(pixelAt(image, size.height(), g.hilt + 0.75 * g.blade, y));
    EXPECT_LT(nearHilt.green(), 0x70);       // from #0A4A37
    EXPECT_GT(threeQuarters.green(), 0xC8);  // towards #A6FBD3
    EXPECT_GT(threeQuarters.blue(), nearHilt.blue() + 30);
}

TEST(KiemPainter, PhaseTicksReuseTheCachedLayersAndMatchAFreshDrawing) {
    const QSizeF size(1200, 22);
    kx::KiemPaintCache cache;
    for (qreal dpr : {1.0, 2.0}) {
        cache.clear();
        const int before = cache.layerBuilds();
        EXPECT_EQ(render({0.42, 0.7, 0.1}, size, &cache, dpr), render({0.42, 0.7, 0.1}, size, nullptr, dpr));
        const int afterFirst = cache.layerBuilds();
        EXPECT_EQ(afterFirst - before, 2);
        for (qreal phase : {0.2, 0.5, 0.99})
            EXPECT_EQ(render({0.42, 0.7, phase}, size, &cache, dpr), render({0.42, 0.7, phase}, size, nullptr, dpr));
        EXPECT_EQ(cache.layerBuilds(), afterFirst);
        // A new played position redraws the layer under the sheen only.
        EXPECT_EQ(render({0.43, 0.7, 0.5}, size, &cache, dpr), render({0.43, 0.7, 0.5}, size, nullptr, dpr));
        EXPECT_EQ(cache.layerBuilds(), afterFirst + 1);
        // From nothing played to something, the outline brightens: both layers.
        render({0, 0.7, 0.5}, size, &cache, dpr);
        EXPECT_EQ(cache.layerBuilds(), afterFirst + 3);
        // A new size redraws both.
        EXPECT_EQ(render({0, 0.7, 0.5}, QSizeF(900, 20), &cache, dpr), render({0, 0.7, 0.5}, QSizeF(900, 20), nullptr, dpr));
        EXPECT_EQ(cache.layerBuilds(), afterFirst + 5);
    }
}

TEST(KiemPainter, SavesAnEnlargedFrameForReview) {
    // Four times the pixels, on the page colour: the hilt, glow, sheen and spark up close.
    const QImage sword = render({0.55, 0.8, 0.45}, QSizeF(420, 22), nullptr, 4);
    QImage page(sword.size(), QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(sword.devicePixelRatio());
    page.fill(QColor(0x0A, 0x0F, 0x0C));
    QPainter(&page).drawImage(0, 0, sword);
    EXPECT_TRUE(page.save(kxtest::outputPath(QStringLiteral("kiem_painter_x4.png"))));

    // What it shows, read at four pixels per unit.
    const QSizeF size(420, 22);
    const kx::KiemGeometry g(size.width(), size.height());
    const qreal spill = KiemPainter::spill(size.height());
    const auto at = [&](qreal x, qreal y) { return QColor(page.pixel(int((x + spill) * 4), int((y + spill) * 4))); };
    const auto brightness = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
    const qreal y = g.centre + 0.8;  // under the highlight, between ticks and dots

    const QColor played = at(g.hilt + 0.05 * g.blade, y);
    EXPECT_GT(played.green(), played.red() + 40) << played.name().toStdString();
    EXPECT_GT(played.green(), played.blue()) << played.name().toStdString();
    const QColor spark = at(g.playedEnd(0.55), g.centre);
    EXPECT_GT(spark.red(), 0xE0) << spark.name().toStdString();
    EXPECT_GT(spark.blue(), 0xE0) << spark.name().toStdString();
    const QColor buffered = at(g.hilt + 0.72 * g.blade, y);
    const QColor unplayed = at(g.hilt + 0.9 * g.blade, y);
    EXPECT_GT(brightness(buffered), brightness(unplayed) + 30)
        << buffered.name().toStdString() << " " << unplayed.name().toStdString();
    const qreal edgeX = g.hilt + 0.9 * g.blade;
    const QColor outline = at(edgeX, g.centre - g.halfWidthAt(edgeX));
    EXPECT_GT(outline.red(), 0xB0) << outline.name().toStdString();
    EXPECT_LT(outline.blue(), 0x90) << outline.name().toStdString();
    // Far from the sword the page shows through untouched.
    EXPECT_EQ(page.pixel(page.width() - 1, 0), qRgb(0x0A, 0x0F, 0x0C));
}

TEST(KiemPainter, RepaintsOnlyWhenAValueChanges) {
    const KiemPainter old{0.3, 0.5, 0.25};
    EXPECT_FALSE((KiemPainter{0.3, 0.5, 0.25}).shouldRepaint(old));
    EXPECT_TRUE((KiemPainter{0.31, 0.5, 0.25}).shouldRepaint(old));
    EXPECT_TRUE((KiemPainter{0.3, 0.6, 0.25}).shouldRepaint(old));
    EXPECT_TRUE((KiemPainter{0.3, 0.5, 0.26}).shouldRepaint(old));
}

}  // namespace
