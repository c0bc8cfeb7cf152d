/*
 * Turns a location into plain values for the shell and keeps no state between calls. shellFrameFor
 * first cuts the location down to its path, then derives the bar, the inset and the current entry
 * from it, while shellSelectionFor works the other way, from a chosen entry's id to the location
 * to open.
 */
#include "app/shell_frame.h"

#include "platform/router/uri_encoding.h"
#include "ui/nav/routes.h"

#include <algorithm>
#include <array>

namespace kx {

namespace {

bool isPhoneTabPage(const QString& path) {
    static constexpr std::array tabPages{u"/", u"/tim-kiem", u"/da-tai", u"/tai-khoan"};
    return std::any_of(tabPages.begin(), tabPages.end(), [&](QStringView page) { return path == page; });
}

}  // namespace

// Whichever mark comes first ends the path: "/tim-kiem?q=a#b" gives "/tim-kiem".
QString pathOf(const QString& location) {
    for (qsizetype i = 0; i < location.size(); ++i) {
        if (location[i] == u'?' || location[i] == u'#')
            return location.left(i);
    }
    return location;
}

// The closing slash is part of the prefix, so "/phim/x" and "/phim/x/y" match but "/phim" alone
// does not.
bool isTitlePageOrPart(const QString& path) {
    return path.startsWith(QStringLiteral("/phim/"));
}

ShellFrame shellFrameFor(const QString& location, AppLayout layout, const ShellSwitches& switches,
                         double safeAreaBottom, const QString& openedFromId) {
    ShellFrame frame;
    frame.path = pathOf(location);
    frame.tabPage = layout != AppLayout::phone || isPhoneTabPage(frame.path);
    frame.showBottomBar = frame.tabPage || Routes::isMovieDetail(frame.path);
    // showBottomBar is true off the phone as well, because tabPage is, so the layout is tested
    // again before the bar's height is added: a safe area of 34 gives 110 on a phone tab page but
    // 34 on desktop.
    frame.bottomInset = safeAreaBottom;
    if (layout == AppLayout::phone && frame.showBottomBar)
        frame.bottomInset += bottomBarHeight;
    frame.currentId = Routes::navIdFor(frame.path);
    // A title belongs to no entry of the sidebar: the one it was opened from stays lit
    // (a title opened from "Thể loại" is still under "Thể loại"). The phone bar has no
    // such entries, and its title pages sit under Home.
    if (layout != AppLayout::phone && !openedFromId.isEmpty() && isTitlePageOrPart(frame.path))
        frame.currentId = openedFromId;
    frame.phone = filterDestinations(KxNavDestinations::phone(), switches.shop, switches.freeHd);
    frame.desktop = filterDestinations(KxNavDestinations::desktop(), switches.shop, switches.freeHd);
    frame.tv = filterDestinations(KxNavDestinations::tv(), switches.shop, switches.freeHd);
    return frame;
}

// currentPath must already be cut by pathOf: with a query left on it, the comparison fails and
// choosing Search would navigate and drop that query.
ShellSelection shellSelectionFor(const QString& id, const QString& currentPath) {
    const auto& paths = Routes::navPaths();
    const auto it = std::find_if(paths.begin(), paths.end(), [&](const auto& entry) { return entry.first == id; });
    if (it == paths.end())
        return {};
    if (it->second == currentPath) {
        if (currentPath == u"/")
            return {ShellSelection::Action::refreshHome, {}};
        return {};
    }
    return {ShellSelection::Action::go, it->second};
}

QString searchLocation(const QString& text) {
    return QStringLiteral("/tim-kiem?q=") + encodeQueryComponent(text);
}

}  // namespace kx
