// What the application shell shows for a location: whether the phone bottom bar and the
// announcement banner appear, which navigation entry is current, the inset the shared
// player keeps clear, the three destination lists trimmed by the switches, and where
// choosing an entry or searching leads.
#pragma once

#include "core/layout/form_factor.h"
#include "ui/nav/nav_destination.h"

#include <QString>

namespace kx {

// The phone bottom bar's height, without its own safe-area part.
inline constexpr double bottomBarHeight = 76;

struct ShellSwitches {
    bool shop = false;    // the configuration's switch; off while none is loaded
    bool freeHd = true;   // the free-HD section's switch

    friend bool operator==(const ShellSwitches&, const ShellSwitches&) = default;
};

struct ShellFrame {
    QString path;         // the location without query and fragment
    bool tabPage = false; // not phone, or one of the four phone tab pages
    bool showBottomBar = false;
    double bottomInset = 0;
    QString currentId;
    KxNavList phone;
    KxNavList desktop;
    KxNavList tv;

    bool bannerEnabled() const { return tabPage; }
};

// The path part of a location: query and fragment dropped.
QString pathOf(const QString& location);

// Whether the path is a title page or one of its parts (gallery, comments).
bool isTitlePageOrPart(const QString& path);

// `openedFromId`: the entry current before this location; on desktop and TV a title page
// keeps it (without one, Home).
ShellFrame shellFrameFor(const QString& location, AppLayout layout, const ShellSwitches& switches,
                         double safeAreaBottom = 0, const QString& openedFromId = {});

// What choosing a navigation entry does.
struct ShellSelection {
    enum class Action {
        none,         // an unknown id, or the entry's page is already shown
        refreshHome,  // Home chosen while the home page shows
        go,           // go to `location`, replacing the current one
    };
    Action action = Action::none;
    QString location;

    friend bool operator==(const ShellSelection&, const ShellSelection&) = default;
};

// Only the path is compared: choosing Search while a search with a query shows does
// nothing, and the query stays.
ShellSelection shellSelectionFor(const QString& id, const QString& currentPath);

// The search page with the text as typed (neither trimmed nor checked): an empty text
// opens it with an empty "q".
QString searchLocation(const QString& text);

}  // namespace kx
