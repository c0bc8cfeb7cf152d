// The app's menus in the window's menu bar, as a plain model: menus of groups (drawn
// between separators) of items, each item either the app's own (label, shortcut, what it
// does) or one the platform provides, named by its type. Platform items the platform does
// not offer are left out, then empty groups, then empty menus.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <variant>
#include <vector>

namespace kx {

// A page the menus go to, with its shortcut (Command, shown as Ctrl here).
struct MacNavItem {
    QString label;
    QString path;
    QKeySequence shortcut;
};

// "Đi tới": the main pages, Command + 1 to 9.
extern const std::array<MacNavItem, 9> macNavItems;
// Then the shop and the stories, without shortcuts.
extern const std::array<MacNavItem, 2> macMoreNavItems;
extern const MacNavItem macSearchNavItem;
extern const MacNavItem macAccountNavItem;
extern const MacNavItem macSettingsNavItem;

// Items only the platform can provide; each one is shown only when offered.
enum class PlatformMenuItemType {
    about,
    services,
    hide,
    hideOthers,
    showAll,
    quit,
    toggleFullScreen,
    minimize,
    zoom,
    bringAllToFront,
};

inline size_t qHash(PlatformMenuItemType type, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(type), seed);
}

// One of the app's own items.
struct MacMenuItem {
    QString label;
    QKeySequence shortcut;  // empty: none
    std::function<void()> onSelected;
};

// An item the platform fills in (label, shortcut and action are its own).
struct MacPlatformMenuItem {
    PlatformMenuItemType type;
};

using MacMenuEntry = std::variant<MacMenuItem, MacPlatformMenuItem>;
using MacMenuGroup = std::vector<MacMenuEntry>;

struct MacMenu {
    QString label;
    std::vector<MacMenuGroup> groups;
};

using MacNavigate = std::function<void(const QString& path)>;

// The menus in order. Navigation items call `navigate` with their path; "Quay lại"
// calls `back`. `offered` are the platform item types the platform provides.
std::vector<MacMenu> buildMacMenus(const std::function<void()>& back, const MacNavigate& navigate,
                                   const QSet<PlatformMenuItemType>& offered);

}  // namespace kx
