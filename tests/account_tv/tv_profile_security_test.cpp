// The TV profile and security pages: the name fallback, the signed-out page, and each
// security tile opening its own explanation.
#include "tv_account_fixture.h"

namespace tv_profile_security_test {

using namespace kx;
using kxtest::TvAccountViewTest;

// Loads the profile page with a nameless session, then with no session, and finally the security
// page. The first two check which text and which control the user starts on. On the security page
// each tile is focused and opened with Enter, its explanation is identified by title, and closing
// it must return focus to the same tile. Each page has its own device scope, and the inner blocks
// end the earlier ones before the next starts.
TEST_F(TvAccountViewTest, ProfileWithoutANameAndTheSecurityTilesExplainThemselves) {
    {
        kxtest::DeviceScope tv{DeviceKind::tv, false, overrides(someone())};
        kxtest::QmlViewFixture page{kxtest::tvAccountSize};
        ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvProfileView.qml"))) << page.errors().toStdString();
        QQuickItem* name = shown(page, "tv-profile-name");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->property("text").toString(), "Tài khoản KORVANTA");
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-profile-edit"; }));
        page.settle();
        page.grab(QStringLiteral("tv_profile.png"));
    }
    {
        kxtest::DeviceScope tv{DeviceKind::tv, false, overrides(std::nullopt)};
        kxtest::QmlViewFixture page{kxtest::tvAccountSize};
        ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvProfileView.qml"))) << page.errors().toStdString();
        ASSERT_TRUE(shown(page, "tv-profile-signed-out"));
        // Signed out, focus starts on the back button instead of the edit control.
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-account-back"; }));
    }

    kxtest::DeviceScope tv{DeviceKind::tv, false, overrides(someone())};
    kxtest::QmlViewFixture page{kxtest::tvAccountSize};
    ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvSecurityView.qml"))) << page.errors().toStdString();
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-security-password"; }));
    struct Tile {
        const char* key;
        const char* title;
    };
    bool first = true;
    for (const Tile& tile : {Tile{"tv-security-password", "Đổi mật khẩu"}, Tile{"tv-security-question", "Câu hỏi bí mật"},
                             Tile{"tv-security-delete", "Xóa tài khoản"}}) {
        // Focus is set directly, so the check does not depend on how the arrows move between
        // tiles.
        kxtest::visibleInWindow(page.view(), tile.key)->forceActiveFocus();
        press(page, Qt::Key_Return);
        QQuickItem* title = shown(page, "tv-info-title");
        ASSERT_TRUE(title) << tile.key;
        EXPECT_EQ(title->property("text").toString(), tile.title);
        ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-info-close"; })) << tile.key;
        // One picture is enough, so only the first tile's explanation is grabbed.
        if (first) {
            page.settle();
            page.grab(QStringLiteral("tv_security_info.png"));
            first = false;
        }
        // Focus is on the close button by now, so Enter closes the explanation.
        press(page, Qt::Key_Return);
        // Focus is read only after the explanation has gone.
        ASSERT_TRUE(kxtest::runUntil([&] { return !kxtest::visibleInWindow(page.view(), "tv-info-title"); }));
        EXPECT_EQ(focusedName(page), tile.key) << "focus comes back to the tile";
    }
}

}  // namespace tv_profile_security_test
