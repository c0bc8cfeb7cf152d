// Where the desktop player's controls go in a window of a given width, so that none lies
// on another in a narrow one.
//
// The controls row is one line: the left group (play, the two seek buttons, the volume)
// and, aligned right, the group of settings and buttons; what does not fit moves to the
// row's overflow menu, the least needed first, and the menu's button then takes a place
// of its own.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kx {

struct WinBarControl {
    QString key;  // "play", "seek-back", "seek-forward", "volume", "quality", ...
    double width = 0;
    bool leftGroup = false;
};

struct WinBarFit {
    QStringList inBar;   // in bar order
    QStringList inMenu;  // in bar order; empty when everything fits
};

inline constexpr double winBarSpacing = 10;
inline constexpr double winBarGroupGap = 16;

// The keys in the order they give up their place; play/pause never does.
const QStringList& winBarLeaveOrder();

// The width the controls take on one line, with the menu button when `withMenu`.
double winBarLineWidth(const QList<WinBarControl>& controls, bool withMenu, double menuButtonWidth);

// `controls` in bar order. A row width of 0 or less (not laid out yet) keeps all in the bar.
WinBarFit fitWinPlayerBar(const QList<WinBarControl>& controls, double rowWidth, double menuButtonWidth);

// The resume notice's distance from the top: 84 beside the cultivation bar with the
// controls up, 16 with them hidden (the bar has left); when the window has no room for
// the two side by side (24 from each edge, 12 apart), the notice goes 12 below the bar.
double winResumeNoticeTop(bool controlsShown, bool badgeShown, double width, double noticeWidth, double badgeWidth,
                          double badgeHeight);

}  // namespace kx
