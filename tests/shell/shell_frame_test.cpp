// The shell's decisions without views: the destination lists and their trimming, the
// bottom bar, banner and current entry per location, and where choosing and searching
// lead.
#include "app/app_shell_state.h"
#include "app/shell_frame.h"
#include "ui/icons/kx_icons.h"
#include "ui/nav/nav_destination.h"

#include <gtest/gtest.h>

namespace {

using kx::AppLayout;
using kx::KxNavList;

QStringList idsOf(const KxNavList& list) {
    QStringList ids;
    for (const auto& d : list)
        ids << d.id;
    return ids;
}

TEST(NavDestinations, ListsInTheirOrderWithLabelsAndIcons) {
    EXPECT_EQ(idsOf(kx::KxNavDestinations::phone()), (QStringList{"home", "search", "downloads", "account"}));
    EXPECT_EQ(idsOf(kx::KxNavDestinations::desktop()),
              (QStringList{"home", "genres", "schedule", "ranking", "treasure", "freeHd", "stories", "notifications",
                           "favorites", "history", "downloads", "account"}));
    EXPECT_EQ(idsOf(kx::KxNavDestinations::tv()),
              (QStringList{"search", "home", "genres", "schedule", "freeHd", "treasure", "stories", "favorites",
                           "account"}));

    const auto& phone = kx::KxNavDestinations::phone();
    EXPECT_EQ(phone[2].label, "Đã tải");
    EXPECT_EQ(phone[2].icon, kx::KxIcons::download());
    EXPECT_EQ(phone[3].icon, kx::KxIcons::user());

    // The desktop list has no icons; its free-HD entry carries the green "Miễn phí" pill.
    for (const auto& d : kx::KxNavDestinations::desktop())
        EXPECT_TRUE(d.icon.isEmpty()) << d.id.toStdString();
    const auto& freeHd = kx::KxNavDestinations::desktop()[5];
    EXPECT_EQ(freeHd.label, "Velmira HD");
    EXPECT_EQ(freeHd.badge, "Miễn phí");
    EXPECT_EQ(freeHd.badgeStyle, kx::KxNavBadgeStyle::free);
    EXPECT_EQ(kx::KxNavDestinations::desktop()[0].badgeStyle, kx::KxNavBadgeStyle::count);

    // On TV the free-HD entry is spoken by its own label; the others by their label.
    const auto& tv = kx::KxNavDestinations::tv();
    EXPECT_EQ(tv[0].label, "Tìm");
    EXPECT_EQ(tv[4].label, "Hoạt hình");
    EXPECT_EQ(tv[4].spokenLabel(), "Velmira HD, miễn phí");
    EXPECT_EQ(tv[5].icon, kx::KxIcons::gem());
    EXPECT_EQ(tv[5].spokenLabel(), "Tụ Bảo Các");
}

TEST(NavDestinations, SwitchesDropEntriesAndKeepTheOrder) {
    struct Case {
        bool shop;
        bool freeHd;
        QStringList desktop;
        QStringList tv;
    };
    const Case cases[] = {
        {false, false,
         {"home", "genres", "schedule", "ranking", "stories", "notifications", "favorites", "history", "downloads",
          "account"},
         {"search", "home", "genres", "schedule", "stories", "favorites", "account"}},
        {true, false,
         {"home", "genres", "schedule", "ranking", "treasure", "stories", "notifications", "favorites", "history",
          "downloads", "account"},
         {"search", "home", "genres", "schedule", "treasure", "stories", "favorites", "account"}},
        {false, true,
         {"home", "genres", "schedule", "ranking", "freeHd", "stories", "notifications", "favorites", "history",
          "downloads", "account"},
         {"search", "home", "genres", "schedule", "freeHd", "stories", "favorites", "account"}},
        {true, true, idsOf(kx::KxNavDestinations::desktop()), idsOf(kx::KxNavDestinations::tv())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shop " << c.shop << ", free HD " << c.freeHd);
        EXPECT_EQ(idsOf(kx::filterDestinations(kx::KxNavDestinations::desktop(), c.shop, c.freeHd)), c.desktop);
        EXPECT_EQ(idsOf(kx::filterDestinations(kx::KxNavDestinations::tv(), c.shop, c.freeHd)), c.tv);
        // The phone list has neither entry.
        EXPECT_EQ(kx::filterDestinations(kx::KxNavDestinations::phone(), c.shop, c.freeHd),
                  kx::KxNavDestinations::phone());
    }
}

TEST(NavDestinations, IndexOfTheFirstEntryWithTheId) {
    const KxNavList& tv = kx::KxNavDestinations::tv();
    EXPECT_EQ(kx::indexOfId(tv, "search"), 0);
    EXPECT_EQ(kx::indexOfId(tv, "account"), 8);
    EXPECT_EQ(kx::indexOfId(tv, "notifications"), -1);
    EXPECT_EQ(kx::indexOfId(tv, "history"), -1);
    EXPECT_EQ(kx::indexOfId(kx::KxNavDestinations::phone(), "genres"), -1);
    EXPECT_EQ(kx::indexOfId({}, "home"), -1);

    KxNavList twice = kx::KxNavDestinations::phone();
    twice.append(twice[0]);
    EXPECT_EQ(kx::indexOfId(twice, "home"), 0);

    // The same through QML's list values.
    kx::QmlNavDestinations qml;
    EXPECT_EQ(qml.indexOfId(qml.desktop(), "history"), 9);
    EXPECT_EQ(qml.indexOfId(qml.phone(), "history"), -1);
    EXPECT_EQ(qml.indexOfId({}, "home"), -1);
}

TEST(ShellFrame, BarBannerAndCurrentEntryPerLocation) {
    struct Case {
        const char* location;
        AppLayout layout;
        bool bottomBar;
        bool banner;
        const char* currentId;
        double inset;
    };
    const Case cases[] = {
        // The four phone tab pages: the bar and the banner; their query does not matter.
        {"/", AppLayout::phone, true, true, "home", 76},
        {"/tim-kiem?q=one%20piece", AppLayout::phone, true, true, "search", 76},
        {"/da-tai", AppLayout::phone, true, true, "downloads", 76},
        {"/tai-khoan#x", AppLayout::phone, true, true, "account", 76},
        // Title pages: the bar, no banner, Home highlighted; a trailing "/" is the same.
        {"/phim/abc", AppLayout::phone, true, false, "home", 76},
        {"/phim/abc/", AppLayout::phone, true, false, "home", 76},
        // The gallery and comments of a title are not title pages.
        {"/phim/abc/anh?i=2", AppLayout::phone, false, false, "home", 0},
        {"/phim/abc/binh-luan", AppLayout::phone, false, false, "home", 0},
        // Other phone pages: neither, and the inset is the safe area only.
        {"/the-loai", AppLayout::phone, false, false, "genres", 0},
        {"/tim-kiem/", AppLayout::phone, false, false, "home", 0},
        {"/ho-so", AppLayout::phone, false, false, "account", 0},
        {"/truyen/abc/3", AppLayout::phone, false, false, "stories", 0},
        // Desktop and TV: the banner everywhere; the bar flag is set but no bar is drawn,
        // so the inset stays the safe area.
        {"/the-loai?the-loai=hanh-dong", AppLayout::desktop, true, true, "genres", 0},
        {"/phim/abc/anh", AppLayout::desktop, true, true, "home", 0},
        {"/hoat-hinh/x/xem?tap=1", AppLayout::tv, true, true, "freeHd", 0},
        {"/lich-su-xem", AppLayout::tv, true, true, "history", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << " on " << kx::toString(c.layout).toStdString());
        const kx::ShellFrame frame = kx::shellFrameFor(c.location, c.layout, {});
        EXPECT_EQ(frame.showBottomBar, c.bottomBar);
        EXPECT_EQ(frame.bannerEnabled(), c.banner);
        EXPECT_EQ(frame.currentId, c.currentId);
        EXPECT_EQ(frame.bottomInset, c.inset);
    }

    EXPECT_EQ(kx::shellFrameFor("/", AppLayout::phone, {}, 34).bottomInset, 110);
    EXPECT_EQ(kx::shellFrameFor("/the-loai", AppLayout::phone, {}, 34).bottomInset, 34);
    EXPECT_EQ(kx::shellFrameFor("/tim-kiem?q=a", AppLayout::desktop, {}).path, "/tim-kiem");
}

// A title page lights the entry it was opened from on desktop and TV; the phone bar and a
// title reached first light Home; the next page that has an entry lights its own.
TEST(ShellFrame, ATitleKeepsTheEntryItWasOpenedFrom) {
    struct Case {
        const char* location;
        AppLayout layout;
        const char* openedFrom;
        const char* currentId;
    };
    const Case cases[] = {
        {"/phim/abc", AppLayout::desktop, "genres", "genres"},
        {"/phim/abc/", AppLayout::desktop, "ranking", "ranking"},
        {"/phim/abc/binh-luan", AppLayout::desktop, "genres", "genres"},
        {"/phim/abc", AppLayout::tv, "search", "search"},
        {"/phim/abc", AppLayout::desktop, "", "home"},
        {"/phim/abc", AppLayout::phone, "search", "home"},
        {"/the-loai", AppLayout::desktop, "ranking", "genres"},
        {"/hoat-hinh/x", AppLayout::desktop, "genres", "freeHd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.location << " from " << c.openedFrom << " on "
                                        << kx::toString(c.layout).toStdString());
        EXPECT_EQ(kx::shellFrameFor(c.location, c.layout, {}, 0, QString::fromLatin1(c.openedFrom)).currentId,
                  c.currentId);
    }

    // The shell's state carries it from page to page.
    kx::AppShellState shell;
    shell.setLayout(int(AppLayout::desktop));
    shell.setLocation(QStringLiteral("/the-loai?the-loai=hanh-dong"));
    EXPECT_EQ(shell.currentId(), "genres");
    shell.setLocation(QStringLiteral("/phim/abc"));
    EXPECT_EQ(shell.currentId(), "genres");
    shell.setLocation(QStringLiteral("/phim/xyz"));
    EXPECT_EQ(shell.currentId(), "genres");
    shell.setLocation(QStringLiteral("/"));
    EXPECT_EQ(shell.currentId(), "home");
}

TEST(ShellFrame, ListsFollowTheSwitches) {
    const kx::ShellFrame off = kx::shellFrameFor("/", AppLayout::desktop, {false, false});
    EXPECT_EQ(kx::indexOfId(off.desktop, "treasure"), -1);
    EXPECT_EQ(kx::indexOfId(off.tv, "freeHd"), -1);
    EXPECT_EQ(kx::indexOfId(off.desktop, "stories"), 4);

    const kx::ShellFrame on = kx::shellFrameFor("/", AppLayout::desktop, {true, true});
    EXPECT_EQ(on.desktop, kx::KxNavDestinations::desktop());
    EXPECT_EQ(on.tv, kx::KxNavDestinations::tv());
}

TEST(ShellSelection, GoesRefreshesOrDoesNothing) {
    using Action = kx::ShellSelection::Action;
    struct Case {
        const char* id;
        const char* path;
        Action action;
        const char* location;
    };
    const Case cases[] = {
        {"home", "/", Action::refreshHome, ""},
        {"account", "/tai-khoan", Action::none, ""},
        // Only the path is compared: a search with a query stays as it is.
        {"search", "/tim-kiem", Action::none, ""},
        // Account is highlighted on the profile page, but the paths differ.
        {"account", "/ho-so", Action::go, "/tai-khoan"},
        {"home", "/phim/abc", Action::go, "/"},
        {"freeHd", "/hoat-hinh/x", Action::go, "/hoat-hinh"},
        {"treasure", "/", Action::go, "/tu-bao-cac"},
        {"nowhere", "/", Action::none, ""},
        {"", "/", Action::none, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " on " << c.path);
        EXPECT_EQ(kx::shellSelectionFor(c.id, c.path), (kx::ShellSelection{c.action, c.location}));
    }
}

TEST(ShellSelection, SearchTextIsEncodedAsTyped) {
    EXPECT_EQ(kx::searchLocation(""), "/tim-kiem?q=");
    EXPECT_EQ(kx::searchLocation("  "), "/tim-kiem?q=++");
    EXPECT_EQ(kx::searchLocation("đảo hải tặc"), "/tim-kiem?q=%C4%91%E1%BA%A3o+h%E1%BA%A3i+t%E1%BA%B7c");
    EXPECT_EQ(kx::searchLocation("a&b=c?#"), "/tim-kiem?q=a%26b%3Dc%3F%23");
}

}  // namespace
