// The embed web view's decisions: only an allowed address is written into the page, the
// page it writes itself passes once, and only failures of the page as a whole reach the
// owner, once.
#include "device_scope.h"
#include "features/free_hd/free_hd_embed_page.h"
#include "features/free_hd/free_hd_embed_settings.h"

#include <gtest/gtest.h>

namespace {

class FreeHdEmbedPageTest : public ::testing::Test {
protected:
    kxtest::DeviceScope scope{kx::DeviceKind::phone, false,
                              {kx::freeHdEmbedSettingsProvider.overrideWithValue(
                                  kx::FreeHdEmbedSettings{{"embed.test"}, "https://velmira.test/"})}};
};

TEST_F(FreeHdEmbedPageTest, OnlyAnAllowedAddressIsFramedAndItsOwnPagePassesOnce) {
    kx::FreeHdEmbedPage page;
    page.setUrl("https://ben-thu-ba.test/nhung/1");
    EXPECT_FALSE(page.allowed());
    EXPECT_TRUE(page.html().isEmpty());

    page.setUrl("https://embed.test/nhung/1");
    EXPECT_TRUE(page.allowed());
    EXPECT_TRUE(page.html().contains("src=\"https://embed.test/nhung/1\""));
    EXPECT_EQ(page.baseUrl(), "https://velmira.test/");

    const QString own = "data:text/html;charset=UTF-8,%3C!doctype%20html%3E";
    EXPECT_FALSE(page.allowsNavigation(own, true));
    page.armOwnPage();
    EXPECT_TRUE(page.allowsNavigation(own, true));
    EXPECT_FALSE(page.allowsNavigation(own, true));
    EXPECT_TRUE(page.allowsNavigation("https://embed.test/nhung/1", false));
    EXPECT_FALSE(page.allowsNavigation("https://ben-thu-ba.test/", false));
}

TEST_F(FreeHdEmbedPageTest, OnlyThePageFailingAsAWholeIsReportedAndOnce) {
    using Page = kx::FreeHdEmbedPage;
    struct Case {
        const char* name;
        std::function<void(Page&)> happen;
        int reported;
    };
    const Case cases[] = {
        // A good load ends in success even when it carries an error text of a frame.
        {"started, stopped, succeeded",
         [](Page& p) {
             p.loadingChanged(Page::loadStarted);
             p.loadingChanged(Page::loadStopped);
             p.loadingChanged(Page::loadSucceeded);
         },
         0},
        {"load failed", [](Page& p) { p.loadingChanged(Page::loadFailed); }, 1},
        {"render process gone", [](Page& p) { p.renderProcessGone(); }, 1},
        {"certificate refused", [](Page& p) { p.certificateRefused(); }, 1},
        {"every failure at once",
         [](Page& p) {
             p.certificateRefused();
             p.loadingChanged(Page::loadFailed);
             p.renderProcessGone();
         },
         1},
    };
    for (const Case& c : cases) {
        Page page;
        int reported = 0;
        QObject::connect(&page, &Page::mainFrameError, [&] { ++reported; });
        c.happen(page);
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

}  // namespace
