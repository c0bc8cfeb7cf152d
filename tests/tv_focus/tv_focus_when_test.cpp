// A control that takes the focus when a flag turns on, after the frame: at the start,
// on a late flip, and not while another control of the area holds the focus.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

namespace {

class TvFocusWhenTest : public ::testing::Test {
protected:
    void load(bool due) {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TvFocusWhenSample.qml"), {{"due", due}}))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
    }
    QString focusName() {
        QQuickItem* item = fixture.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void setDue(bool due) { fixture.root()->setProperty("due", due); }

    kxtest::QmlViewFixture fixture{QSize(480, 160)};
};

TEST_F(TvFocusWhenTest, TakesTheFocusWhenTheFlagIsOnAtTheStart) {
    load(true);
    EXPECT_TRUE(kxtest::runUntil([&] { return focusName() == "target"; })) << focusName().toStdString();
}

TEST_F(TvFocusWhenTest, ALateFlipMovesTheFocusOnlyWhenNoOtherControlHoldsIt) {
    load(false);
    kxtest::runFor(150);
    EXPECT_NE(focusName(), "target");
    setDue(true);
    ASSERT_TRUE(kxtest::runUntil([&] { return focusName() == "target"; })) << focusName().toStdString();

    // The person moved on: the next flip leaves the focus where it rests.
    setDue(false);
    fixture.find("other")->forceActiveFocus();
    setDue(true);
    kxtest::runFor(200);
    EXPECT_EQ(focusName(), "other");
}

}  // namespace
