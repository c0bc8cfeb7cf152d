// Taking a pushed page out of the root stack from beneath another page.
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace router_remove_page_test {

TEST(RouterRemovePage, APageBeneathTheTopLeavesAndItsPushHearsIt) {
    kx::RouterConfig config;
    config.routes.push_back(kx::Route::page("/", [](const kx::RouteState&) { return kx::RoutePage{QUrl("test:home"), {}}; }));
    kx::Router router(config);
    auto left = std::make_shared<bool>(false);
    kx::spawn(router.pushPage(kx::RoutePage{QUrl("test:player"), {}}),
              [left](const std::optional<QVariant>&) { *left = true; }, [](std::exception_ptr) {});
    // Read while the player is on top; after the next push back() would give another page's key.
    const QString key = router.rootNavigator()->entries().back().key;
    router.push("/");
    // Three pages: home at the start, the player, and home once more.
    ASSERT_EQ(router.rootNavigator()->depth(), 3);

    EXPECT_TRUE(router.removePage(key));

    // The waiting push is resumed through the event loop, so its flag is awaited rather than read
    // at once.
    EXPECT_TRUE(kxtest::runUntil([&] { return *left; }));
    ASSERT_EQ(router.rootNavigator()->depth(), 2);
    for (const kx::RouteEntry& entry : router.rootNavigator()->entries())
        EXPECT_EQ(entry.page.component, QUrl("test:home"));
    EXPECT_FALSE(router.removePage(key)) << "gone already";
    // A made-up key belongs to no entry and is refused the same way.
    EXPECT_FALSE(router.removePage(router.rootNavigator()->entries().front().key + QStringLiteral("x")));
}

}  // namespace router_remove_page_test
