/*
 * Checks the icon set twice over, first as SVG text and then as pixels. The text tests compare
 * composed documents or fragments with exact strings, so attribute order and number format count.
 * The rendering tests pass that text through renderTintedIcon() and inspect alpha and colour pixel
 * by pixel, also on a contact sheet saved for viewing. Loops over names() with byName() bring a
 * newly listed icon under the general checks, while its caps and joins are compared with lists
 * kept here by hand.
 */
#include "theme/palette.h"
#include "ui/icons/icon_renderer.h"
#include "ui/icons/kx_icons.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <QRegularExpression>
#include <QSvgRenderer>

namespace {

namespace icons = kx::KxIcons;

// Ends with the bracket that closes the opening tag, so it has to follow the last attribute and
// come before the shapes.
const QString ns = QStringLiteral(" xmlns=\"http://www.w3.org/2000/svg\">");

TEST(IconSet, BuilderWritesTheOpeningTagInItsOrder) {
    // Compared as a whole string: a width of 2 must be written "2.0", and the namespace must come
    // last.
    EXPECT_EQ(icons::back(), QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
                                            "stroke-width=\"2.0\" stroke-linecap=\"round\"") +
                                 ns + QStringLiteral("<path d=\"M15 6l-6 6 6 6\"/></svg>"));
    // The two flags are caps and joins, in that order: false and true leave out stroke-linecap and
    // write stroke-linejoin.
    EXPECT_EQ(kx::strokeSvg(u"<path d=\"M1 1\"/>", false, true, 2.2),
              QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2.2\" "
                             "stroke-linejoin=\"round\"") +
                  ns + QStringLiteral("<path d=\"M1 1\"/></svg>"));
    EXPECT_TRUE(icons::spinner().contains(QStringLiteral("stroke-width=\"2.5\"")));
    EXPECT_TRUE(icons::signal().contains(QStringLiteral("stroke-width=\"2.2\"")));
    // The same text object every time: composed once.
    EXPECT_EQ(&icons::bell(), &icons::bell());
}

TEST(IconSet, CapsAndJoinsFollowEachIconsOptions) {
    // Names in this list have round joins and no round caps, those in the next have both, and a
    // name in neither must have caps only, as "back" does. An icon added with other options needs
    // an entry here.
    const QStringList joinsOnly{"comment", "crown", "heart", "home", "thumbUp"};
    const QStringList capsAndJoins{"book",    "calendar", "card", "chart",  "eye",      "eyeOff", "gem",
                                   "grid",    "history",  "inbox", "openExternal", "refresh", "settings",
                                   "shield", "kxScreen", "handHeart", "trophy"};
    // Fixes the size of the set, so adding or removing an icon means changing this number too.
    ASSERT_EQ(icons::names().size(), 40);
    for (const QString& name : icons::names()) {
        const QString svg = icons::byName(name);
        ASSERT_FALSE(svg.isEmpty()) << name.toStdString();
        // The filled icon has no stroke attributes to look at, so the rules below do not apply to
        // it.
        if (name == QLatin1String("play"))
            continue;
        const bool caps = svg.contains(QStringLiteral("stroke-linecap=\"round\""));
        const bool joins = svg.contains(QStringLiteral("stroke-linejoin=\"round\""));
        EXPECT_EQ(caps, !joinsOnly.contains(name)) << name.toStdString();
        EXPECT_EQ(joins, joinsOnly.contains(name) || capsAndJoins.contains(name)) << name.toStdString();
        EXPECT_TRUE(svg.startsWith(QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\"")))
            << name.toStdString();
        EXPECT_TRUE(svg.endsWith(QStringLiteral("</svg>"))) << name.toStdString();
    }
}

TEST(IconSet, PlayIsTheOneFilledIcon) {
    EXPECT_EQ(icons::play(), QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"currentColor\"") + ns +
                                 QStringLiteral("<path d=\"M7 4l13 8-13 8z\"/></svg>"));
    // Even an unused stroke attribute would fail here, because the whole text is searched.
    EXPECT_FALSE(icons::play().contains(QStringLiteral("stroke")));
}

TEST(IconSet, ShapesAreTheSetsElements) {
    // Circles, rectangles and several paths in the order given.
    EXPECT_TRUE(icons::alert().contains(
        QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"9\"/><path d=\"M12 7.5v5.5M12 16.5h.01\"/>")));
    EXPECT_TRUE(icons::film().contains(QStringLiteral("<rect x=\"3\" y=\"4\" width=\"18\" height=\"16\" rx=\"2\"/>")));
    EXPECT_TRUE(icons::qr().contains(QStringLiteral("<rect x=\"14\" y=\"3\" width=\"7\" height=\"7\"/>")));
    EXPECT_TRUE(icons::download().contains(
        QStringLiteral("<path d=\"M12 4v11\"/><path d=\"M7 10l5 5 5-5\"/><path d=\"M4 20h16\"/>")));
    EXPECT_TRUE(icons::settings().contains(QStringLiteral("<circle cx=\"12\" cy=\"12\" r=\"3\"/>")));
    // An unknown name gives an empty text, which is what the emptiness check in the loops over
    // names() depends on.
    EXPECT_TRUE(icons::byName(u"nothing").isEmpty());
}

// The sign-in screens' three icons are outlines of the set's form that draw.
TEST(IconSet, SignInIconsDrawLikeTheSet) {
    // The list holds pointers, which avoids copying the strings and relies on the functions
    // returning references that outlive the loop.
    for (const QString* svg : {&kx::AuthIcons::lockKey(), &kx::AuthIcons::chevronDown(), &kx::AuthIcons::devices()}) {
        // As ns follows the caps directly, an added stroke-linejoin would break the match: these
        // icons have round caps only.
        EXPECT_TRUE(svg->startsWith(QStringLiteral("<svg viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
                                                   "stroke-width=\"2.0\" stroke-linecap=\"round\"") + ns))
            << svg->toStdString();
        EXPECT_TRUE(QSvgRenderer(svg->toUtf8()).isValid());
        const QImage image = kx::renderTintedIcon(*svg, QSize(48, 48), Qt::white);
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        // Integer division makes 2304 / 40 = 57, so at least 58 pixels must have some coverage. An
        // icon that parses but draws nothing fails here.
        EXPECT_GT(covered, 48 * 48 / 40) << svg->toStdString();
    }
    EXPECT_TRUE(kx::AuthIcons::lockKey().contains(QStringLiteral("<path d=\"M12 14v3\"/>")));
    EXPECT_TRUE(kx::AuthIcons::devices().contains(
        QStringLiteral("<rect x=\"16\" y=\"7\" width=\"6\" height=\"12\" rx=\"1\"/><path d=\"M5 18h7\"/>")));
}

// Every pixel the icon covers carries exactly the tint's colour; only coverage varies.
TEST(IconRendering, EveryIconDrawsInTheTintOnly) {
    const QColor tint = kx::palette::color(kx::palette::gold);
    for (const QString& name : icons::names()) {
        const QString svg = icons::byName(name);
        EXPECT_TRUE(QSvgRenderer(svg.toUtf8()).isValid()) << name.toStdString();
        // Format_ARGB32 keeps the colour apart from alpha, so the masks below compare plain RGB
        // values.
        const QImage image = kx::renderTintedIcon(svg, QSize(48, 48), tint).convertToFormat(QImage::Format_ARGB32);
        int covered = 0;
        int solid = 0;
        bool onlyTint = true;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) == 0)
                    continue;
                ++covered;
                // Only fully opaque pixels are compared, because at partial alpha rounding can
                // shift the colour slightly.
                if (qAlpha(px) == 255) {
                    ++solid;
                    onlyTint &= (px & 0xFFFFFF) == (tint.rgb() & 0xFFFFFF);
                }
            }
        }
        // currentColor strokes render: every icon covers a fair share of its box.
        EXPECT_GT(covered, 48 * 48 / 40) << name.toStdString();
        // Without an opaque pixel onlyTint would stay true with nothing compared, so this check
        // gives the next one its meaning.
        EXPECT_GT(solid, 0) << name.toStdString();
        EXPECT_TRUE(onlyTint) << name.toStdString();
    }
}

// The set drawn large, for people to look at the shapes.
TEST(IconRendering, LargeContactSheet) {
    constexpr int cell = 112;
    const QStringList names = icons::names();
    // Ten icons to a row, with the row count rounded up: 40 names give (40 + 9) / 10 = 4 rows, a
    // sheet of 1120 x 448.
    QImage sheet(10 * cell, (names.size() + 9) / 10 * cell, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x0A, 0x0F, 0x0C));
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        // The 8 centres a 96 icon in its 112 cell. Icon 23 goes to column 3, row 2, at (344, 232).
        const QPoint at((i % 10) * cell + 8, (i / 10) * cell + 8);
        painter.drawImage(at, kx::renderTintedIcon(icons::byName(names[i]), QSize(96, 96), QColor(0xF4, 0xF2, 0xED)));
    }
    // Painting has to end before the image is saved and its pixels are read, since the painter
    // itself lives until the end of the test.
    painter.end();
    EXPECT_TRUE(sheet.save(kxtest::outputPath(QStringLiteral("ui_icons_large.png"))));

    // Each cell holds its icon in cream inside the 96 square, drawn at full strength
    // somewhere, and nothing in the 8-wide margin around it.
    const QRgb page = 0x0A0F0C;
    // The same RGB values as the fill and tint used above, without alpha because the pixels are
    // masked the same way. They have to change together.
    const QRgb cream = 0xF4F2ED;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QRect cellBox((i % 10) * cell, (i / 10) * cell, cell, cell);
        // Taking 8 off each side leaves exactly the 96 square the icon was drawn into.
        const QRect iconBox = cellBox.adjusted(8, 8, -8, -8);
        int solid = 0;
        int strayOutside = 0;
        // Judged with a slack of 8, since the page itself is slightly green: its red is 10 and its
        // green 15. A half blend with cream, about (127, 128, 124), stays well inside that.
        int otherColours = 0;
        // QRect's bottom() and right() are the last pixels inside it, hence <= in both loops.
        for (int y = cellBox.top(); y <= cellBox.bottom(); ++y) {
            for (int x = cellBox.left(); x <= cellBox.right(); ++x) {
                const QRgb px = sheet.pixel(x, y) & 0xFFFFFF;
                if (px == page)
                    continue;
                // Tested before the colours, so a pixel in the margin counts as stray even when it
                // is pure cream.
                if (!iconBox.contains(x, y))
                    ++strayOutside;
                else if (px == cream)
                    ++solid;
                else if (qRed(px) < qGreen(px) - 8 || qBlue(px) > qRed(px) + 8)
                    ++otherColours;  // an edge blends cream into the page, never another hue
            }
        }
        // 9216 / 60 is 153 after integer division, so at least 154 pixels must reach full cream.
        EXPECT_GT(solid, 96 * 96 / 60);
        EXPECT_EQ(strayOutside, 0);
        EXPECT_EQ(otherColours, 0);
    }
}

TEST(IconRendering, TranslucentTintKeepsCoverageAndAlpha) {
    // fromRgba() takes the alpha from the top byte, 0x80 or 128, about half.
    const QColor half = QColor::fromRgba(0x80FF8A65);
    const QImage image = kx::renderTintedIcon(icons::play(), QSize(24, 24), half).convertToFormat(QImage::Format_ARGB32);
    // Inside the triangle the coverage is full, so the alpha is the tint's.
    const QRgb inside = image.pixel(10, 12);
    // At 24 x 24 one SVG unit is one pixel. The triangle has its corners at (7, 4), (20, 12) and
    // (7, 20), so (10, 12) lies inside it and (2, 2) to its left. The 1 allows for rounding.
    EXPECT_NEAR(qAlpha(inside), 0x80, 1);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    // A text that is no SVG document draws nothing.
    const QImage nothing = kx::renderTintedIcon(QStringLiteral("not svg"), QSize(8, 8), half);
    // Bad input still has to give a real image, only a transparent one, so a caller can draw the
    // result without a special case.
    ASSERT_FALSE(nothing.isNull());
    EXPECT_EQ(qAlpha(nothing.pixel(4, 4)), 0);
}

}  // namespace
