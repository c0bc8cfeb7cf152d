// Back in a TV page that has no sidebar entry: a page the account hub opened goes back
// to the hub (the row that opened it takes the focus again there); any other page hands
// the focus to the sidebar as before.
#include "platform/router/router.h"
#include "ui/nav/tv_shell_state.h"

#include <gtest/gtest.h>

namespace {

using kx::Route;
using kx::RoutePage;
using kx::RouteState;

TEST(TvBackToOpener, OnlyAPageWithoutEntryAboveTheHubReturnsToIt) {
    struct Case {
        int selectedIndex;
        QStringList stack;
        bool returns;
    };
    const Case cases[] = {
        {-1, {"/tai-khoan", "/lich-su-xem"}, true},
        {-1, {"/", "/tai-khoan", "/thong-bao"}, true},
        {-1, {"/lich-su-xem"}, false},                    // opened directly: nothing beneath
        {-1, {"/", "/phim/abc"}, false},                  // opened from another page than the hub
        {-1, {"/tai-khoan", "/thong-bao", "/ho-so"}, false},
        {8, {"/tai-khoan", "/mua-vip"}, false},          // a page with its own entry
        {-1, {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::tvBackReturnsToOpener(c.selectedIndex, c.stack), c.returns) << c.stack.join(" ").toStdString();
}

TEST(TvBackToOpener, BackInAHubPagePopsItAndElsewhereLeavesTheStack) {
    auto page = [](const QString& name) {
        return [name](const RouteState&) { return RoutePage{QUrl("test:page"), {{"name", name}}}; };
    };
    std::vector<Route> children;
    for (const char* path : {"/", "/tai-khoan", "/lich-su-xem", "/thong-bao"})
        children.push_back(Route::page(path, page(path)));
    kx::RouterConfig config;
    config.routes.push_back(Route::shell(RoutePage{QUrl("test:shell"), {}}, std::move(children)));
    kx::Router router(std::move(config));
    kx::TvShellState shell;
    shell.setRouter(&router);
    shell.setSelectedIndex(-1);

    router.go("/tai-khoan");
    router.push("/lich-su-xem");
    EXPECT_EQ(kx::tvShellStackPaths(router), (QStringList{"/tai-khoan", "/lich-su-xem"}));
    EXPECT_FALSE(shell.contentKey(Qt::Key_Escape, false, false)) << "a release does nothing";
    EXPECT_FALSE(shell.contentKey(Qt::Key_Escape, true, true)) << "nor does a repeat";
    EXPECT_EQ(router.location(), "/lich-su-xem");
    EXPECT_TRUE(shell.contentKey(Qt::Key_Escape, true, false));
    EXPECT_EQ(router.location(), "/tai-khoan");

    // Opened directly, the page stays: the focus would go to the sidebar (none here).
    router.go("/thong-bao");
    EXPECT_FALSE(shell.contentKey(Qt::Key_Escape, true, false));
    EXPECT_EQ(router.location(), "/thong-bao");
}

}  // namespace
