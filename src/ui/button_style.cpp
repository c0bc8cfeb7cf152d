/*
 * Holds the fixed size metrics and colour sets and resolves a set plus a button's state into the
 * three colours it is drawn with. A set comes from one of the named factories or, for QML, from
 * make(); buttonPaint then picks from it. Validity carries meaning throughout: an invalid colour
 * is absent, while a transparent one is present and can replace another.
 */
#include "ui/button_style.h"

#include "theme/palette.h"

#include <QVariantMap>

namespace kx {

namespace {
QColor c(QRgb argb) {
    return palette::color(argb);
}
}  // namespace

QString toString(KxButtonSize size) {
    switch (size) {
    case KxButtonSize::small: return QStringLiteral("KxButtonSize.small");
    case KxButtonSize::medium: return QStringLiteral("KxButtonSize.medium");
    case KxButtonSize::large: return QStringLiteral("KxButtonSize.large");
    }
    return {};
}

ButtonMetrics metricsOf(KxButtonSize size) {
    switch (size) {
    // The values follow the field order of ButtonMetrics: height, radius, horizontal padding, font
    // size, icon size. Reordering those fields would silently change what the numbers mean.
    case KxButtonSize::small: return {36, 10, 12, 13, 16};
    case KxButtonSize::medium: return {44, 12, 20, 15, 16};
    case KxButtonSize::large: return {52, 14, 24, 16, 18};
    }
    // Reached for a value outside the enum; keep it equal to the medium row.
    return {44, 12, 20, 15, 16};
}

QString toString(KxSecondaryTone tone) {
    return tone == KxSecondaryTone::alt ? QStringLiteral("KxSecondaryTone.alt") : QStringLiteral("KxSecondaryTone.high");
}

KxButtonColors KxButtonColors::primary() {
    // Colours left out stay invalid: with no activeForeground the label keeps its colour on hover,
    // and with no border the width is 0. Designated initialisers must keep the declaration order
    // of the struct.
    return {.background = c(palette::gold),
            .foreground = c(palette::inkOnGold),
            .activeBackground = c(palette::goldLight),
            .disabledBackground = c(palette::line),
            .disabledForeground = c(palette::textFaint)};
}

KxButtonColors KxButtonColors::secondary(KxSecondaryTone tone) {
    const bool high = tone == KxSecondaryTone::high;
    // The high tone sits one step above alt: its resting background is the one alt takes when
    // hovered. Both share the same disabled colours.
    return {.background = c(high ? palette::line : palette::surfaceHigh),
            .foreground = c(palette::cream),
            .activeBackground = c(high ? palette::lineStrong : palette::line),
            .disabledBackground = c(palette::surfaceHigh),
            .disabledForeground = c(palette::textFaint)};
}

KxButtonColors KxButtonColors::outline(bool strongBorder) {
    return {.background = Qt::transparent,
            .foreground = c(palette::cream),
            .activeBackground = c(palette::surfaceHigh),
            .border = c(strongBorder ? palette::lineStrong : palette::line),
            .disabledBackground = Qt::transparent,
            .disabledForeground = c(palette::textFaint),
            .disabledBorder = c(palette::divider)};
}

KxButtonColors KxButtonColors::text(bool destructive) {
    // There is no activeBackground, so hover and press change the label alone and the fill stays
    // transparent.
    return {.background = Qt::transparent,
            .foreground = c(destructive ? palette::coral : palette::gold),
            .activeForeground = c(destructive ? palette::onErrorContainer : palette::goldLight),
            .disabledBackground = Qt::transparent,
            .disabledForeground = c(palette::textFaint)};
}

ButtonPaint buttonPaint(const KxButtonColors& colors, bool looksDisabled, bool enabled, bool hoveredOrPressed) {
    ButtonPaint paint;
    // Disabled fill and foreground have no fallback: a set without disabledBackground draws no
    // fill when disabled, even if it has a background.
    paint.fill = looksDisabled ? colors.disabledBackground : colors.background;
    paint.foreground = looksDisabled ? colors.disabledForeground : colors.foreground;
    // Active colours are optional and replace the resting ones separately, so a set may change
    // just its fill or just its label.
    if (enabled && hoveredOrPressed) {
        if (colors.activeBackground.isValid())
            paint.fill = colors.activeBackground;
        if (colors.activeForeground.isValid())
            paint.foreground = colors.activeForeground;
    }
    // Unlike the fill, the border falls back to the normal one when the set has no disabledBorder.
    // Hover and press do not affect it.
    paint.border = looksDisabled && colors.disabledBorder.isValid() ? colors.disabledBorder : colors.border;
    return paint;
}

KxButtonColors ButtonColorSets::secondary(int tone) const {
    // Any number other than that of the high tone, including one outside the enum, gives alt.
    return KxButtonColors::secondary(tone == int(KxSecondaryTone::high) ? KxSecondaryTone::high : KxSecondaryTone::alt);
}

KxButtonColors ButtonColorSets::make(const QVariantMap& colors) const {
    const auto pick = [&](const char* name) {
        const QVariant value = colors.value(QLatin1String(name));
        // A missing key yields an invalid QVariant and fails here. A string passes, as its type
        // can convert, so the isValid check below is what drops text that names no colour.
        if (value.canConvert<QColor>()) {
            const QColor color = value.value<QColor>();
            if (color.isValid())
                return color;
        }
        return QColor();
    };
    return {.background = pick("background"),
            .foreground = pick("foreground"),
            .activeBackground = pick("activeBackground"),
            .activeForeground = pick("activeForeground"),
            .border = pick("border"),
            .disabledBackground = pick("disabledBackground"),
            .disabledForeground = pick("disabledForeground"),
            .disabledBorder = pick("disabledBorder")};
}

}  // namespace kx
