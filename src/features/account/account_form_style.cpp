/*
 * Holds the two fixed sets of sizes and text styles for the account forms, phone and desktop. Each
 * is a function-local static, built on the first call and handed out by const reference, so
 * callers can keep the reference without copying it.
 */
#include "features/account/account_form_style.h"

namespace kx {

const AccountFormLook& AccountFormStyles::phone() {
    static const AccountFormLook look{
        .desktop = false,
        .cardRadius = 16,
        .cardPaddingH = 16,
        .cardPaddingV = 16,
        .gap = 12,
        .titleStyle = TextStyle{15, 700, palette::cream},
        .labelStyle = TextStyle{13, 400, palette::textMuted},
        .fieldHeight = 44,
        .fieldRadius = 10,
    };
    return look;
}

const AccountFormLook& AccountFormStyles::desktopStyle() {
    static const AccountFormLook look{
        .desktop = true,
        .cardRadius = 20,
        .cardPaddingH = 32,
        .cardPaddingV = 28,
        .gap = 14,
        .titleStyle = TextStyle{22, 800, palette::cream},
        .labelStyle = TextStyle{13, 600, palette::textMuted},
        .fieldHeight = 46,
        .fieldRadius = 11,
    };
    return look;
}

}  // namespace kx
