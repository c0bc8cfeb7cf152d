// The phone shell inside the router's view: the bottom bar on the four tab pages and on
// title pages only, the banner host enabled on the tab pages, the current entry in gold,
// and the bar's items leading to their pages.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"

#include <QColor>
#include <QImage>

namespace {

using shelltest::RoutedShell;

// Full alpha is part of both values because they are compared with QColor::rgba(), so a label in
// the right shade but partly transparent would not match.
constexpr QRgb gold = 0xFFE9C04F;
constexpr QRgb muted = 0xFFA4AEA7;

// The bar item is found by its object name and the label among all its descendants, at whatever
// depth. A missing item or label gives an invalid colour, which matches neither gold nor muted, so
// the comparison fails instead of the test crashing.
QColor labelColor(RoutedShell& shell, const QString& id) {
    QQuickItem* item = shell.find("kx-bottom-nav-item-" + id);
    if (!item)
        return {};
    for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
        if (child->objectName() == "kx-bottom-nav-label")
            return child->property("color").value<QColor>();
    }
    return {};
}

// The ids are joined in bar order, so one string comparison checks both that the expected entry is
// selected and that no other is: "home,search" would not pass for "home".
QString selectedItems(RoutedShell& shell) {
    QStringList ids;
    for (const char* id : {"home", "search", "downloads", "account"}) {
        if (kxtest::attached(shell.find(QString("kx-bottom-nav-item-") + id), "Accessible.selected").toBool())
            ids << id;
    }
    return ids.join(',');
}

TEST(PhoneShellView, BottomBarAndBannerPerLocation) {
    // This build's desktop window below 720 wide gets the phone layout.
    RoutedShell shell(kx::DeviceKind::desktop, QSize(390, 844));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_NE(shell.find("kx-phone-shell"), nullptr);

    struct Case {
        const char* location;
        bool bar;
        bool banner;
        const char* selected;
    };
    // The cases run one after another in the same shell, so the bar has to disappear for
    // "/the-loai" and come back for "/da-tai". The home page must stay last, because the checks
    // after the loop read the bar as that case leaves it.
    const Case cases[] = {
        {"/tim-kiem?q=kiem%20hiep", true, true, "search"},
        {"/phim/abc/", true, false, "home"},
        {"/the-loai", false, false, ""},
        {"/da-tai", true, true, "downloads"},
        {"/ho-so", false, false, ""},
        {"/", true, true, "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        shell.go(c.location);
        QQuickItem* bar = shell.find("kx-bottom-nav");
        EXPECT_EQ(bar != nullptr, c.bar);
        EXPECT_EQ(shell.find("announcement-host")->property("bannerEnabled").toBool(), c.banner);
        QQuickItem* body = shell.find("kx-phone-body");
        ASSERT_NE(body, nullptr);
        if (c.bar) {
            // Bar and body share the window without overlap: the bar takes the lowest 76 of 844
            // and the body the 768 above it.
            EXPECT_EQ(bar->height(), 76);
            EXPECT_EQ(bar->mapToScene(QPointF(0, bar->height())).y(), 844);
            EXPECT_EQ(body->height(), 844 - 76);
            EXPECT_EQ(selectedItems(shell), c.selected);
            EXPECT_EQ(labelColor(shell, c.selected).rgba(), gold);
        } else {
            EXPECT_EQ(body->height(), 844) << "the page reaches the bottom edge";
        }
        // The page is in the shell's body, whatever the shell.
        QQuickItem* navigator = shell.find("shell-navigator");
        ASSERT_NE(navigator, nullptr);
        EXPECT_TRUE(body->isAncestorOf(navigator));
    }
    // Home is the selected entry after the last case, so account shows the colour of an unselected
    // one.
    EXPECT_EQ(labelColor(shell, "account").rgba(), muted);

    const QQuickItem* bar = shell.find("kx-bottom-nav");
    EXPECT_EQ(kxtest::attached(const_cast<QQuickItem*>(bar), "Accessible.name").toString(), "Điều hướng chính");
    // Four items of equal width, in list order.
    const QQuickItem* first = shell.find("kx-bottom-nav-item-home");
    const QQuickItem* last = shell.find("kx-bottom-nav-item-account");
    // 390 / 4 = 97.5, and the fourth item starts after three of them, at 3 * 97.5 = 292.5. Both
    // are exact as floating point, so plain equality works.
    EXPECT_EQ(first->width(), 97.5);
    EXPECT_EQ(last->x(), 292.5);
    EXPECT_EQ(kxtest::attached(shell.find("kx-bottom-nav-item-downloads"), "Accessible.name").toString(), "Đã tải");
    shell.fixture.grab("shell_phone_home.png");

    shell.go("/phim/dao-hai-tac");
    shell.fixture.grab("shell_phone_title_page.png");
}

TEST(PhoneShellView, TappingAnItemGoesToItsPage) {
    RoutedShell shell(kx::DeviceKind::phone, QSize(390, 844));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    // Kept only to compare the pointer at the end: the same navigator must survive every change of
    // tab.
    QQuickItem* pagesBefore = shell.find("shell-navigator");

    kxtest::clickItem(shell.window(), shell.find("kx-bottom-nav-item-account"));
    shell.settle();
    EXPECT_EQ(shell.location(), "/tai-khoan");
    EXPECT_EQ(selectedItems(shell), "account");

    kxtest::clickItem(shell.window(), shell.find("kx-bottom-nav-item-home"));
    shell.settle();
    EXPECT_EQ(shell.location(), "/");
    // The tap before this one came from the account page, so it only navigated. The next one finds
    // the path already at "/" and is the one that counts.
    EXPECT_EQ(shell.device.homeRefreshes(), 0);
    kxtest::clickItem(shell.window(), shell.find("kx-bottom-nav-item-home"));
    shell.settle();
    EXPECT_EQ(shell.device.homeRefreshes(), 1) << "Home on the home page reloads it";
    EXPECT_EQ(shell.find("shell-navigator"), pagesBefore) << "the same pages all along";
}

TEST(PhoneShellView, ResizingAcrossTheThresholdSwapsTheShellAndKeepsThePages) {
    RoutedShell shell(kx::DeviceKind::desktop, QSize(1280, 800));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    shell.go("/truyen/abc");
    ASSERT_NE(shell.find("kx-desktop-shell"), nullptr);
    QQuickItem* pages = shell.find("shell-navigator");
    // Two pages deep, so a navigator that was rebuilt or reset by the resize would show up as a
    // different depth below.
    ASSERT_EQ(pages->property("depth").toInt(), 2);

    shell.window()->resize(400, 800);
    // Each pass flushes pending deletes before it looks again, so a desktop shell that is merely
    // waiting to be deleted does not keep being found.
    ASSERT_TRUE(kxtest::runUntil([&] {
        RoutedShell::flushDeletes();
        return shell.find("kx-desktop-shell") == nullptr;
    }));
    shell.settle();
    EXPECT_EQ(shell.find("kx-desktop-shell"), nullptr);
    // The same navigator with the same depth now sits under the phone body: it was moved from one
    // shell to the other, not created again.
    EXPECT_EQ(shell.find("shell-navigator"), pages);
    EXPECT_EQ(pages->property("depth").toInt(), 2);
    EXPECT_TRUE(shell.find("kx-phone-body")->isAncestorOf(pages));
    EXPECT_EQ(shell.find("kx-bottom-nav"), nullptr);
    // A story page has no bottom bar, so the page gets the full 800 of the window.
    EXPECT_EQ(pages->height(), 800);
}

// Items found inside one bar item.
QQuickItem* inside(QQuickItem* item, const char* name) {
    // Every bar item has a label with the same object name, so the search has to start from one
    // item; a search of the whole window could not tell them apart.
    for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
        if (child->objectName() == name)
            return child;
    }
    return nullptr;
}

TEST(BottomNavBar, NoSelectionMissingIconAndLongLabel) {
    // Declared before the fixture so that the container is in place when the QML loads and is
    // destroyed only after the view.
    shelltest::ShellDevice device(kx::DeviceKind::phone);
    kxtest::QmlViewFixture fixture(QSize(400, 200));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "BottomBarSample.qml"))) << fixture.errors().toStdString();
    const char* ids[] = {"home", "plain", "long", "account"};

    // Nothing current: every item muted, none marked selected.
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        QQuickItem* item = fixture.find(QString("kx-bottom-nav-item-") + id);
        ASSERT_NE(item, nullptr);
        // 400 / 4 = 100, whatever the length of the label.
        EXPECT_EQ(item->width(), 100) << "equal widths";
        EXPECT_FALSE(kxtest::attached(item, "Accessible.selected").toBool());
        EXPECT_EQ(inside(item, "kx-bottom-nav-label")->property("color").value<QColor>().rgba(), muted);
    }

    // Without an icon: the label alone.
    QQuickItem* plain = fixture.find("kx-bottom-nav-item-plain");
    // The icon item still exists for an entry without an icon and is only hidden, so looking it up
    // does not give null.
    EXPECT_FALSE(inside(plain, "kx-bottom-nav-icon")->isVisible());
    EXPECT_TRUE(inside(plain, "kx-bottom-nav-label")->isVisible());

    // A long label stays on one line, cut with an ellipsis.
    QQuickItem* longLabel = inside(fixture.find("kx-bottom-nav-item-long"), "kx-bottom-nav-label");
    // The three checks belong together: a single line could still run past its item, and only the
    // truncated flag shows that the text was really cut.
    EXPECT_EQ(longLabel->property("lineCount").toInt(), 1);
    EXPECT_TRUE(longLabel->property("truncated").toBool());
    EXPECT_LE(longLabel->width(), 100);

    // Index 2 is "long" in the id list above. The label found earlier is read again, so the
    // selection must recolour the existing item.
    fixture.root()->setProperty("selectedIndex", 2);
    EXPECT_EQ(longLabel->property("color").value<QColor>().rgba(), gold);
    EXPECT_TRUE(kxtest::attached(fixture.find("kx-bottom-nav-item-long"), "Accessible.selected").toBool());
    fixture.grab("shell_bottom_bar_edge_cases.png");
}

}  // namespace
