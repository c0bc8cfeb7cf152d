// The arrows in the TV shell: they stay in the page where it has nothing that way,
// Left at the page's edge goes to the sidebar's selected entry, and Right from the
// sidebar comes back into the page.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"
#include "ui/nav/nav_destination.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

namespace {

TEST(TvShellArrows, StayInThePageAndLeftAtItsEdgeGoesToTheSelectedEntry) {
    shelltest::ShellDevice device{kx::DeviceKind::tv};
    kxtest::QmlViewFixture fixture{QSize(1920, 1080)};
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TvShellSample.qml"))) << fixture.errors().toStdString();
    QQuickWindow* window = &fixture.view();
    ASSERT_TRUE(kxtest::activate(*window));
    const auto list = kx::fromVariantList(fixture.root()->property("destinations").toList());
    QQuickItem* schedule = fixture.find("kx-tv-sidebar-" + QString::number(kx::indexOfId(list, "schedule")));
    QQuickItem* pageButton = fixture.find("sample-page-button");
    ASSERT_NE(schedule, nullptr);
    fixture.root()->setProperty("selectedIndex", kx::indexOfId(list, "schedule"));

    pageButton->forceActiveFocus();
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Right}) {
        kxtest::pressKey(window, key);
        EXPECT_EQ(window->activeFocusItem(), pageButton) << "key " << key;
    }
    kxtest::pressKey(window, Qt::Key_Left);
    EXPECT_EQ(window->activeFocusItem(), schedule);
    kxtest::pressKey(window, Qt::Key_Right);
    EXPECT_EQ(window->activeFocusItem(), pageButton);
}

}  // namespace
