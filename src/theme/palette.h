// The app's one dark palette: deep greens, a gold accent and warm off-white text.
// Values are 0xAARRGGBB; views and controls take their colours from here (or, in QML,
// from the Theme singleton), never from literals of their own.
#pragma once

#include <QColor>
#include <QRgb>

namespace kx::palette {

inline constexpr QRgb background = 0xFF0A0F0C;      // pages, app bars, canvas
inline constexpr QRgb surfaceLow = 0xFF0E1510;      // sidebars
inline constexpr QRgb navBar = 0xFF111914;          // the phone bottom bar
inline constexpr QRgb surface = 0xFF141C17;         // cards, dialogs, sheets, menus, input fill
inline constexpr QRgb surfaceHigh = 0xFF1E2A22;
inline constexpr QRgb line = 0xFF2A3A2F;            // lines, highest surface, snack bars, tooltips, tracks
inline constexpr QRgb divider = 0xFF223027;         // dividers, faint lines
inline constexpr QRgb lineStrong = 0xFF3A4B3F;      // check boxes, hovered scroll thumb, unselected radio
inline constexpr QRgb gold = 0xFFE9C04F;            // the accent (primary)
inline constexpr QRgb goldLight = 0xFFF6DA86;       // hovered gold controls
inline constexpr QRgb inkOnGold = 0xFF1A1405;
inline constexpr QRgb goldContainer = 0xFF1D1B0D;
inline constexpr QRgb ownRowTint = 0xFF2A2611;      // the signed-in user's own leaderboard row
inline constexpr QRgb green = 0xFF6BD34E;           // secondary
inline constexpr QRgb greenContainer = 0xFF11261A;
inline constexpr QRgb onGreenContainer = 0xFFA9E59A;
inline constexpr QRgb orange = 0xFFFFA53A;          // tertiary
inline constexpr QRgb coral = 0xFFFF8A65;           // errors
inline constexpr QRgb errorContainer = 0xFF2A1512;
inline constexpr QRgb onErrorContainer = 0xFFF2B5A3;
inline constexpr QRgb coralDark = 0xFF7A3326;       // error borders
inline constexpr QRgb cream = 0xFFF4F2ED;           // the main text colour
inline constexpr QRgb textLight = 0xFFC8D0CA;       // labels, dialog content
inline constexpr QRgb textSynopsis = 0xFFB8C1BA;
inline constexpr QRgb textMuted = 0xFFA4AEA7;       // body, metadata, icons in fields
inline constexpr QRgb textFaint = 0xFF7F8A82;       // hints, helper texts, disabled
inline constexpr QRgb scrim = 0xB8050806;           // sheets and pages, 184/255
inline constexpr QRgb barrier = 0xBF050806;         // dialogs, 191/255
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb transparent = 0x00000000;

inline QColor color(QRgb argb) {
    return QColor::fromRgba(argb);
}

// The colour at a fraction of full opacity (0.18 gives the focus overlay's 18 %).
inline QColor withOpacity(QRgb argb, qreal opacity) {
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

}  // namespace kx::palette
