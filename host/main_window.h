// The host's main window: the view the App's root view lives in.
#pragma once

#include <QList>
#include <QQuickView>
#include <QRect>
#include <QSettings>
#include <QSize>

#include <optional>

namespace korvanta_host {

inline constexpr QSize firstStartSize(1280, 800);
inline constexpr QSize minimumWindowSize(480, 600);
// The settings group the window's frame is saved under.
inline constexpr char frameAutosaveName[] = "KORVANTAMain";

// Where the window opens: the saved frame (at least the minimum size) when it still
// shows on one of the screens, else that size centred on `screenArea`; on first start
// 1280x800 centred, made smaller to fit a smaller `screenArea` (down to the minimum).
QRect initialFrame(const std::optional<QRect>& saved, const QRect& screenArea, const QList<QRect>& allScreenAreas);

std::optional<QRect> savedFrame(const QSettings& settings);

// Titles the window "KORVANTA", gives it the page background (#0A0F0C) and a minimum
// of 480x600, opens it where initialFrame() says, and from then on saves its frame to
// `settings` whenever it changes (not while full screen, maximised or minimised).
// `settings` must outlive the window.
void setUpMainWindow(QQuickView& window, QSettings& settings);

}  // namespace korvanta_host
