#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/focus_search.h"
#include "ui/focus_guard.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QSet>
#include <QtTest/QTest>

namespace {

class FocusView : public ::testing::Test {
protected:
    void load(const char* file) {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QString::fromLatin1(file))))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
    }
    QQuickItem* item(const char* name) { return fixture.find(QString::fromLatin1(name)); }
    QString focusedName() {
        QQuickItem* focused = fixture.view().activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    bool focusReaches(const char* name, int withinMs) {
        return kxtest::runUntil([&] { return focusedName() == QLatin1String(name); }, withinMs);
    }

    kxtest::QmlViewFixture fixture{QSize(700, 400)};
};

TEST_F(FocusView, KeeperTakesFocusToItsFirstElementOnceShown) {
    load("KeeperSample.qml");
    item("outside")->forceActiveFocus();
    ASSERT_EQ(focusedName(), QStringLiteral("outside"));
    fixture.root()->setProperty("panelShown", true);
    // After the first frame, well before the first 400 ms check; first in reading order.
    EXPECT_TRUE(focusReaches("first", 350));
}

TEST_F(FocusView, FocusLeavingTheKeeperComesBackWithinACheck) {
    load("KeeperSample.qml");
    fixture.root()->setProperty("panelShown", true);
    ASSERT_TRUE(focusReaches("first", 1000));
    item("second")->forceActiveFocus();
    kxtest::runFor(450);
    EXPECT_EQ(focusedName(), QStringLiteral("second"));  // an element inside: left alone
    item("nested")->forceActiveFocus();
    kxtest::runFor(450);
    EXPECT_EQ(focusedName(), QStringLiteral("nested"));  // also within a scope of the content

    QElapsedTimer clock;
    clock.start();
    item("outside")->forceActiveFocus();
    ASSERT_TRUE(focusReaches("first", 1000));
    EXPECT_LE(clock.elapsed(), 650);  // one 400 ms check, with room for a busy machine

    // Focus resting on a scope inside the keeper is not an element either.
    item("inner-scope")->forceActiveFocus();
    EXPECT_TRUE(focusReaches("first", 650));

    // An element within a nested scope is inside: left alone.
    item("inner-element")->forceActiveFocus();
    kxtest::runFor(450);
    EXPECT_EQ(focusedName(), QStringLiteral("inner-element"));
}

// Tab and Shift+Tab go round the keeper's elements, never to the one outside.
TEST_F(FocusView, TabAndShiftTabStayInsideTheKeeper) {
    load("KeeperSample.qml");
    fixture.root()->setProperty("panelShown", true);
    ASSERT_TRUE(focusReaches("first", 1000));
    for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QStringList seen;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(&fixture.view(), Qt::Key_Tab, modifiers);
            seen << focusedName();
        }
        EXPECT_FALSE(seen.contains(QStringLiteral("outside"))) << seen.join(' ').toStdString();
        EXPECT_GE(QSet<QString>(seen.begin(), seen.end()).size(), 3) << seen.join(' ').toStdString();
    }
}

TEST_F(FocusView, KeeperWithoutElementsLeavesFocusWhereItIs) {
    load("KeeperSample.qml");
    item("outside")->forceActiveFocus();
    fixture.root()->setProperty("emptyShown", true);
    ASSERT_NE(item("empty-keeper"), nullptr);
    kxtest::runFor(900);
    EXPECT_EQ(focusedName(), QStringLiteral("outside"));
}

class GuardView : public FocusView {
protected:
    void SetUp() override {
        load("GuardSample.qml");
        guard = qobject_cast<kx::FocusGuard*>(item("guard"));
        ASSERT_NE(guard, nullptr);
    }
    // Removes the focused second element; focus falls back to the scope that held it,
    // the Loader, which has no element left.
    void loseFocus() {
        fixture.root()->setProperty("secondShown", true);
        ASSERT_TRUE(kxtest::runUntil([&] { return item("b") != nullptr; }));
        item("b")->forceActiveFocus();
        ASSERT_EQ(focusedName(), QStringLiteral("b"));
        fixture.root()->setProperty("secondShown", false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(focusedName(), QStringLiteral("b-loader"));
    }

    kx::FocusGuard* guard = nullptr;
};

TEST_F(GuardView, RefocusesAtTheSecondCheckWithoutFocusNotTheFirst) {
    guard->setCheckInterval(600000);  // the checks below are the only ones
    loseFocus();
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("b-loader"));
    EXPECT_EQ(guard->idleTicks(), 1);
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("a"));
    EXPECT_EQ(guard->idleTicks(), 0);
}

// A plain item holding the focus is no control: the arrows do nothing there and a
// screen reader finds nothing focused. The guard hands the focus to the first control
// inside it, and a text input holding the focus is left alone.
TEST_F(GuardView, FocusHeldByAPlainItemGoesToItsFirstControl) {
    guard->setCheckInterval(600000);
    item("plain-page")->forceActiveFocus();
    ASSERT_EQ(focusedName(), QStringLiteral("plain-page"));
    EXPECT_FALSE(kx::focusIsOnElement(&fixture.view()));
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("plain-page"));
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("c"));

    QQmlComponent component(fixture.view().engine());
    component.setData("import QtQuick\nTextInput { objectName: \"input\"; width: 100; height: 20 }", QUrl());
    auto* input = qobject_cast<QQuickItem*>(component.create());
    ASSERT_NE(input, nullptr);
    input->setParentItem(item("plain-page"));
    input->forceActiveFocus();
    ASSERT_EQ(focusedName(), QStringLiteral("input"));
    EXPECT_TRUE(kx::focusIsOnElement(&fixture.view()));
    guard->check();
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("input"));
    delete input;
}

// A drop-down list is a focus scope for its own parts, yet a control: holding the focus,
// with its list open or not, it keeps it through the checks, and its list stays open.
TEST_F(GuardView, ADropDownListKeepsTheFocusAndItsListOpen) {
    guard->setCheckInterval(600000);
    QQuickItem* choice = item("choice");
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(kx::isFocusScope(choice));
    auto* popup = choice->property("popup").value<QObject*>();
    ASSERT_NE(popup, nullptr);
    for (const bool listOpen : {false, true}) {
        SCOPED_TRACE(listOpen ? "list open" : "list closed");
        choice->forceActiveFocus(Qt::TabFocusReason);
        if (listOpen)
            QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(kxtest::runUntil([&] { return popup->property("visible").toBool() == listOpen; }));
        EXPECT_TRUE(kx::focusIsOnElement(&fixture.view()));
        for (int i = 0; i < 3; ++i)
            guard->check();
        kxtest::runFor(50);
        EXPECT_EQ(focusedName(), QStringLiteral("choice"));
        EXPECT_EQ(popup->property("visible").toBool(), listOpen);
        EXPECT_EQ(guard->idleTicks(), 0);
    }
}

// A page shown again once the page over it closed gets the focus from its stack on its
// plain root: the control it had last takes it back at once, not the first one after
// the checks.
TEST_F(FocusView, APageShownAgainGivesTheFocusBackToItsLastControl) {
    load("GuardStackSample.qml");
    auto* guard = qobject_cast<kx::FocusGuard*>(fixture.root());
    ASSERT_NE(guard, nullptr);
    guard->setCheckInterval(600000);  // no check runs: the return is the page's own
    ASSERT_TRUE(focusReaches("first", 2000));
    item("second")->forceActiveFocus();
    ASSERT_EQ(focusedName(), QStringLiteral("second"));

    QMetaObject::invokeMethod(fixture.root(), "cover");
    ASSERT_TRUE(focusReaches("cover-button", 2000));
    QMetaObject::invokeMethod(fixture.root(), "uncover");
    EXPECT_TRUE(focusReaches("second", 2000)) << focusedName().toStdString();

    // Its last control gone meanwhile, the one it had before takes the focus.
    QMetaObject::invokeMethod(fixture.root(), "cover");
    ASSERT_TRUE(focusReaches("cover-button", 2000));
    delete item("second");
    QMetaObject::invokeMethod(fixture.root(), "uncover");
    EXPECT_TRUE(focusReaches("first", 2000)) << focusedName().toStdString();
    EXPECT_EQ(guard->idleTicks(), 0);
}

// A sheet closed under the focus: what is shown where it was takes the focus, not the
// first element of the window ("a", first in reading order, elsewhere).
TEST_F(GuardView, FocusLostWithAClosedSheetGoesToWhatIsShownWhereItWas) {
    guard->setCheckInterval(600000);
    ASSERT_TRUE(kxtest::runUntil([&] { return item("f") != nullptr; }));
    item("f")->forceActiveFocus();
    ASSERT_EQ(focusedName(), QStringLiteral("f"));
    fixture.root()->setProperty("sheetShown", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(focusedName(), QStringLiteral("sheet"));
    guard->check();
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("e"));
}

// Lost focus in a TV shell goes to the routed page, not to the sidebar entry or the
// banner above the page that come first in reading order.
TEST_F(FocusView, LostFocusBesideATvSidebarGoesToThePage) {
    load("TvShellGuardSample.qml");
    auto* guard = qobject_cast<kx::FocusGuard*>(item("guard"));
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(kxtest::runUntil([&] { return item("sheet-entry") != nullptr; }));
    item("sheet-entry")->forceActiveFocus();
    fixture.root()->setProperty("sheetShown", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(focusedName(), QStringLiteral("sheet"));
    guard->check();
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("page-entry"));
}

TEST_F(GuardView, FocusBetweenChecksStartsTheCountAgain) {
    guard->setCheckInterval(600000);
    loseFocus();
    guard->check();
    EXPECT_EQ(guard->idleTicks(), 1);
    item("a")->forceActiveFocus();
    guard->check();
    EXPECT_EQ(guard->idleTicks(), 0);
    loseFocus();
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("b-loader"));
    guard->check();
    EXPECT_EQ(focusedName(), QStringLiteral("a"));
}

TEST_F(GuardView, InactiveGuardNeverRefocusesAndActivationStartsAfresh) {
    fixture.root()->setProperty("guardActive", false);
    EXPECT_FALSE(guard->timerRunning());
    loseFocus();
    for (int i = 0; i < 3; ++i)
        guard->check();
    kxtest::runFor(1600);
    EXPECT_EQ(focusedName(), QStringLiteral("b-loader"));
    EXPECT_EQ(guard->idleTicks(), 0);

    fixture.root()->setProperty("guardActive", true);
    EXPECT_TRUE(guard->timerRunning());
    EXPECT_EQ(guard->idleTicks(), 0);
    // Its own timer: at least two 700 ms ticks.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(focusReaches("a", 3000));
    EXPECT_GE(clock.elapsed(), 1300);
}

}  // namespace

// A keyboard window: a loss is mended a moment after it happens, not at the second check.
class PromptGuardView : public FocusView {
protected:
    void SetUp() override {
        load("PromptGuardSample.qml");
        kxtest::runFor(100);  // laid out and drawn, as a window is before a key comes
    }
    void press(Qt::Key key) { QTest::keyClick(&fixture.view(), key); }
};

// A toggled switch built anew keeps the focus where it stood, not on the row above.
TEST_F(PromptGuardView, AToggledControlBuiltAnewKeepsTheFocusInItsPlace) {
    item("switch-1")->forceActiveFocus();
    item("switch-0")->forceActiveFocus();
    item("switch-1")->forceActiveFocus();
    press(Qt::Key_Space);
    ASSERT_EQ(fixture.root()->property("rowsBuilt").toInt(), 1);
    EXPECT_TRUE(focusReaches("switch-1", 1000)) << focusedName().toStdString();
}

// A dialog closed gives the focus back to the button that opened it, not to the
// window; Tab inside it never leaves it.
TEST_F(PromptGuardView, AClosedDialogGivesTheFocusBackToItsOpener) {
    item("opener")->forceActiveFocus();
    press(Qt::Key_Space);
    ASSERT_TRUE(focusReaches("dialog-ok", 1000)) << focusedName().toStdString();
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("dialog-ok"));
    press(Qt::Key_Space);
    EXPECT_TRUE(focusReaches("opener", 1000)) << focusedName().toStdString();
}

// A new page takes the focus to its first control, from the navigation that opened it;
// the page shown again gets back the control it had.
TEST_F(PromptGuardView, ANewPageTakesTheFocusAndAPageShownAgainGetsItsOwnBack) {
    item("switch-2")->forceActiveFocus();
    item("nav")->forceActiveFocus();
    QMetaObject::invokeMethod(fixture.root(), "pushPage");
    EXPECT_TRUE(focusReaches("next-first", 2000)) << focusedName().toStdString();
    QMetaObject::invokeMethod(fixture.root(), "popPage");
    EXPECT_TRUE(focusReaches("switch-2", 2000)) << focusedName().toStdString();
}

// A page shown again gets back the control it had as the page over it came, also after
// a long walk on that page (more controls than the guard keeps as recent), and also
// when that control was built anew meanwhile (then the one standing where it stood).
TEST_F(PromptGuardView, APageShownAgainAfterALongWalkOverItGetsItsControlBack) {
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "built anew" : "kept");
        item("switch-1")->forceActiveFocus();
        QMetaObject::invokeMethod(fixture.root(), "pushPage");
        ASSERT_TRUE(focusReaches("next-first", 2000)) << focusedName().toStdString();
        for (int row = 0; row < 30; ++row) {
            fixture.find(QStringLiteral("next-row-%1").arg(row))->forceActiveFocus(Qt::TabFocusReason);
            kxtest::runFor(5);
        }
        if (rebuilt)
            QMetaObject::invokeMethod(fixture.root(), "rebuildRows");
        QMetaObject::invokeMethod(fixture.root(), "popPage");
        EXPECT_TRUE(focusReaches("switch-1", 2000)) << focusedName().toStdString();
    }
}

// A page that builds a part over frames takes the focus once the part is built, to its
// first control, not to the stand-in shown meanwhile (which would hand it on to the
// control that comes to stand where the stand-in stood).
TEST_F(PromptGuardView, APageBeingBuiltTakesTheFocusOnceBuilt) {
    item("nav")->forceActiveFocus();
    QMetaObject::invokeMethod(fixture.root(), "pushBuildingPage");
    EXPECT_TRUE(focusReaches("built-first", 5000)) << focusedName().toStdString();
}

// A list read again after its page is shown again (the history after its episode was
// watched) builds every row anew and may move the one that had the focus: the focus goes
// to the row called the same, not to the one now standing where it stood. Read again while the page is covered, or once it is shown.
TEST_F(PromptGuardView, ARowReadAgainElsewhereKeepsTheFocusByItsName) {
    const auto focusedText = [&] {
        QQuickItem* focused = fixture.view().activeFocusItem();
        return focused && focused->objectName() == QLatin1String("episode") ? focused->property("text").toString()
                                                                              : QString();
    };
    const auto episodeFocused = [&](const char* text) {
        return kxtest::runUntil([&] { return focusedText() == QString::fromUtf8(text); }, 2000);
    };
    for (const bool whileCovered : {true, false}) {
        SCOPED_TRACE(whileCovered ? "read again while covered" : "read again once shown");
        fixture.root()->setProperty("episodes", QStringList{"Tập 1", "Tập 2", "Tập 3"});
        kxtest::runFor(50);
        QQuickItem* opened = nullptr;
        QList<QQuickItem*> items{item("list-page")};
        while (!items.isEmpty() && !opened) {
            QQuickItem* at = items.takeFirst();
            if (at->objectName() == QLatin1String("episode") && at->property("text").toString() == QStringLiteral("Tập 2"))
                opened = at;
            items << at->childItems();
        }
        ASSERT_NE(opened, nullptr);
        opened->forceActiveFocus(Qt::TabFocusReason);
        QMetaObject::invokeMethod(fixture.root(), "pushPage");
        ASSERT_TRUE(focusReaches("next-first", 2000)) << focusedName().toStdString();
        const QStringList moved{"Tập 2", "Tập 1", "Tập 3"};
        if (whileCovered)
            QMetaObject::invokeMethod(fixture.root(), "readEpisodesAgain", Q_ARG(QVariant, moved));
        QMetaObject::invokeMethod(fixture.root(), "popPage");
        if (!whileCovered) {
            ASSERT_TRUE(episodeFocused("Tập 2"));
            QMetaObject::invokeMethod(fixture.root(), "readEpisodesAgain", Q_ARG(QVariant, moved));
        }
        EXPECT_TRUE(episodeFocused("Tập 2")) << focusedName().toStdString() << " " << focusedText().toStdString();
        kxtest::runFor(300);
        EXPECT_EQ(focusedText(), QStringLiteral("Tập 2")) << "and it stays there";
    }
}
