// The shells' own texts, kept by their state objects: what the bars and sidebars show
// and what screen readers say of them.
#include "ui/nav/bottom_nav_bar_state.h"
#include "ui/nav/desktop_sidebar_state.h"
#include "ui/nav/top_bar_item.h"
#include "ui/nav/tv_shell_state.h"
#include "ui/nav/tv_sidebar_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellTexts, AsTheViewsShowAndSpeakThem) {
    kx::DesktopSidebarState desktopSidebar;
    kx::TvSidebarState tvSidebar;
    kx::TvShellState tvShell;
    kx::BottomNavBarState bottomBar;
    kx::TopBarItem topBar;
    kx::HomeTopBarItem homeBar;
    struct Case {
        QObject* owner;
        const char* property;
        const char* text;
    };
    const Case cases[] = {
        {&desktopSidebar, "menuLabel", "Menu"},
        {&desktopSidebar, "searchHint", "Tìm phim  (Ctrl+K)"},  // two spaces
        {&desktopSidebar, "searchLabel", "Tìm phim"},
        {&tvSidebar, "menuLabel", "Menu TV"},
        {&tvSidebar, "logoLabel", "KORVANTA"},
        {&tvShell, "exitHint", "Bấm Back lần nữa để thoát"},
        {&bottomBar, "label", "Điều hướng chính"},
        {&topBar, "backLabel", "Quay lại"},
        {&homeBar, "searchLabel", "Tìm kiếm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(c.owner->property(c.property).toString(), QString::fromUtf8(c.text));
    }
}

}  // namespace
