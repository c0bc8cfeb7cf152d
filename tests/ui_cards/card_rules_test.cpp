// The kit's card rules without views: skeleton pulse, progress, poster sizes, grid
// metrics, decode widths, fetchable addresses, row scrolling, continue cards, chips,
// headers, badges and the wordmark.
#include "core/layout/form_factor.h"
#include "theme/palette.h"
#include "ui/badge_style.h"
#include "ui/brand.h"
#include "ui/continue_card_layout.h"
#include "ui/filter_chip_style.h"
#include "ui/image_address.h"
#include "ui/image_decode.h"
#include "ui/movie_grid_metrics.h"
#include "ui/movie_row_item.h"
#include "ui/poster_size.h"
#include "ui/progress_bar_item.h"
#include "ui/row_scroller_state.h"
#include "ui/section_header_style.h"
#include "ui/skeleton_item.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <limits>

namespace {

using kx::AppLayout;
namespace palette = kx::palette;
constexpr qreal inf = std::numeric_limits<qreal>::infinity();
constexpr qreal nan = std::numeric_limits<qreal>::quiet_NaN();

TEST(SkeletonPulse, BlendsTheTwoGreensOnAnEasedCurve) {
    EXPECT_EQ(kx::skeletonColorAt(0).rgb(), palette::surface);
    EXPECT_EQ(kx::skeletonColorAt(1).rgb(), palette::surfaceHigh);
    // Halfway: the midpoint of #141C17 and #1E2A22 (28.5 rounds to 29).
    EXPECT_EQ(kx::skeletonColorAt(0.5).rgb(), qRgb(0x19, 0x23, 0x1D));
    // Eased: a quarter of the way in time is less than a quarter of the way in colour.
    EXPECT_LT(kx::skeletonColorAt(0.25).red(), 0x14 + (0x1E - 0x14) / 4 + 1);
    EXPECT_EQ(kx::skeletonColorAt(-3).rgb(), palette::surface);
    EXPECT_EQ(kx::skeletonColorAt(7).rgb(), palette::surfaceHigh);

    // Forward over 1.1 s, back over the next 1.1 s.
    const std::pair<qint64, qreal> pulse[] = {{0, 0}, {550, 0.5}, {1100, 1}, {1650, 0.5}, {2200, 0}, {2750, 0.5}};
    for (const auto& [ms, value] : pulse)
        EXPECT_DOUBLE_EQ(kx::skeletonPulseAt(ms), value) << ms;
}

TEST(ProgressBar, ClampsAndSpeaksWholePercents) {
    struct Case {
        qreal value;
        qreal fraction;
        const char* spoken;
    };
    const Case cases[] = {{0.416, 0.416, "42%"}, {1.7, 1, "100%"},   {-0.2, 0, "0%"}, {nan, 0, "0%"},
                          {0.005, 0.005, "1%"},  {0.004, 0.004, "0%"}, {0.5, 0.5, "50%"}, {inf, 1, "100%"}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(kx::progressFraction(c.value), c.fraction) << c.value;
        EXPECT_EQ(kx::spokenPercent(c.value), QString::fromLatin1(c.spoken)) << c.value;
    }
}

TEST(PosterSize, TextHeightsAndBadgeSizes) {
    struct Case {
        kx::KxPosterSize size;
        qreal plain;
        qreal withSubtitle;
        kx::KxBadgeSize badge;
        int titleLines;
    };
    const Case cases[] = {{kx::KxPosterSize::mini, 37, 57, kx::KxBadgeSize::poster, 1},
                          {kx::KxPosterSize::phone, 40, 62, kx::KxBadgeSize::poster, 2},
                          {kx::KxPosterSize::desktop, 43, 64, kx::KxBadgeSize::posterDesktop, 2},
                          {kx::KxPosterSize::tv, 55, 86, kx::KxBadgeSize::tag, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(kx::KxPosterCard::textHeightFor(c.size), c.plain) << int(c.size);
        EXPECT_EQ(kx::KxPosterCard::textHeightFor(c.size, true), c.withSubtitle) << int(c.size);
        const kx::PosterMetrics metrics = kx::posterMetrics(c.size);
        EXPECT_EQ(metrics.badgeSize, int(c.badge)) << int(c.size);
        EXPECT_EQ(metrics.titleLines, c.titleLines) << int(c.size);
    }
    EXPECT_EQ(kx::posterMetrics(kx::KxPosterSize::tv).subtitleFontSize, 16);
    EXPECT_EQ(kx::posterMetrics(kx::KxPosterSize::desktop).subtitleFontSize, 11);
    EXPECT_DOUBLE_EQ(kx::posterMetrics(kx::KxPosterSize::mini).imageAspect, 0.75);
}

TEST(GridMetrics, ColumnsAndCellsAtTheWidthsScreensUse) {
    const kx::KxGridMetrics wide = kx::KxGridMetrics::compute(std::nullopt, 2.0 / 3.0, 16, 150, 43, 600);
    EXPECT_EQ(wide.columns, 3);
    EXPECT_NEAR(wide.itemWidth, 189.333, 1e-3);
    EXPECT_NEAR(wide.itemHeight, 284 + 43, 1e-9);

    struct Case {
        qreal gap;
        qreal width;
        int columns;
        qreal itemWidth;
    };
    const Case cases[] = {{12, 311, 1, 311}, {12, 312, 2, 150}, {16, 0, 1, 0},  {16, -50, 1, 0},
                          {16, nan, 1, 0},   {16, 1280, 7, (1280 - 96) / 7.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(kx::kxGridColumns(c.gap, c.width), c.columns) << c.width;
        const kx::KxGridMetrics m = kx::KxGridMetrics::compute(std::nullopt, 2.0 / 3.0, c.gap, 150, 0, c.width);
        EXPECT_EQ(m.columns, c.columns) << c.width;
        EXPECT_NEAR(m.itemWidth, c.itemWidth, 1e-9) << c.width;
    }
    EXPECT_EQ(kx::kxGridColumns(16, inf), 1);

    // A fixed count that does not fit leaves no room for images: only the text part.
    const kx::KxGridMetrics squeezed = kx::KxGridMetrics::compute(8, 2.0 / 3.0, 16, 150, 62, 100);
    EXPECT_EQ(squeezed.columns, 8);
    EXPECT_EQ(squeezed.itemWidth, 0);
    EXPECT_EQ(squeezed.itemHeight, 62);
    // A fixed count below one is one column, never a division by zero.
    EXPECT_EQ(kx::KxGridMetrics::compute(0, 2.0 / 3.0, 16, 150, 0, 300).itemWidth, 300);
}

TEST(GridMetrics, TextScaleRaisesOnlyTheTextPartRoundedUp) {
    EXPECT_EQ(kx::scaledExtraHeight(62, 1.3), 81);
    EXPECT_EQ(kx::scaledExtraHeight(62, 1.0), 62);
    EXPECT_EQ(kx::scaledExtraHeight(40, 1.3), 52);  // whole products stay whole
    EXPECT_EQ(kx::scaledExtraHeight(43, 1.15), 50);
    const kx::KxGridMetrics plain = kx::KxGridMetrics::compute(std::nullopt, 2.0 / 3.0, 16, 150, 62, 600);
    const kx::KxGridMetrics larger =
        kx::KxGridMetrics::compute(std::nullopt, 2.0 / 3.0, 16, 150, kx::scaledExtraHeight(62, 1.3), 600);
    EXPECT_NEAR(larger.itemHeight - plain.itemHeight, 19, 1e-9);
}

TEST(ImageDecode, WidthTimesPixelRatioRoundedHalfAway) {
    EXPECT_EQ(kx::imageDecodeWidth(112.4, 2.5), 281);
    EXPECT_EQ(kx::imageDecodeWidth(112.6, 2.5), 282);
    EXPECT_EQ(kx::imageDecodeWidth(113, 2.5), 283);  // 282.5 rounds up
    EXPECT_EQ(kx::imageDecodeWidth(150, 2), 300);
    EXPECT_EQ(kx::imageDecodeWidth(150, 0), 150);    // no ratio: 1
    EXPECT_EQ(kx::imageDecodeWidth(150, nan), 150);
    EXPECT_EQ(kx::imageDecodeWidth(nan, 2), std::nullopt);
    EXPECT_EQ(kx::imageDecodeWidth(inf, 2), std::nullopt);
    EXPECT_EQ(kx::imageDecodeWidth(0, 2), std::nullopt);

    // As the image item takes it: no width given decodes at the picture's own size; a
    // drawn width not laid out yet fetches nothing until it is.
    EXPECT_EQ(kx::imageItemDecodeWidth(nan, 2), 0);
    EXPECT_EQ(kx::imageItemDecodeWidth(inf, 2), 0);
    EXPECT_EQ(kx::imageItemDecodeWidth(0, 2), -1);
    EXPECT_EQ(kx::imageItemDecodeWidth(-3, 2), -1);
    EXPECT_EQ(kx::imageItemDecodeWidth(112.6, 2.5), 282);
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(ImageDecode, DecodesAtTheWidthAndNeverEnlarges) {
    QImage source(600, 900, QImage::Format_RGB32);
    source.fill(QColor(0x33, 0x66, 0x99));
    // Formats told from their first bytes, and others the reader tells itself (BMP, TIFF).
    for (const char* format : {"PNG", "JPEG", "WEBP", "BMP", "TIFF"}) {
        const QByteArray bytes = encoded(source, format);
        ASSERT_FALSE(bytes.isEmpty()) << format;
        const QImage small = kx::decodePicture(bytes, 282);
        EXPECT_EQ(small.size(), QSize(282, 423)) << format;
        EXPECT_EQ(kx::decodePicture(bytes, 2000).size(), QSize(600, 900)) << format;
        EXPECT_EQ(kx::decodePicture(bytes, std::nullopt).size(), QSize(600, 900)) << format;
    }
    EXPECT_TRUE(kx::decodePicture("<html>not a picture</html>", 100).isNull());
    // GIF is read, not written, here: a one-pixel picture.
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00"
                              "\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;";
    EXPECT_EQ(kx::decodePicture(QByteArray(gif, sizeof gif - 1), 100).size(), QSize(1, 1));
    // A picture's first bytes followed by something else are no picture either.
    for (const char* start : {"\x89PNG\r\n\x1a\n", "\xff\xd8\xff\xe0", "RIFF\x10\x01\x01\x01WEBPVP8 ", "GIF89a"})
        EXPECT_TRUE(kx::decodePicture(QByteArray(start) + QByteArray(200, 'x'), 100).isNull()) << start;
    EXPECT_TRUE(kx::decodePicture(QByteArray(), 100).isNull());
}

TEST(ImageAddress, OnlyHttpsAndTheServiceOriginAreFetched) {
    const QString origin = QStringLiteral("http://127.0.0.1:18080");
    struct Case {
        const char* text;
        QString serviceOrigin;
        bool fetched;
    };
    const Case cases[] = {
        {"https://cdn.example.com/p/1.webp", {}, true},
        {"  https://cdn.example.com/p/1.webp  ", {}, true},
        {"HTTPS://CDN.example.com/p.png", {}, true},
        {"", {}, false},
        {"   ", {}, false},
        {"http://cdn.example.com/p.png", {}, false},
        {"http://cdn.example.com/p.png", origin, false},
        {"http://127.0.0.1:18080/media/p.png", origin, true},
        {"http://127.0.0.1:18081/media/p.png", origin, false},
        {"http://127.0.0.1/media/p.png", origin, false},
        {"file:///etc/passwd", origin, false},
        {"data:image/png;base64,iVBORw0KGgo=", {}, false},
        {"qrc:/assets/images/korvanta-logo.webp", {}, false},
        {"/media/posters/a.png", origin, false},
        {"https:///nohost.png", {}, false},
        {"https://user:secret@cdn.example.com/p.png", {}, false},
        {"ftp://cdn.example.com/p.png", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::fetchableImageUrl(QString::fromUtf8(c.text), c.serviceOrigin).has_value(), c.fetched) << c.text;
}

TEST(MovieRow, SpacingByLayout) {
    struct Case {
        AppLayout layout;
        kx::MovieRowMetrics metrics;
    };
    const Case cases[] = {{AppLayout::phone, {16, 12, 16, 0, 10, 0, 0}},
                          {AppLayout::tv, {0, 22, 8, 16, 6, 0, 0}},
                          // The scroll bar (desktop only) 4 under the cards, 6 thick.
                          {AppLayout::desktop, {0, 16, 0, 0, 14, 4, 6}}};
    for (const Case& c : cases)
        EXPECT_EQ(kx::movieRowMetrics(c.layout), c.metrics) << kx::toString(c.layout).toStdString();
}

TEST(RowScroller, ArrowsWhereTheRowCanScrollAndStepsThatStopAtTheEnds) {
    EXPECT_FALSE(kx::rowCanScrollLeft(0));
    EXPECT_FALSE(kx::rowCanScrollLeft(1));
    EXPECT_TRUE(kx::rowCanScrollLeft(1.5));
    EXPECT_TRUE(kx::rowCanScrollRight(0, 500));
    EXPECT_FALSE(kx::rowCanScrollRight(499, 500));
    EXPECT_FALSE(kx::rowCanScrollRight(0, 0));  // content narrower than the view

    EXPECT_DOUBLE_EQ(kx::rowScrollTarget(0, 1000, 2400, +1), 800);
    EXPECT_DOUBLE_EQ(kx::rowScrollTarget(2000, 1000, 2400, +1), 2400);  // less than a step left: the end
    EXPECT_DOUBLE_EQ(kx::rowScrollTarget(500, 1000, 2400, -1), 0);
    EXPECT_DOUBLE_EQ(kx::rowScrollTarget(1800, 1000, 2400, -1), 1000);

    kx::RowScrollerState state;
    EXPECT_EQ(state.leftLabel(), QStringLiteral("Cuộn sang trái"));
    EXPECT_EQ(state.rightLabel(), QStringLiteral("Cuộn sang phải"));
    state.setViewport(1000);
    state.setMaxExtent(2400);
    EXPECT_FALSE(state.showLeft());
    EXPECT_FALSE(state.showRight());  // no hover, no arrows
    state.setHovered(true);
    EXPECT_FALSE(state.showLeft());
    EXPECT_TRUE(state.showRight());
    state.setOffset(2400);
    EXPECT_TRUE(state.showLeft());
    EXPECT_FALSE(state.showRight());
    state.setMaxExtent(0);
    state.setOffset(0);
    EXPECT_FALSE(state.showLeft());
    EXPECT_FALSE(state.showRight());
}

TEST(ContinueCard, SizesDecodeWidthsAndFocusByForm) {
    const kx::ContinueCardLayout phone = kx::continueCardLayout(false, 300.0);
    EXPECT_NEAR(phone.imageHeight, 169.0909, 1e-4);
    EXPECT_EQ(phone.decodeForWidth, 300);
    EXPECT_EQ(phone.focusScale, 1);
    EXPECT_FALSE(phone.showRing);
    const kx::ContinueCardLayout tv = kx::continueCardLayout(true, 300.0);
    EXPECT_NEAR(tv.imageHeight, 168.4615, 1e-4);
    EXPECT_NEAR(tv.decodeForWidth, 346.1538, 1e-4);
    EXPECT_NEAR(tv.focusScale, 1.1538, 1e-4);
    EXPECT_EQ(tv.ringGap, 0);
    EXPECT_TRUE(tv.showRing);

    const kx::ContinueCardLayout phoneDefault = kx::continueCardLayout(false, std::nullopt);
    EXPECT_EQ(phoneDefault.width, 220);
    EXPECT_EQ(phoneDefault.imageHeight, 124);
    const kx::ContinueCardLayout tvDefault = kx::continueCardLayout(true, std::nullopt);
    EXPECT_EQ(tvDefault.width, 260);
    EXPECT_EQ(tvDefault.imageHeight, 146);
    EXPECT_EQ(tvDefault.decodeForWidth, 300);
    EXPECT_EQ(kx::continueCardLayout(false, nan).width, 220);

    EXPECT_EQ(kx::continueCardLabel(QStringLiteral("Kiếm Lai"), QStringLiteral("Tập 12")), QStringLiteral("Kiếm Lai, Tập 12"));
}

TEST(FilterChip, SizesAndColoursByLayoutAndSelection) {
    const kx::FilterChipLook phoneOn = kx::filterChipLook(AppLayout::phone, true);
    const kx::FilterChipLook phoneOff = kx::filterChipLook(AppLayout::phone, false);
    EXPECT_EQ(phoneOn.fill, palette::color(palette::gold));
    EXPECT_EQ(phoneOn.text, palette::color(palette::inkOnGold));
    EXPECT_EQ(phoneOn.border, palette::color(palette::gold));
    EXPECT_EQ(phoneOff.fill, palette::color(palette::surface));
    EXPECT_EQ(phoneOff.text, palette::color(palette::textLight));
    EXPECT_EQ(phoneOff.border, palette::color(palette::line));
    EXPECT_EQ(phoneOff.height, 36);
    EXPECT_EQ(phoneOff.radius, 18);
    for (AppLayout layout : {AppLayout::tv, AppLayout::desktop}) {
        for (bool selected : {true, false}) {
            const kx::FilterChipLook look = kx::filterChipLook(layout, selected);
            EXPECT_FALSE(look.border.isValid());
            EXPECT_EQ(look.borderWidth(), 0);
            EXPECT_EQ(look.fill, palette::color(selected ? palette::cream : palette::surfaceHigh));
            EXPECT_EQ(look.text, palette::color(selected ? palette::background : palette::textLight));
        }
    }
    const kx::FilterChipLook tv = kx::filterChipLook(AppLayout::tv, false);
    EXPECT_EQ(tv.height, 44);
    EXPECT_EQ(tv.radius, 12);
    EXPECT_EQ(tv.fontSize, 15);
    EXPECT_EQ(tv.sidePadding, 18);
    EXPECT_EQ(tv.ringWidth, 4);
    EXPECT_EQ(tv.ringGap, 3);
    EXPECT_EQ(kx::filterChipLook(AppLayout::desktop, false).height, 34);
}

TEST(SectionHeader, SizesEndAndTheSharedLine) {
    EXPECT_EQ(kx::sectionHeaderSizes(AppLayout::phone), (kx::SectionHeaderSizes{17, 13, 14}));
    EXPECT_EQ(kx::sectionHeaderSizes(AppLayout::tv), (kx::SectionHeaderSizes{22, 14, 15}));
    EXPECT_EQ(kx::sectionHeaderSizes(AppLayout::desktop), (kx::SectionHeaderSizes{20, 16, 17}));

    EXPECT_EQ(kx::sectionHeaderEnd(true, true), kx::SectionHeaderEnd::trailing);
    EXPECT_EQ(kx::sectionHeaderEnd(true, false), kx::SectionHeaderEnd::trailing);
    EXPECT_EQ(kx::sectionHeaderEnd(false, true), kx::SectionHeaderEnd::action);
    EXPECT_EQ(kx::sectionHeaderEnd(false, false), kx::SectionHeaderEnd::none);

    EXPECT_EQ(kx::headingSplit(300, 120, 80), QPointF(120, 80));  // both fit
    EXPECT_EQ(kx::headingSplit(150, 120, 80), QPointF(120, 30));  // the suffix is cut
    EXPECT_EQ(kx::headingSplit(100, 120, 80), QPointF(100, 0));   // the title is cut, no suffix
    EXPECT_EQ(kx::headingSplit(-5, 120, 80), QPointF(0, 0));
}

TEST(Badge, TonesAndSizes) {
    for (kx::KxBadgeTone tone : {kx::KxBadgeTone::scrim, kx::KxBadgeTone::gold, kx::KxBadgeTone::high})
        EXPECT_FALSE(kx::badgeToneLook(tone).border.isValid()) << int(tone);
    EXPECT_EQ(kx::badgeToneLook(kx::KxBadgeTone::free).border, QColor(0x2E, 0x6B, 0x35));
    EXPECT_EQ(kx::badgeToneLook(kx::KxBadgeTone::hot).border, palette::color(palette::coralDark));
    EXPECT_EQ(kx::badgeToneLook(kx::KxBadgeTone::scrim).background, QColor::fromRgba(0xCC0A0F0C));
    EXPECT_EQ(kx::badgeToneLook(kx::KxBadgeTone::gold).weight, 800);
    EXPECT_EQ(kx::badgeToneLook(kx::KxBadgeTone::high).weight, 600);
    EXPECT_EQ(kx::badgeMetrics(kx::KxBadgeSize::pill).radius, 10);
    EXPECT_EQ(kx::badgeMetrics(kx::KxBadgeSize::tagTv).fontSize, 13);
    EXPECT_EQ(kx::badgeMetrics(kx::KxBadgeSize::tagTv).verticalPadding, 4);
}

// The logo picture among the app's resources, drawn edge to edge: the gold K's stem on
// the left, the light play sign in its notch, the dark tile around them, at the sizes
// the views use.
TEST(Brand, TheLogoPictureDrawsAtEverySize) {
    ASSERT_NE(kx::loadLogo(), nullptr);
    for (int side : {33, 52, 300, 512}) {
        SCOPED_TRACE(side);
        const QImage logo = kx::renderLogo(QString::fromLatin1(kx::logoAssetPath), QSize(side, side));
        ASSERT_EQ(logo.size(), QSize(side, side));
        const auto at = [&](qreal fx, qreal fy) { return logo.pixel(int(fx * side), int(fy * side)); };
        const QRgb stem = at(0.29, 0.5);
        EXPECT_TRUE(qRed(stem) > 0xD0 && qGreen(stem) > 0x98 && qBlue(stem) < 0x70) << Qt::hex << stem;
        for (const QRgb tile : {at(0.05, 0.05), at(0.9, 0.5), at(0.5, 0.92)}) {
            EXPECT_EQ(qAlpha(tile), 255);  // the tile fills the square
            EXPECT_TRUE(qRed(tile) < 0x40 && qGreen(tile) < 0x40 && qBlue(tile) < 0x40) << Qt::hex << tile;
        }
        if (side >= 52) {
            const QRgb play = at(0.68, 0.457);
            EXPECT_TRUE(qRed(play) > 0xE0 && qGreen(play) > 0xE0 && qBlue(play) > 0xD0) << Qt::hex << play;
        }
    }
}

TEST(Brand, NameSpansAndTheWordmarkFit) {
    EXPECT_EQ(kx::productNameHead(), QStringLiteral("KORVAN"));
    EXPECT_EQ(kx::productNameTail(), QStringLiteral("TA"));
    EXPECT_EQ(kx::loadLogo(QStringLiteral(":/no/such/logo.svg")), nullptr);
    EXPECT_EQ(kx::loadLogo(QStringLiteral(":/pinned-roots/isrg-root-x1.pem")), nullptr);  // not a picture
    EXPECT_TRUE(kx::renderLogo(QStringLiteral(":/no/such/logo.svg"), QSize(40, 40)).isNull());
    EXPECT_EQ(kx::wordmarkScale(300, 200), 1);
    EXPECT_DOUBLE_EQ(kx::wordmarkScale(100, 200), 0.5);
    EXPECT_EQ(kx::wordmarkScale(0, 200), 0);
    EXPECT_EQ(kx::wordmarkScale(100, 0), 1);
}

}  // namespace
