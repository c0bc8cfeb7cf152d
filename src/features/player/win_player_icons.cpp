#include "features/player/win_player_icons.h"

#include "ui/icons/kx_icons.h"

namespace kx {

// A circle open at the top left, its arrow head pointing back, and a play mark inside.
QString QmlWinPlayerIcons::replay() {
    return strokeSvg(u"<path d=\"M3.5 12a8.5 8.5 0 1 0 2.5-6M6 2.5V6h3.5\"/><path d=\"M10.5 9.5l4 2.5-4 2.5z\"/>",
                     true, true);
}

// The mirror of replay: the arrow head points ahead.
QString QmlWinPlayerIcons::forward() {
    return strokeSvg(u"<path d=\"M20.5 12a8.5 8.5 0 1 1-2.5-6M18 2.5V6h-3.5\"/><path d=\"M10.5 9.5l4 2.5-4 2.5z\"/>",
                     true, true);
}

QString QmlWinPlayerIcons::list() {
    return strokeSvg(u"<path d=\"M9 6h11M9 12h11M9 18h11M4.5 6h.01M4.5 12h.01M4.5 18h.01\"/>");
}

}  // namespace kx
