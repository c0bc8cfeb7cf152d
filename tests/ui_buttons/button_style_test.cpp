/*
 * Checks the rules behind the buttons' look in plain C++, with no window or QML: size metrics,
 * enum texts and the colours picked for a state. Tables pair inputs with exact expected values. A
 * colour set goes into buttonPaint() with three flags and comes back as fill, foreground and
 * border. An invalid colour stands for one that is absent, which the tests keep apart from a valid
 * but transparent one. The tests share no mutable state, so they can run in any order.
 */
#include "theme/palette.h"
#include "ui/button_style.h"

#include <gtest/gtest.h>

namespace {

using kx::ButtonPaint;
using kx::KxButtonColors;
using kx::KxButtonSize;
namespace palette = kx::palette;

QColor styleColor(QRgb argb) {
    return palette::color(argb);
}

TEST(ButtonStyle, SizesAndTheirTexts) {
    struct Row {
        KxButtonSize size;
        // In the order of the metrics checked below: a row reading 36, 10, 12, 13, 16 means 36
        // high, corner radius 10, 12 of padding on the sides, 13 for the font and 16 for the icon.
        qreal height, radius, padding, font, icon;
        const char* text;
    };
    const Row rows[] = {
        {KxButtonSize::small, 36, 10, 12, 13, 16, "KxButtonSize.small"},
        {KxButtonSize::medium, 44, 12, 20, 15, 16, "KxButtonSize.medium"},
        {KxButtonSize::large, 52, 14, 24, 16, 18, "KxButtonSize.large"},
    };
    for (const Row& r : rows) {
        const auto m = kx::metricsOf(r.size);
        EXPECT_EQ(m.height, r.height);
        EXPECT_EQ(m.radius, r.radius);
        EXPECT_EQ(m.horizontalPadding, r.padding);
        EXPECT_EQ(m.fontSize, r.font);
        EXPECT_EQ(m.iconSize, r.icon);
        EXPECT_EQ(kx::toString(r.size), QLatin1String(r.text));
    }
    // The text carries the type name in front of the value, so a bare "alt" would fail.
    EXPECT_EQ(kx::toString(kx::KxSecondaryTone::alt), QStringLiteral("KxSecondaryTone.alt"));
    EXPECT_EQ(kx::toString(kx::KxSecondaryTone::high), QStringLiteral("KxSecondaryTone.high"));
}

// Fill, foreground and border for each variant at rest, active (hovered or pressed),
// disabled (no action) and loading (an action, but not enabled).
TEST(ButtonStyle, PaintByVariantAndState) {
    // Not interchangeable with clear below: QColor's == tells an invalid colour from a valid
    // transparent one. A variant without a border must return none, while an outline or text
    // button at rest must return clear as its fill.
    const QColor none;
    const QColor clear(Qt::transparent);
    struct Case {
        const char* name;
        KxButtonColors colors;
        // The flags have a precedence that the table pins down. looksDisabled beats active:
        // "primary no action" is active yet gets the line colour. A false enabled cancels active
        // without looking disabled: "primary loading hovered" keeps the resting gold, not
        // goldLight.
        bool looksDisabled, enabled, active;
        ButtonPaint expected;
    };
    const KxButtonColors primary = KxButtonColors::primary();
    const KxButtonColors high = KxButtonColors::secondary(kx::KxSecondaryTone::high);
    const KxButtonColors alt = KxButtonColors::secondary(kx::KxSecondaryTone::alt);
    // The flag picks the stronger border, lineStrong in place of line. It makes no difference once
    // the button looks disabled: the "outline disabled" row uses the strong set and still expects
    // divider.
    const KxButtonColors outline = KxButtonColors::outline(false);
    const KxButtonColors strong = KxButtonColors::outline(true);
    // The flag picks the destructive set, whose resting and hovered texts are coral and
    // onErrorContainer in place of gold and goldLight.
    const KxButtonColors text = KxButtonColors::text(false);
    const KxButtonColors coral = KxButtonColors::text(true);
    const Case cases[] = {
        {"primary rest", primary, false, true, false, {styleColor(palette::gold), styleColor(palette::inkOnGold), none}},
        {"primary hovered", primary, false, true, true, {styleColor(palette::goldLight), styleColor(palette::inkOnGold), none}},
        {"primary loading hovered", primary, false, false, true, {styleColor(palette::gold), styleColor(palette::inkOnGold), none}},
        {"primary no action", primary, true, false, true, {styleColor(palette::line), styleColor(palette::textFaint), none}},
        {"secondary high rest", high, false, true, false, {styleColor(palette::line), styleColor(palette::cream), none}},
        {"secondary high hovered", high, false, true, true, {styleColor(palette::lineStrong), styleColor(palette::cream), none}},
        {"secondary alt hovered", alt, false, true, true, {styleColor(palette::line), styleColor(palette::cream), none}},
        {"secondary high disabled", high, true, false, false, {styleColor(palette::surfaceHigh), styleColor(palette::textFaint), none}},
        {"outline rest", outline, false, true, false, {clear, styleColor(palette::cream), styleColor(palette::line)}},
        {"outline strong", strong, false, true, false, {clear, styleColor(palette::cream), styleColor(palette::lineStrong)}},
        {"outline hovered", outline, false, true, true, {styleColor(palette::surfaceHigh), styleColor(palette::cream), styleColor(palette::line)}},
        {"outline disabled", strong, true, false, false, {clear, styleColor(palette::textFaint), styleColor(palette::divider)}},
        {"text rest", text, false, true, false, {clear, styleColor(palette::gold), none}},
        {"text hovered", text, false, true, true, {clear, styleColor(palette::goldLight), none}},
        {"text destructive hovered", coral, false, true, true, {clear, styleColor(palette::onErrorContainer), none}},
        {"text destructive rest", coral, false, true, false, {clear, styleColor(palette::coral), none}},
        {"text disabled", coral, true, false, false, {clear, styleColor(palette::textFaint), none}},
    };
    for (const Case& k : cases) {
        // Argument order matters here, as three neighbouring bools would swap without a compile
        // error.
        const ButtonPaint paint = kx::buttonPaint(k.colors, k.looksDisabled, k.enabled, k.active);
        // The row's name goes into the message, since the line number is the same for the whole
        // table.
        EXPECT_EQ(paint.fill, k.expected.fill) << k.name;
        EXPECT_EQ(paint.foreground, k.expected.foreground) << k.name;
        EXPECT_EQ(paint.border, k.expected.border) << k.name;
    }
}

TEST(ButtonStyle, AbsentColoursChangeNothing) {
    // A screen's own set with only a fill and a foreground: no border, and hovering
    // keeps both since no active colours are given.
    KxButtonColors own{.background = QColor("#223344"), .foreground = QColor("#ffffff")};
    // Enabled and active, the case where primary would lighten. Here the resting fill and
    // foreground have to come back as they were given.
    const ButtonPaint hovered = kx::buttonPaint(own, false, true, true);
    EXPECT_EQ(hovered.fill, QColor("#223344"));
    EXPECT_EQ(hovered.foreground, QColor("#ffffff"));
    EXPECT_FALSE(hovered.border.isValid());
    // Looking disabled without disabled colours: no fill, no foreground change given.
    EXPECT_FALSE(kx::buttonPaint(own, true, false, false).fill.isValid());
}

}  // namespace
