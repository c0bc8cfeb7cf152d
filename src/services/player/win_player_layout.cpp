/*
 * Decides by arithmetic alone what fits in the bar and how low the resume notice sits.
 * fitWinPlayerBar measures the line with winBarLineWidth and takes controls out in the leave order
 * until it fits.
 */
#include "services/player/win_player_layout.h"

#include <algorithm>

namespace kx {

const QStringList& winBarLeaveOrder() {
    static const QStringList order{
        QStringLiteral("quality"),      QStringLiteral("audio"),        QStringLiteral("speed"),
        QStringLiteral("subtitle-menu"), QStringLiteral("subtitles"),   QStringLiteral("volume"),
        QStringLiteral("episodes"),     QStringLiteral("seek-forward"), QStringLiteral("seek-back"),
        QStringLiteral("next"),         QStringLiteral("fullscreen"),
    };
    return order;
}

double winBarLineWidth(const QList<WinBarControl>& controls, bool withMenu, double menuButtonWidth) {
    double total = 0;
    int left = 0;
    int right = 0;
    for (const WinBarControl& control : controls) {
        total += control.width;
        ++(control.leftGroup ? left : right);
    }
    if (withMenu) {
        total += menuButtonWidth;
        ++right;
    }
    // Spacing lies inside each group and the wider gap between them. Left widths 40 and 40, right
    // 50 and a menu button of 30 make 160, plus 10, 10 and 16: 196.
    if (left > 1)
        total += winBarSpacing * (left - 1);
    if (right > 1)
        total += winBarSpacing * (right - 1);
    if (left > 0 && right > 0)
        total += winBarGroupGap;
    return total;
}

WinBarFit fitWinPlayerBar(const QList<WinBarControl>& controls, double rowWidth, double menuButtonWidth) {
    QList<WinBarControl> inBar = controls;
    QStringList leaving;
    if (rowWidth > 0) {
        for (const QString& key : winBarLeaveOrder()) {
            // The menu button counts only once a control has left, so the line is measured again
            // before each removal. If the order runs out, what remains stays in the bar even when
            // it is too wide.
            if (winBarLineWidth(inBar, !leaving.isEmpty(), menuButtonWidth) <= rowWidth)
                break;
            const auto found = std::find_if(inBar.begin(), inBar.end(),
                                            [&key](const WinBarControl& control) { return control.key == key; });
            if (found == inBar.end())
                continue;
            inBar.erase(found);
            leaving.append(key);
        }
    }
    WinBarFit fit;
    // Both lists are filled from the given controls, not from the order of leaving, so a seek
    // button that left after "quality" still comes before it in the menu.
    for (const WinBarControl& control : controls)
        (leaving.contains(control.key) ? fit.inMenu : fit.inBar).append(control.key);
    return fit;
}

double winResumeNoticeTop(bool controlsShown, bool badgeShown, double width, double noticeWidth, double badgeWidth,
                          double badgeHeight) {
    constexpr double edge = 24;
    constexpr double gap = 12;
    constexpr double badgeTop = 68;
    if (!controlsShown)
        return 16;
    // A notice of 300 and a badge of 200 need 24 + 300 + 12 + 200 + 24 = 560. At 560 they still
    // stand side by side; at 559 a badge 40 high puts the notice at 68 + 40 + 12 = 120.
    if (!badgeShown || width <= 0 || edge + noticeWidth + gap + badgeWidth + edge <= width)
        return 84;
    return badgeTop + badgeHeight + gap;
}

}  // namespace kx
