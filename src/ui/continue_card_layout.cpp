/*
 * Derives the card's image height and decode width from its width by fixed phone or TV ratios;
 * calls from QML come through ContinueCardRules, which turns a NaN width into an absent one.
 */
#include "ui/continue_card_layout.h"

#include <cmath>

namespace kx {

ContinueCardLayout continueCardLayout(bool tv, std::optional<qreal> width) {
    const bool given = width && std::isfinite(*width) && *width > 0;
    ContinueCardLayout layout;
    if (!tv) {
        layout.width = given ? *width : 220;
        // Multiplying first keeps this in qreal: width 330 gives 186, whereas 124 / 220 alone
        // would be integer 0.
        layout.imageHeight = layout.width * 124 / 220;
        layout.decodeForWidth = layout.width;
        layout.radius = 12;
        layout.focusScale = 1;
        layout.ringGap = 3;
        layout.showRing = false;
        return layout;
    }
    layout.width = given ? *width : 260;
    layout.imageHeight = layout.width * 146 / 260;
    // A focused card grows from 260 to 300: its picture is decoded for the grown size.
    layout.decodeForWidth = layout.width * 300 / 260;
    layout.radius = 14;
    // The same ratio as decodeForWidth: a card 130 wide is decoded for 150, its focused width.
    layout.focusScale = 300.0 / 260.0;
    layout.ringGap = 0;
    layout.showRing = true;
    return layout;
}

QString continueCardLabel(const QString& title, const QString& subtitle) {
    return title + QStringLiteral(", ") + subtitle;
}

ContinueCardLayout ContinueCardRules::layout(bool tv, qreal width) const {
    return continueCardLayout(tv, std::isnan(width) ? std::nullopt : std::optional<qreal>(width));
}

}  // namespace kx
