// The desktop player's controls row as laid out: the widths the view measured, which of
// the present controls keep a place in the bar and which wait in its overflow menu.
#pragma once

#include "services/player/win_player_layout.h"

#include <QVariantList>
#include <QVariantMap>

namespace kx {

// The controls that come and go; play, the seek buttons, the volume, the speed and full
// screen are always there.
struct WinBarPresence {
    bool quality = false;
    bool audio = false;
    bool subtitles = false;
    bool subtitleMenu = false;
    bool episodes = false;
    bool next = false;
};

class WinControlsRow {
public:
    // The row's width and each control's own width by key ("menu": the overflow
    // button); false when nothing changed.
    bool measure(double rowWidth, const QVariantMap& widths);

    // The present controls, in bar order, with their measured widths.
    QList<WinBarControl> controls(const WinBarPresence& presence) const;
    WinBarFit fit(const WinBarPresence& presence) const;
    bool hasMenu(const WinBarPresence& presence) const { return !fit(presence).inMenu.isEmpty(); }
    // Each present control's place, "bar" or "menu".
    QVariantMap places(const WinBarPresence& presence) const;
    // The menu's rows ({key, label}) in bar order; full screen's label is the button's own.
    QVariantList menuRows(const WinBarPresence& presence, const QString& fullscreenLabel) const;

private:
    double m_rowWidth = 0;
    QVariantMap m_widths;
};

}  // namespace kx
