// The host's main window: the view the App's root view lives in.
#pragma once

#include <QQuickView>

namespace korvanta_host {

inline constexpr int mainWindowWidth = 1280;
inline constexpr int mainWindowHeight = 800;

// A 1280x800 window titled "KORVANTA" on the page background, sizing its root item to
// the window.
void setUpMainWindow(QQuickView& window);

}  // namespace korvanta_host
