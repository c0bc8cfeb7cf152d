#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/activation_keys.h"
#include "ui/focus_search.h"
#include "ui/input_mode.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace {

TEST(ActivationKeys, FiveKeysWithoutHeldModifiers) {
    const int keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select, Qt::Key_Space, kx::gameButtonAKey};
    for (int key : keys) {
        EXPECT_TRUE(kx::isActivationKey(key, Qt::NoModifier)) << key;
        // Where the key sits (keypad) or the layout group is not something held.
        EXPECT_TRUE(kx::isActivationKey(key, Qt::KeypadModifier | Qt::GroupSwitchModifier)) << key;
        for (auto held : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier, Qt::MetaModifier})
            EXPECT_FALSE(kx::isActivationKey(key, held | Qt::KeypadModifier)) << key;
    }
    for (int other : {int(Qt::Key_A), int(Qt::Key_Escape), int(Qt::Key_Tab), int(Qt::Key_Game), int(Qt::Key_Play)})
        EXPECT_FALSE(kx::isActivationKey(other, Qt::NoModifier)) << other;
}

TEST(ReadingOrder, BandsThenLeftToRight) {
    struct Case {
        const char* name;
        QList<QRectF> rects;
        QList<int> expected;
    };
    const Case cases[] = {
        {"one row, given out of order", {{200, 0, 50, 50}, {0, 0, 50, 50}, {100, 0, 50, 50}}, {1, 2, 0}},
        {"a column", {{0, 200, 50, 50}, {0, 0, 50, 50}, {0, 100, 50, 50}}, {1, 2, 0}},
        // The lower item overlaps the topmost one's band and lies left of it: it reads first.
        {"uneven row", {{100, 0, 50, 50}, {0, 10, 50, 50}}, {1, 0}},
        {"separate rows", {{100, 0, 50, 50}, {0, 60, 50, 50}}, {0, 1}},
        {"two rows of two", {{0, 80, 40, 40}, {60, 0, 40, 40}, {60, 80, 40, 40}, {0, 0, 40, 40}}, {3, 1, 0, 2}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::readingOrder(c.rects), c.expected) << c.name;
}

class SearchView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("SearchSample.qml"))))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
    }
    QQuickItem* item(const char* name) { return fixture.find(QString::fromLatin1(name)); }

    kxtest::QmlViewFixture fixture{QSize(600, 400)};
};

TEST_F(SearchView, FirstFocusableSkipsWhatTraversalCannotFocus) {
    EXPECT_EQ(kx::firstFocusableIn(item("scope")), item("nested-element"));
    EXPECT_EQ(kx::firstFocusableIn(item("nested")), item("nested-element"));
    EXPECT_EQ(kx::firstFocusableIn(item("empty")), nullptr);
    item("nested")->setVisible(false);
    EXPECT_EQ(kx::firstFocusableIn(item("scope")), item("lower-left"));
}

TEST_F(SearchView, InnermostScopeFollowsRememberedScopes) {
    QQuickWindow* window = &fixture.view();
    item("nested-element")->forceActiveFocus();
    EXPECT_EQ(kx::innermostScope(window), item("nested"));
    EXPECT_TRUE(kx::focusIsOnElement(window));
    item("empty")->forceActiveFocus();
    EXPECT_EQ(kx::innermostScope(window), item("empty"));
    EXPECT_FALSE(kx::focusIsOnElement(window));
    EXPECT_EQ(kx::enclosingScope(item("nested-element")), item("nested"));
    EXPECT_EQ(kx::enclosingScope(item("scope")), window->contentItem());
}

TEST_F(SearchView, InputModeFollowsTheLastKindOfInput) {
    kx::InputMode* mode = kx::InputMode::instance();
    kxtest::pressKey(&fixture.view(), Qt::Key_Down);
    EXPECT_TRUE(mode->keyboard());
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(mode->keyboard());
    QTest::mouseMove(&fixture.view(), QPoint(100, 100));  // moving is no choice of input
    EXPECT_FALSE(mode->keyboard());
    kxtest::pressKey(&fixture.view(), Qt::Key_Tab);
    EXPECT_TRUE(mode->keyboard());
}

}  // namespace
