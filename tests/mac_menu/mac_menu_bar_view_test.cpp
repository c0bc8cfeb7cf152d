// The menu bar as a person opens it: each of the five menus drops down with all of its
// items and their labels, and choosing one runs it.
#include "../shell/shell_fixture.h"
#include "core/first_page_shown.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

namespace {

// The labels of the menu items shown in the window, top to bottom.
QStringList shownMenuItems(QQuickWindow& window) {
    QList<QQuickItem*> items;
    // The search goes down from the root because opacity() is an item's own value, not the product
    // of its parents'. Skipping a hidden or fully transparent item skips its whole subtree, so the
    // items of a faded-out menu are not counted.
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        pending += item->childItems();
        // The type is matched by its class name, since Qt keeps this class private. Separators are
        // of another class and so never appear in the result; items without a size yet are left
        // out.
        if (item->inherits("QQuickMenuItem") && item->width() > 0 && item->height() > 0)
            items << item;
    }
    // The walk's order says nothing about the place on screen. Scene coordinates make items under
    // different parents comparable.
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
    });
    QStringList labels;
    for (QQuickItem* item : items)
        labels << item->property("text").toString();
    return labels;
}

// Visible titles from left to right. x() is relative to the parent, which is enough for titles
// laid out in one row. The view owns the items, and the callers look them up again when needed.
QList<QQuickItem*> barItems(QQuickWindow& window) {
    QList<QQuickItem*> found;
    for (QQuickItem* item : window.contentItem()->findChildren<QQuickItem*>()) {
        if (item->inherits("QQuickMenuBarItem") && item->isVisible())
            found << item;
    }
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
    return found;
}

// The caller must keep the container's owner alive throughout. A failed ASSERT leaves only this
// helper, not the test that called it.
void everyMenuOpensWithItsItems(kx::ProviderContainer& container, const char* sample) {
    container.read(kx::firstPageShownProvider)->complete();
    kx::applyAppFont();
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, sample))) << fixture.errors().toStdString();
    fixture.view().show();
    fixture.settle();
    // The titles are indexed from 0 to 4 below, so all five have to be there first.
    ASSERT_TRUE(kxtest::runUntil([&] { return barItems(fixture.view()).size() == 5; }));

    // The visible labels in order, without separators. "Đi tới" has 14 (11 + 2 + 1 from its three
    // groups), the number later waits use to tell that it is open.
    const std::pair<QString, QStringList> menus[] = {
        {"KORVANTA", {"Cài đặt…", "Thoát KORVANTA"}},
        {"Đi tới",
         {"Trang chủ", "Thể loại", "Lịch chiếu", "Bảng xếp hạng", "Velmira HD", "Yêu thích", "Lịch sử xem", "Đã tải",
          "Thông báo", "Tụ Bảo Các", "Đọc truyện", "Tìm kiếm", "Tài khoản", "Quay lại"}},
        {"Xem", {"Toàn màn hình", "Đo tốc độ mạng"}},
        {"Cửa sổ", {"Thu nhỏ", "Phóng to"}},
        {"Trợ giúp", {"Kiểm tra cập nhật…"}},
    };
    for (int i = 0; i < 5; ++i) {
        const auto& [title, labels] = menus[i];
        SCOPED_TRACE(title.toStdString());
        QQuickItem* barItem = barItems(fixture.view())[i];
        EXPECT_EQ(barItem->property("text").toString(), title);
        kxtest::clickItem(&fixture.view(), barItem);
        // The wait ends with the first visible item; settling afterwards lets the menu finish
        // opening before the whole list is compared.
        ASSERT_TRUE(kxtest::runUntil([&] { return !shownMenuItems(fixture.view()).isEmpty(); })) << "opens empty";
        fixture.settle();
        EXPECT_EQ(shownMenuItems(fixture.view()), labels);
        // chopped(4) removes ".qml", so the first picture of MenuBarSample.qml is
        // mac_menu_MenuBarSample_0.png.
        fixture.grab(QStringLiteral("mac_menu_%1_%2.png").arg(QString::fromLatin1(sample).chopped(4)).arg(i));
        QTest::keyClick(&fixture.view(), Qt::Key_Escape);
        // The menu must be gone before the next title is clicked, or its items would be mixed into
        // the next list.
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).isEmpty(); }));
        fixture.settle();
    }

    // Escape with the pointer resting on the title, then a click on it: the menu opens
    // again, and the click after that closes it.
    QQuickItem* first = barItems(fixture.view())[0];
    first->setProperty("hoverEnabled", true);  // as on a desktop: the offscreen platform has no hover effects
    const QPoint title = kxtest::centreOf(first);
    // The second round is the one that matters: it clicks a title whose menu has just been closed
    // by Escape, with the pointer still on it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseMove(&fixture.view(), title);
        kxtest::clickItem(&fixture.view(), first);
        ASSERT_TRUE(kxtest::runUntil([&] { return !shownMenuItems(fixture.view()).isEmpty(); }));
        fixture.settle();
        // Without a real hover the round would not reproduce a resting pointer, so the test stops
        // here if there is none.
        ASSERT_TRUE(first->property("hovered").toBool());
        QTest::keyClick(&fixture.view(), Qt::Key_Escape);
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).isEmpty(); }));
        fixture.settle();
    }
    // This click follows the second Escape and must open the menu; the next one lands on an open
    // title and must close it.
    kxtest::clickItem(&fixture.view(), first);
    ASSERT_TRUE(kxtest::runUntil([&] { return !shownMenuItems(fixture.view()).isEmpty(); })) << "the click was spent";
    fixture.settle();
    kxtest::clickItem(&fixture.view(), first);
    ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).isEmpty(); })) << "a click on the open title";
    fixture.settle();

    // Choosing an item runs it: "Đi tới" then "Lịch chiếu".
    kxtest::clickItem(&fixture.view(), barItems(fixture.view())[1]);
    // Waiting for all 14 makes sure that the item looked for below is already visible.
    ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).size() == 14; }));
    fixture.settle();
    QQuickItem* schedule = nullptr;
    for (QQuickItem* item : fixture.view().contentItem()->findChildren<QQuickItem*>()) {
        // The visibility check keeps out an item of the same label in a menu that is not open.
        if (item->inherits("QQuickMenuItem") && item->isVisible() && item->property("text").toString() == "Lịch chiếu")
            schedule = item;
    }
    ASSERT_NE(schedule, nullptr);
    kxtest::clickItem(&fixture.view(), schedule);
    // The sample's root item gathers the requested paths in "navigated"; exactly one is expected,
    // so choosing must not fire twice.
    ASSERT_TRUE(kxtest::runUntil([&] { return !fixture.root()->property("navigated").toList().isEmpty(); }));
    EXPECT_EQ(fixture.root()->property("navigated").toStringList(), QStringList{"/lich-chieu"});
}

// A finger's tap at the centre of `item`.
void tap(QQuickWindow& window, QQuickItem* item) {
    // Static, so that one touch device serves every tap in the process instead of a new one being
    // registered each time.
    static QPointingDevice* finger = QTest::createTouchDevice();
    const QPoint at = kxtest::centreOf(item);
    // Each touch sequence is a temporary that sends its events when the statement ends, so the
    // press arrives before the release.
    QTest::touchEvent(&window, finger).press(0, at, &window);
    QTest::touchEvent(&window, finger).release(0, at, &window);
}

// Once its menu has closed, however it closed, a title is drawn as the others again.
TEST(MacMenuBarView, TheTitleLetsGoOfItsHighlightWhenItsMenuCloses) {
    const struct {
        kx::DeviceKind kind;
        QSize size;
        const char* how;
    } cases[] = {
        {kx::DeviceKind::phone, QSize(390, 844), "tap"},
        {kx::DeviceKind::phone, QSize(390, 844), "choose"},
        {kx::DeviceKind::phone, QSize(390, 844), "escape"},
        {kx::DeviceKind::phone, QSize(390, 844), "outside"},
        {kx::DeviceKind::desktop, QSize(1280, 800), "choose"},
        {kx::DeviceKind::desktop, QSize(1280, 800), "escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.kind == kx::DeviceKind::phone ? " on the phone" : " on the desktop"));
        // Declared before the fixture and so destroyed after it: the view never outlives the
        // container it works with.
        shelltest::ShellDevice device(c.kind);
        device.container().read(kx::firstPageShownProvider)->complete();
        kx::applyAppFont();
        kxtest::QmlViewFixture fixture(c.size);
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "MenuBarAppSample.qml"))) << fixture.errors().toStdString();
        fixture.view().show();
        // Items hold active focus only in an active window, and the Escape cases depend on keys
        // reaching the open menu.
        ASSERT_TRUE(kxtest::activate(fixture.view()));
        fixture.settle();
        ASSERT_TRUE(kxtest::runUntil([&] { return barItems(fixture.view()).size() == 5; }));
        QQuickItem* goTo = barItems(fixture.view())[1];
        goTo->setProperty("hoverEnabled", true);  // as with a pointer: the offscreen platform has no hover effects
        const bool touch = QString::fromLatin1(c.how) == "tap";
        if (touch)
            tap(fixture.view(), goTo);
        else
            kxtest::clickItem(&fixture.view(), goTo);
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).size() == 14; }));
        fixture.settle();
        // The highlight has to be on first, otherwise finding it off at the end would prove
        // nothing.
        EXPECT_TRUE(goTo->property("highlighted").toBool()) << "open";
        // "tap" and "choose" both pick the same item; they differ only in using a finger or the
        // mouse.
        if (touch || QString::fromLatin1(c.how) == "choose") {
            QQuickItem* schedule = nullptr;
            for (QQuickItem* item : fixture.view().contentItem()->findChildren<QQuickItem*>()) {
                if (item->inherits("QQuickMenuItem") && item->isVisible() &&
                    item->property("text").toString() == "Lịch chiếu")
                    schedule = item;
            }
            ASSERT_NE(schedule, nullptr);
            if (touch)
                tap(fixture.view(), schedule);
            else
                kxtest::clickItem(&fixture.view(), schedule);
        } else if (QString::fromLatin1(c.how) == "escape") {
            QTest::keyClick(&fixture.view(), Qt::Key_Escape);
        } else {
            // Halfway across and 20 pixels above the lower edge, which is (195, 824) on the 390 by
            // 844 phone, well away from the titles.
            QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, QPoint(c.size.width() / 2, c.size.height() - 20));
        }
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).isEmpty(); }));
        fixture.settle();
        // The highlight may go a little after the items do, so it is polled for a limited time and
        // not read once.
        EXPECT_TRUE(kxtest::runUntil([&] { return !goTo->property("highlighted").toBool(); }, 2000));
        fixture.grab(QStringLiteral("mac_menu_closed_%1_%2.png")
                         .arg(QString::fromLatin1(c.how), c.kind == kx::DeviceKind::phone ? "phone" : "desktop"));
    }
}

TEST(MacMenuBarView, EveryMenuOpensWithItsItems) {
    // The scope lasts for the whole helper call, which uses its container.
    kxtest::DeviceScope desktop(kx::DeviceKind::desktop);
    everyMenuOpensWithItsItems(desktop.container(), "MenuBarSample.qml");
}

// Around the app's pages in the desktop shell, with their own shortcuts and focus.
TEST(MacMenuBarView, EveryMenuOpensWithItsItemsOverTheShell) {
    shelltest::ShellDevice desktop(kx::DeviceKind::desktop);
    everyMenuOpensWithItsItems(desktop.container(), "MenuBarAppSample.qml");
}

}  // namespace

namespace {

// Without a pointer: F10 (or a remote's Menu key) opens the first menu, Right moves to
// "Đi tới", Down walks its items and Return chooses "Đã tải".
TEST(MacMenuBarView, TheMenusAreReachedByKeysAlone) {
    for (const Qt::Key opener : {Qt::Key_F10, Qt::Key_Menu}) {
        SCOPED_TRACE(opener);
        // Each key gets its own scope and view, so "navigated" starts empty and no menu is left
        // open from the round before.
        kxtest::DeviceScope desktop(kx::DeviceKind::desktop);
        desktop.container().read(kx::firstPageShownProvider)->complete();
        kx::applyAppFont();
        kxtest::QmlViewFixture fixture(QSize(1280, 800));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "MenuBarSample.qml"))) << fixture.errors().toStdString();
        fixture.view().show();
        fixture.settle();
        ASSERT_TRUE(kxtest::runUntil([&] { return barItems(fixture.view()).size() == 5; }));

        QTest::keyClick(&fixture.view(), opener);
        // The exact labels are compared, since the number alone would not show that it was the
        // first menu that opened.
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()) == QStringList({"Cài đặt…", "Thoát KORVANTA"}); }))
            << shownMenuItems(fixture.view()).join(" | ").toStdString();
        QTest::keyClick(&fixture.view(), Qt::Key_Right);
        // Going from 2 items to 14 shows that Right both moved to the next title and opened its
        // menu.
        ASSERT_TRUE(kxtest::runUntil([&] { return shownMenuItems(fixture.view()).size() == 14; }))
            << shownMenuItems(fixture.view()).join(" | ").toStdString();
        // "Đã tải" is the eighth item of "Đi tới".
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(&fixture.view(), Qt::Key_Down);
        // No item is selected on arrival: the first Down lands on "Trang chủ" and the eighth on
        // "Đã tải", which Return then runs.
        QTest::keyClick(&fixture.view(), Qt::Key_Return);
        ASSERT_TRUE(kxtest::runUntil([&] { return !fixture.root()->property("navigated").toList().isEmpty(); }));
        EXPECT_EQ(fixture.root()->property("navigated").toStringList(), QStringList{"/da-tai"});
        // Checked without waiting: the menu must already be closed by the time the navigation is
        // seen.
        EXPECT_TRUE(shownMenuItems(fixture.view()).isEmpty());
    }
}

}  // namespace
