// A group that remembers its focus: Right from beside it lands on its first row, then on
// the row last used in it, not on the row level with where the arrow came from; moves
// inside it stay the nearest ones.
#include "input_events.h"
#include "qml_view_fixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

TEST(RememberingGroup, ArrowsFromOutsideLandOnTheFirstThenTheLastUsedRow) {
    kxtest::QmlViewFixture fixture{QSize(800, 400)};
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("RememberingGroupSample.qml"))))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    auto focusName = [&] {
        QQuickItem* item = fixture.view().activeFocusItem();
        return item ? item->objectName() : QString();
    };
    auto press = [&](int key) { kxtest::pressKey(&fixture.view(), key); };

    fixture.find("entry-2")->forceActiveFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "row-0") << "before any row was used";
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "row-1") << "inside the group the nearest row";
    press(Qt::Key_Down);
    EXPECT_EQ(focusName(), "row-2");
    press(Qt::Key_Left);
    EXPECT_EQ(focusName(), "entry-2");
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), "entry-0");
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "row-2") << "the row last used";

    // A remembered row that can no longer take the focus gives way to the first.
    fixture.find("entry-0")->forceActiveFocus();
    fixture.find("row-2")->setVisible(false);
    press(Qt::Key_Right);
    EXPECT_EQ(focusName(), "row-0");
}

}  // namespace
