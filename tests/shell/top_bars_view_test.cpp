// The page headers: the top bar's back button runs the page's own action or pops the
// router when it can, the title is cut to one line, and the home header's bell speaks
// the unread count.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/nav/top_bar_item.h"

#include <gtest/gtest.h>

namespace {

// The label function is checked alone here, without a view; the fixture tests below click items in
// a QML sample and read the outcome from its root's counters. Zero and negative counts both give
// the bare label, and the number is appended from 1 on.
TEST(TopBars, BellLabelFollowsTheUnreadCount) {
    EXPECT_EQ(kx::bellLabel(0), "Thông báo");
    EXPECT_EQ(kx::bellLabel(-4), "Thông báo");
    EXPECT_EQ(kx::bellLabel(1), "Thông báo, 1 chưa đọc");
    EXPECT_EQ(kx::bellLabel(3), "Thông báo, 3 chưa đọc");
}

// GoogleTest builds a new fixture object for each test, so the sample's counters and the router
// start afresh every time.
class TopBarsView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TopBarsSample.qml"))) << fixture.errors().toStdString();
    }
    // Searches beneath one bar only, because the sample's bars reuse object names such as
    // "kx-top-bar-back". The bar itself must exist; an unmatched name gives nullptr.
    QQuickItem* inside(const char* bar, const char* name) {
        for (QQuickItem* item : fixture.find(bar)->findChildren<QQuickItem*>()) {
            if (item->objectName() == name)
                return item;
        }
        return nullptr;
    }

    // Declared before the view so that it is built first and destroyed last, outliving the loaded
    // QML.
    shelltest::ShellDevice device{kx::DeviceKind::phone};
    kxtest::QmlViewFixture fixture{QSize(400, 300)};
};

TEST_F(TopBarsView, BackRunsThePagesActionOrPopsTheRouter) {
    EXPECT_EQ(fixture.find("sample-own-back")->height(), 60);
    kxtest::clickItem(&fixture.view(), inside("sample-own-back", "kx-top-bar-back"));
    EXPECT_EQ(fixture.root()->property("backs").toInt(), 1);

    // Nothing to pop on the first page: nothing happens.
    kx::Router& router = device.router();
    QQuickItem* routerBack = inside("sample-router-back", "kx-top-bar-back");
    kxtest::clickItem(&fixture.view(), routerBack);
    EXPECT_EQ(router.location(), "/");

    // With a second page on the stack the same button now pops. The counter staying at 1 shows
    // that the other bar's action did not run.
    router.push("/cai-dat");
    kxtest::clickItem(&fixture.view(), routerBack);
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(fixture.root()->property("backs").toInt(), 1);
    EXPECT_EQ(kxtest::attached(routerBack, "Accessible.name").toString(), "Quay lại");

    // The title takes what the back button and the actions leave, on one line.
    QQuickItem* title = inside("sample-own-back", "kx-top-bar-title");
    QQuickItem* action = inside("sample-own-back", "sample-action");
    EXPECT_TRUE(title->property("truncated").toBool());
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
    // An item's x is relative to its parent, so the title's right edge and the action's left edge
    // are compared in scene coordinates.
    EXPECT_LE(title->mapToScene(QPointF(title->width(), 0)).x(), action->mapToScene(QPointF(0, 0)).x());
    EXPECT_EQ(kxtest::attached(title, "Accessible.role").toInt(), int(QAccessible::Heading));
}

TEST_F(TopBarsView, BellSpeaksTheUnreadCount) {
    QQuickItem* bell = inside("sample-home-bar", "kx-home-top-bar-bell");
    QQuickItem* dot = nullptr;
    for (QQuickItem* item : bell->findChildren<QQuickItem*>()) {
        if (item->objectName() == "kx-icon-dot")
            dot = item;
    }
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(fixture.find("sample-home-bar")->height(), 72);
    EXPECT_EQ(kxtest::attached(bell, "Accessible.name").toString(), "Thông báo");
    EXPECT_FALSE(dot->isVisible());

    // The checks follow at once with no event loop run between, so label and dot must update
    // synchronously.
    fixture.root()->setProperty("unreadCount", 3);
    EXPECT_EQ(kxtest::attached(bell, "Accessible.name").toString(), "Thông báo, 3 chưa đọc");
    EXPECT_TRUE(dot->isVisible());
    fixture.grab("shell_top_bars.png");

    kxtest::clickItem(&fixture.view(), bell);
    kxtest::clickItem(&fixture.view(), inside("sample-home-bar", "kx-home-top-bar-search"));
    EXPECT_EQ(fixture.root()->property("bells").toInt(), 1);
    EXPECT_EQ(fixture.root()->property("searches").toInt(), 1);
}

}  // namespace
