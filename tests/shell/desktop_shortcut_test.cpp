// The search shortcut's rule, and a dialog above the desktop shell keeping Ctrl+K.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/nav/desktop_search_shortcut.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

namespace {

TEST(SearchShortcut, OnlyAFirstPressOfKWithControlOrMeta) {
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool matches;
    };
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, false, true},
        {QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, false, true},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::MetaModifier, false, true},
        {QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, false, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, true, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, false, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, false, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::ShiftModifier, false, false},
        {QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.key << " " << int(c.modifiers) << " " << c.autoRepeat);
        EXPECT_EQ(kx::isSearchShortcut(c.type, c.key, c.modifiers, c.autoRepeat), c.matches);
    }
}

// The desktop shell with a page of two elements and a dialog that can open above it.
class DesktopSample : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "DesktopShellSample.qml")))
            << fixture.errors().toStdString();
        window = &fixture.view();
        ASSERT_TRUE(kxtest::activate(*window));
    }

    bool focusIn(const char* name) {
        QQuickItem* item = fixture.find(name);
        QQuickItem* f = window->activeFocusItem();
        return item && f && (item == f || item->isAncestorOf(f));
    }

    shelltest::ShellDevice device{kx::DeviceKind::desktop};
    kxtest::QmlViewFixture fixture{QSize(1280, 800)};
    QQuickWindow* window = nullptr;
};

TEST_F(DesktopSample, ADialogAboveTheShellKeepsTheSearchShortcut) {
    auto searchFocused = [&] { return focusIn("kx-sidebar-search"); };

    fixture.find("sample-page-button")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(searchFocused()) << "from the page";

    QObject* dialog = fixture.root()->property("dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(kxtest::runUntil([&] { return dialog->property("opened").toBool(); }));
    ASSERT_EQ(window->activeFocusItem(), fixture.find("sample-dialog-content"));
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(searchFocused());
    EXPECT_EQ(fixture.root()->property("shortcutsInDialog").toInt(), 1) << "the dialog's own handler gets it";
    fixture.grab("shell_desktop_dialog.png");

    QMetaObject::invokeMethod(dialog, "close");
    ASSERT_TRUE(kxtest::runUntil([&] { return !dialog->property("visible").toBool(); }));
    fixture.find("sample-page-button")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_K, Qt::MetaModifier);
    EXPECT_TRUE(searchFocused());

    // Submitting searches for the text as typed.
    kxtest::pressKey(window, Qt::Key_Return);
    EXPECT_EQ(fixture.root()->property("searches").toInt(), 1);
    EXPECT_EQ(fixture.root()->property("searched").toString(), "");
}

TEST_F(DesktopSample, TabStaysInTheSidebarOrInThePage) {

    // From the last entry Tab wraps to the search field, the sidebar's first element.
    fixture.find("kx-sidebar-item-account")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn("kx-sidebar-search"));
    kxtest::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn("kx-sidebar-item-home"));
    kxtest::pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    kxtest::pressKey(window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn("kx-sidebar-item-account"));

    // In the page: round its two elements, never into the sidebar.
    fixture.find("sample-page-button")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn("sample-page-button-2"));
    kxtest::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn("sample-page-button"));
    // Arrows stay in the page as well.
    kxtest::pressKey(window, Qt::Key_Left);
    EXPECT_TRUE(focusIn("sample-page-button"));
}

}  // namespace
