#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSet>

#include <cmath>

namespace {

using kx::ButtonKind;
using kx::KxTextStyles;
namespace palette = kx::palette;

QColor rgb(QRgb value) {
    return palette::color(value);
}

TEST(TextStyles, TwentyOneNamedStylesInTheAppFamily) {
    const auto& all = KxTextStyles::all();
    ASSERT_EQ(all.size(), 21);
    QSet<QString> names;
    for (const auto& [name, style] : all) {
        names.insert(name);
        EXPECT_EQ(style.font().family(), QStringLiteral("BeVietnamPro")) << name.toStdString();
        EXPECT_EQ(style.font().pixelSize(), qRound(style.size)) << name.toStdString();
        EXPECT_EQ(style.font().weight(), style.weight) << name.toStdString();
    }
    EXPECT_EQ(names.size(), 21);
    // Spot checks of the roles views rely on.
    EXPECT_EQ(KxTextStyles::heroTitleTv, (kx::TextStyle{44, 800, palette::cream, 1.1}));
    EXPECT_EQ(KxTextStyles::synopsis, (kx::TextStyle{14, 400, palette::textSynopsis, 1.55}));
    EXPECT_EQ(KxTextStyles::link.color, palette::gold);
    EXPECT_EQ(KxTextStyles::inputError.color, palette::coral);
    EXPECT_EQ(KxTextStyles::pageTitle.lineHeight, 0);  // the font's own
}

TEST(TextStyles, TextScaleIsLimitedTo1_3) {
    EXPECT_DOUBLE_EQ(kx::clampTextScale(2.0), 1.3);
    EXPECT_DOUBLE_EQ(kx::clampTextScale(1.3), 1.3);
    EXPECT_DOUBLE_EQ(kx::clampTextScale(1.1), 1.1);
    EXPECT_DOUBLE_EQ(kx::clampTextScale(0.8), 0.8);  // no lower limit
    EXPECT_DOUBLE_EQ(kx::clampTextScale(std::nan("")), 1.0);
    EXPECT_EQ(KxTextStyles::body.scaled(kx::clampTextScale(3.0)).font().pixelSize(), 18);  // 14 x 1.3
}

TEST(AppTheme, BodyTextOfTheThemeIsCreamWhileTheStyleIsMuted) {
    const kx::AppTheme theme = kx::buildAppTheme();
    EXPECT_EQ(theme.textTheme.bodyMedium.qcolor(), rgb(palette::cream));
    EXPECT_EQ(theme.textTheme.bodyMedium.size, KxTextStyles::body.size);
    EXPECT_EQ(theme.textTheme.bodyMedium.lineHeight, KxTextStyles::body.lineHeight);
    EXPECT_EQ(KxTextStyles::body.qcolor(), rgb(palette::textMuted));
    EXPECT_EQ(theme.primaryTextTheme.bodyMedium, theme.textTheme.bodyMedium);
    EXPECT_EQ(theme.textTheme.displayLarge, KxTextStyles::heroTitleTv);
    EXPECT_EQ(theme.textTheme.labelSmall, KxTextStyles::navLabel);
    // Dialog content is the body style in the light text colour.
    EXPECT_EQ(theme.dialog.contentStyle.qcolor(), rgb(palette::textLight));
    EXPECT_EQ(theme.dialog.contentStyle.size, 14);
    EXPECT_TRUE(theme.dark);
    EXPECT_EQ(theme.fontFamily, QStringLiteral("BeVietnamPro"));
}

TEST(AppTheme, FilledButtonColoursByState) {
    const kx::AppTheme theme = kx::buildAppTheme();
    const auto disabled = theme.button(ButtonKind::filled, {.enabled = false});
    EXPECT_EQ(disabled.background, rgb(palette::line));
    EXPECT_EQ(disabled.foreground, rgb(palette::textFaint));
    EXPECT_EQ(disabled.label.qcolor(), rgb(palette::textFaint));

    const auto rest = theme.button(ButtonKind::filled, {});
    EXPECT_EQ(rest.background, rgb(palette::gold));
    EXPECT_EQ(rest.foreground, rgb(palette::inkOnGold));
    const auto hovered = theme.button(ButtonKind::filled, {.hovered = true});
    EXPECT_EQ(hovered.background, rgb(palette::goldLight));
    EXPECT_EQ(hovered.foreground, rgb(palette::inkOnGold));
    // Hovering a disabled button changes nothing.
    EXPECT_EQ(theme.button(ButtonKind::filled, {.enabled = false, .hovered = true}).background, rgb(palette::line));

    EXPECT_EQ(rest.label.size, 15);
    EXPECT_EQ(rest.label.weight, 700);
    EXPECT_EQ(rest.radius, 12);
    EXPECT_EQ(rest.minWidth, 64);
    EXPECT_EQ(rest.minHeight, 44);
    EXPECT_EQ(rest.horizontalPadding, 20);
}

TEST(AppTheme, OtherButtonKinds) {
    const kx::AppTheme theme = kx::buildAppTheme();
    const auto elevated = theme.button(ButtonKind::elevated, {});
    EXPECT_EQ(elevated.background, rgb(palette::line));
    EXPECT_EQ(elevated.foreground, rgb(palette::cream));
    EXPECT_EQ(elevated.label.weight, 600);
    EXPECT_EQ(theme.button(ButtonKind::elevated, {.enabled = false}).background, rgb(palette::surfaceHigh));

    const auto outlined = theme.button(ButtonKind::outlined, {});
    EXPECT_EQ(outlined.borderColor, rgb(palette::line));
    EXPECT_EQ(outlined.borderWidth, 1);
    EXPECT_EQ(outlined.label.size, 14);
    EXPECT_EQ(outlined.label.weight, 600);

    const auto text = theme.button(ButtonKind::text, {});
    EXPECT_EQ(text.foreground, rgb(palette::gold));
    EXPECT_EQ(theme.button(ButtonKind::text, {.hovered = true}).foreground, rgb(palette::goldLight));
    EXPECT_EQ(theme.button(ButtonKind::text, {.enabled = false}).foreground, rgb(palette::textFaint));
    EXPECT_EQ(text.horizontalPadding, 10);
    EXPECT_EQ(text.minWidth, 44);
    EXPECT_EQ(text.minHeight, 36);
    EXPECT_EQ(text.borderWidth, 0);

    const auto icon = theme.button(ButtonKind::icon, {});
    EXPECT_EQ(icon.foreground, rgb(palette::cream));
    EXPECT_EQ(icon.minWidth, 44);
    EXPECT_EQ(icon.minHeight, 44);
}

TEST(AppTheme, EveryFocusedButtonShowsTheGoldOutline) {
    const kx::AppTheme theme = kx::buildAppTheme();
    for (ButtonKind kind : {ButtonKind::filled, ButtonKind::elevated, ButtonKind::outlined, ButtonKind::text,
                            ButtonKind::icon}) {
        for (bool hovered : {false, true}) {
            const auto look = theme.button(kind, {.hovered = hovered, .focused = true});
            EXPECT_EQ(look.borderColor, rgb(palette::gold)) << int(kind);
            EXPECT_EQ(look.borderWidth, 3) << int(kind);
            EXPECT_EQ(look.radius, 12) << int(kind);
            EXPECT_EQ(look.elevation, 0) << int(kind);
        }
    }
}

TEST(AppTheme, InputBorderByState) {
    const kx::InputTheme input = kx::buildAppTheme().input;
    struct Case {
        kx::InputStates states;
        QRgb expected;
    };
    const Case cases[] = {
        {{.enabled = true, .focused = false, .error = false}, palette::line},
        {{.enabled = true, .focused = true, .error = false}, palette::gold},
        {{.enabled = true, .focused = false, .error = true}, palette::coralDark},
        {{.enabled = true, .focused = true, .error = true}, palette::coral},
        {{.enabled = false, .focused = false, .error = true}, palette::divider},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input.borderColor(c.states), rgb(c.expected))
            << c.states.enabled << c.states.focused << c.states.error;
    }
    EXPECT_EQ(input.fill, rgb(palette::surface));
    EXPECT_FALSE(input.labelFloats);
    EXPECT_EQ(input.paddingHorizontal, 14);
    EXPECT_EQ(input.paddingVertical, 15);
    EXPECT_EQ(input.hintStyle, KxTextStyles::inputHint);
}

TEST(AppTheme, OverlaysAndTranslucentColours) {
    const kx::AppTheme theme = kx::buildAppTheme();
    EXPECT_EQ(theme.focus.rgb(), rgb(palette::gold).rgb());
    EXPECT_EQ(theme.focus.alpha(), 46);  // 18 %
    EXPECT_EQ(theme.hover.alpha(), 15);  // 6 %
    EXPECT_EQ(theme.splash.alpha(), 20);  // 8 %
    EXPECT_EQ(theme.highlight.alpha(), 0);
    EXPECT_EQ(theme.selection.selection.alpha(), 89);  // 35 %
    EXPECT_EQ(theme.dialog.barrier, QColor::fromRgba(0xBF050806));
    EXPECT_EQ(theme.sheet.barrier, QColor::fromRgba(0xB8050806));
    EXPECT_EQ(theme.colors.scrim, QColor::fromRgba(0xB8050806));
    EXPECT_EQ(theme.scrollBar.thumbColor(true), rgb(palette::lineStrong));
    EXPECT_EQ(theme.scrollBar.thumbColor(false), rgb(palette::line));
    EXPECT_EQ(theme.toggleSwitch.fill(true), rgb(palette::inkOnGold));
    EXPECT_EQ(theme.toggleSwitch.track(false), rgb(palette::line));
    EXPECT_EQ(theme.checkbox.fill(false).alpha(), 0);
    EXPECT_EQ(theme.radio.fill(false), rgb(palette::lineStrong));
}

TEST(AppTheme, PageTransitionsByHost) {
    EXPECT_EQ(kx::pageTransitionFor(kx::HostOs::macos), kx::PageTransition::platformDefault);
    EXPECT_EQ(kx::pageTransitionFor(kx::HostOs::linux), kx::PageTransition::platformDefault);
    EXPECT_EQ(kx::pageTransitionFor(kx::HostOs::ios), kx::PageTransition::platformDefault);
    EXPECT_EQ(kx::pageTransitionFor(kx::HostOs::android), kx::PageTransition::fadeForwards);
    EXPECT_EQ(kx::pageTransitionFor(kx::HostOs::windows), kx::PageTransition::fadeForwards);
    EXPECT_EQ(kx::buildAppTheme().pageTransition, kx::PageTransition::platformDefault);
}

TEST(AppTheme, InstalledAsTheApplicationDefaults) {
    ASSERT_TRUE(kx::applyAppTheme());
    const QPalette p = QGuiApplication::palette();
    EXPECT_EQ(p.color(QPalette::Window), rgb(palette::background));
    EXPECT_EQ(p.color(QPalette::WindowText), rgb(palette::cream));
    EXPECT_EQ(p.color(QPalette::Base), rgb(palette::surface));
    EXPECT_EQ(p.color(QPalette::Highlight), rgb(palette::gold));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), rgb(palette::textFaint));
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("BeVietnamPro"));
}

}  // namespace
