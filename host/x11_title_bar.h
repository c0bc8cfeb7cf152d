// The window frame's dark variant on X11: window managers that draw the title bar take
// the theme variant the window asks for, whatever the desktop's light or dark setting.
#pragma once

class QWindow;

namespace korvanta_host {

// Asks for the dark title bar (the window's _GTK_THEME_VARIANT property set to "dark").
// Makes the native window if there is none yet. Does nothing on any platform but X11.
void requestDarkTitleBar(QWindow& window);

}  // namespace korvanta_host
