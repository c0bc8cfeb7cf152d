#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/activation_keys.h"
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest/QTest>

namespace {

class FocusableView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("FocusableSample.qml"))))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
    }
    void TearDown() override { kx::Motion::instance()->setAnimationsOff(false); }

    QQuickItem* item(const char* name) { return fixture.find(QString::fromLatin1(name)); }
    int activations() { return fixture.root()->property("activations").toInt(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        kxtest::pressKey(&fixture.view(), key, modifiers, repeat);
    }
    QQuickItem* focusedItem() { return fixture.view().activeFocusItem(); }

    kxtest::QmlViewFixture fixture{QSize(900, 360)};
};

TEST_F(FocusableView, EachActivationKeyActivatesOncePerPressAndOnEveryRepeat) {
    QQuickItem* ringed = item("ringed");
    ringed->forceActiveFocus();
    ASSERT_TRUE(ringed->hasActiveFocus());
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier, "Enter"},
                        {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"},
                        {Qt::Key_Select, Qt::NoModifier, "Select"},
                        {Qt::Key_Space, Qt::NoModifier, "Space"},
                        {kx::gameButtonAKey, Qt::NoModifier, "game button A"}};
    for (const Key& k : keys) {
        const int before = activations();
        press(k.key, k.modifiers);
        EXPECT_EQ(activations(), before + 1) << k.name;
        // Held down: the first press, then two repeats.
        press(k.key, k.modifiers, false);
        press(k.key, k.modifiers, true);
        press(k.key, k.modifiers, true);
        EXPECT_EQ(activations(), before + 4) << k.name;
    }
}

TEST_F(FocusableView, HeldModifiersAndOtherKeysDoNotActivate) {
    item("ringed")->forceActiveFocus();
    const std::pair<int, Qt::KeyboardModifiers> presses[] = {
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Space, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier}, {Qt::Key_Select, Qt::MetaModifier},
        {Qt::Key_A, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}};
    for (const auto& [key, modifiers] : presses)
        press(key, modifiers);
    EXPECT_EQ(activations(), 0);
    EXPECT_TRUE(item("ringed")->hasActiveFocus());
}

TEST_F(FocusableView, TapActivatesOnceAndDisabledIgnoresFocusAndTaps) {
    kxtest::clickItem(&fixture.view(), item("ringed"));
    EXPECT_EQ(activations(), 1);
    // A tap does not move focus.
    EXPECT_FALSE(item("ringed")->hasActiveFocus());

    QQuickItem* disabled = item("disabled");
    EXPECT_FALSE(disabled->activeFocusOnTab());
    disabled->forceActiveFocus();
    EXPECT_FALSE(disabled->hasActiveFocus());
    kxtest::clickItem(&fixture.view(), disabled);
    EXPECT_EQ(fixture.root()->property("disabledActivations").toInt(), 0);
    bool activated = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(disabled, "tryActivate", Q_RETURN_ARG(bool, activated)));
    EXPECT_FALSE(activated);
    EXPECT_EQ(fixture.root()->property("disabledActivations").toInt(), 0);
}

TEST_F(FocusableView, WithoutAnActionItFocusesButIsNoButton) {
    QQuickItem* inert = item("inert");
    EXPECT_FALSE(inert->property("hasAction").toBool());
    EXPECT_TRUE(inert->activeFocusOnTab());
    inert->forceActiveFocus();
    EXPECT_TRUE(inert->hasActiveFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(activations(), 0);
    EXPECT_NE(kxtest::attached(inert, "Accessible.role").toInt(), int(QAccessible::Button));
    EXPECT_EQ(kxtest::attached(item("ringed"), "Accessible.role").toInt(), int(QAccessible::Button));
    EXPECT_EQ(kxtest::attached(item("ringed"), "Accessible.name").toString(), QStringLiteral("Kiếm Lai"));
    EXPECT_EQ(item("ringed")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FocusableView, FocusChangeIsReportedOncePerRealChange) {
    QQuickItem* ringed = item("ringed");
    QSignalSpy changes(ringed, SIGNAL(focusChange(bool)));
    ringed->forceActiveFocus();
    ringed->forceActiveFocus();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    item("plain")->forceActiveFocus();
    item("plain")->forceActiveFocus();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_FALSE(ringed->property("focused").toBool());
}

TEST_F(FocusableView, RingLiesGapPlusWidthOutsideTheContentWhileFocused) {
    kx::Motion::instance()->setAnimationsOff(true);  // measure at rest
    QQuickItem* ringed = item("ringed");
    QQuickItem* ring = ringed->findChild<QQuickItem*>(QStringLiteral("kx-focus-ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isVisible());
    ringed->forceActiveFocus();
    EXPECT_TRUE(ring->isVisible());
    // In the focusable's own coordinates (its scale applies to both alike).
    const QRectF ringBox = ring->mapRectToItem(ringed, QRectF(0, 0, ring->width(), ring->height()));
    EXPECT_EQ(ringBox, QRectF(-7, -7, 160 + 14, 90 + 14));
    EXPECT_EQ(ring->property("radius").toReal(), 12 + 3 + 4);
    EXPECT_EQ(ring->property("border").value<QObject*>()->property("width").toReal(), 4);
    EXPECT_EQ(ring->property("border").value<QObject*>()->property("color").value<QColor>(), QColor(0xE9, 0xC0, 0x4F));
    // The ring never changes the layout.
    EXPECT_EQ(ringed->size(), QSizeF(160, 90));
    fixture.grab(QStringLiteral("focusable_ringed_focused.png"));

    // Without the ring the element still grows, with no ring drawn.
    QQuickItem* plain = item("plain");
    plain->forceActiveFocus();
    EXPECT_DOUBLE_EQ(plain->scale(), 1.04);
    EXPECT_FALSE(plain->findChild<QQuickItem*>(QStringLiteral("kx-focus-ring"))->isVisible());
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(FocusableView, ScaleAnimatesFor180MsUnlessAnimationsAreOff) {
    QQuickItem* ringed = item("ringed");
    EXPECT_EQ(ringed->property("scaleDuration").toInt(), 180);
    QElapsedTimer clock;
    clock.start();
    ringed->forceActiveFocus();
    kxtest::runFor(20);
    EXPECT_LT(ringed->scale(), 1.06);
    EXPECT_TRUE(kxtest::runUntil([&] { return qFuzzyCompare(ringed->scale(), 1.06); }));
    EXPECT_GE(clock.elapsed(), 150);  // a 180 ms animation, never a jump
    item("plain")->forceActiveFocus();
    EXPECT_TRUE(kxtest::runUntil([&] { return qFuzzyCompare(ringed->scale(), 1.0); }));

    kx::Motion::instance()->setAnimationsOff(true);
    EXPECT_EQ(ringed->property("scaleDuration").toInt(), 0);
    ringed->forceActiveFocus();
    kxtest::runFor(20);
    EXPECT_DOUBLE_EQ(ringed->scale(), 1.06);
}

TEST_F(FocusableView, ArrowKeysMoveToTheNearestElementOnThatSide) {
    item("ringed")->forceActiveFocus();
    struct Step {
        int key;
        const char* expected;
    };
    // The disabled element is skipped; down goes to the element beneath, up comes back
    // to the nearest in the band above.
    const Step steps[] = {{Qt::Key_Right, "plain"},  {Qt::Key_Right, "inert"},  {Qt::Key_Right, "inert"},
                          {Qt::Key_Down, "below-2"}, {Qt::Key_Left, "below-1"}, {Qt::Key_Up, "plain"},
                          {Qt::Key_Left, "ringed"},  {Qt::Key_Down, "below-0"}};
    for (const Step& s : steps) {
        press(s.key);
        ASSERT_NE(focusedItem(), nullptr);
        EXPECT_EQ(focusedItem()->objectName(), QLatin1String(s.expected));
    }
    // With a modifier held the arrow is left to others.
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(focusedItem()->objectName(), QStringLiteral("below-0"));
}

}  // namespace

namespace {

TEST(FocusableAutofocus, TakesFocusWhenShownUnlessItsScopeHasFocusAlready) {
    for (bool preFocused : {false, true}) {
        kxtest::QmlViewFixture fixture(QSize(400, 200));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("AutofocusSample.qml")),
                                 {{QStringLiteral("preFocused"), preFocused}}))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
        kxtest::runFor(50);
        const QString expected = preFocused ? QStringLiteral("already") : QStringLiteral("eager");
        ASSERT_NE(fixture.view().activeFocusItem(), nullptr) << preFocused;
        EXPECT_EQ(fixture.view().activeFocusItem()->objectName(), expected) << preFocused;
    }
}

// A page under another one, in an outer stack, keeps its hands off the focus even where it
// is the current page of its own inner stack.
TEST(FocusableAutofocus, APageCoveredInAnOuterStackDoesNotTakeTheFocusWhenItAppearsLate) {
    kxtest::QmlViewFixture fixture(QSize(400, 200));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("CoveredStackSample.qml"))))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QQuickItem* cover = fixture.find(QStringLiteral("cover-button"));
    ASSERT_TRUE(cover);
    cover->forceActiveFocus();
    ASSERT_TRUE(kxtest::runUntil([&] {
        const QQuickItem* focused = fixture.view().activeFocusItem();
        return focused && focused->objectName() == QLatin1String("cover-button");
    }));
    fixture.root()->setProperty("late", true);
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture.find(QStringLiteral("late")) != nullptr; }));
    kxtest::runFor(100);
    EXPECT_EQ(fixture.view().activeFocusItem()->objectName(), QStringLiteral("cover-button"));
}

}  // namespace
