// The home page's view rules shared by the phone and desktop layouts: the continue row's
// columns on desktop, the donation card's texts, the browsing shortcuts, the error
// state's texts and the desktop hero's watch button.
#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace kx {

struct DonateProgress;
struct HomeHeroInfo;

// F5, Ctrl+R and Cmd+R (Meta+R here); Shift and the keypad flag do not matter.
bool homeIsReloadKey(int key, int modifiers);

// The desktop continue row in `width`: floor((width + 16) / 236) columns kept in 1..8,
// 16 apart, sharing the width.
struct HomeContinueColumns {
    int count = 1;
    double cardWidth = 0;

    static HomeContinueColumns forWidth(double width);
    bool operator==(const HomeContinueColumns&) const = default;
};

// The line under the card's title (its amounts and fill are the donation page's).
QString homeDonateLine(const DonateProgress& progress);

struct HomeShortcut {
    QString label;
    QString path;
    QString icon;  // a name of the kit's icon set
    bool operator==(const HomeShortcut&) const = default;
};
// "Thể loại", "Lịch chiếu", "Xếp hạng", and "Tụ Bảo Các" while the shop is on.
QList<HomeShortcut> homeShortcuts(bool shopEnabled);

// The error state of a failed home load.
struct HomeErrorTexts {
    QString title;
    QString message;  // may be empty
    bool network = false;  // the wifi-off icon
    bool operator==(const HomeErrorTexts&) const = default;
};
HomeErrorTexts homeErrorTexts(const std::exception_ptr& error);

// "Xem tập 12" when the episode number is known, else "Xem ngay".
QString homeHeroWatchLabel(const HomeHeroInfo& info);
// The watch page of the latest episode when the detail has one, else the title page.
QString homeHeroWatchPath(const HomeHeroInfo& info);
// The description when not empty, else the language line.
QString homeHeroDescriptionLine(const HomeHeroInfo& info);

}  // namespace kx
