// The desktop shell's keys: Ctrl+K to the search field, F6, Shift+F6 and Escape between
// the sidebar and the page, Tab kept inside each, and a dialog above the shell keeping
// them all.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_fixture.h"
#include "test_support.h"
#include "ui/nav/desktop_pane_keys.h"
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

TEST(PaneKeys, F6AndShiftF6AlternateAndEscapeLeavesTheSidebar) {
    using kx::DesktopPane;
    struct Case {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        DesktopPane from;
        DesktopPane to;
        bool inTextField = false;
    };
    const auto press = QEvent::KeyPress;
    const Case cases[] = {
        {press, Qt::Key_F6, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::page},
        {press, Qt::Key_F6, Qt::NoModifier, false, DesktopPane::page, DesktopPane::sidebar},
        {press, Qt::Key_F6, Qt::NoModifier, false, DesktopPane::none, DesktopPane::sidebar},
        {press, Qt::Key_F6, Qt::ShiftModifier, false, DesktopPane::sidebar, DesktopPane::page},
        {press, Qt::Key_F6, Qt::ShiftModifier, false, DesktopPane::page, DesktopPane::sidebar},
        {press, Qt::Key_F6, Qt::ShiftModifier, false, DesktopPane::none, DesktopPane::page},
        {press, Qt::Key_Escape, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::page},
        // The search field keeps its Escape; F6 still leaves it.
        {press, Qt::Key_Escape, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::none, true},
        {press, Qt::Key_F6, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::page, true},
        // Escape in the page is the page's own (a dialog, a player); it never leaves.
        {press, Qt::Key_Escape, Qt::NoModifier, false, DesktopPane::page, DesktopPane::none},
        {press, Qt::Key_Escape, Qt::NoModifier, false, DesktopPane::none, DesktopPane::none},
        {press, Qt::Key_Escape, Qt::ShiftModifier, false, DesktopPane::sidebar, DesktopPane::none},
        {press, Qt::Key_F6, Qt::ControlModifier, false, DesktopPane::sidebar, DesktopPane::none},
        {press, Qt::Key_F6, Qt::AltModifier, false, DesktopPane::sidebar, DesktopPane::none},
        {press, Qt::Key_F6, Qt::MetaModifier, false, DesktopPane::page, DesktopPane::none},
        {press, Qt::Key_F6, Qt::NoModifier, true, DesktopPane::sidebar, DesktopPane::none},
        {QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::none},
        {press, Qt::Key_F5, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::none},
        {press, Qt::Key_Tab, Qt::NoModifier, false, DesktopPane::sidebar, DesktopPane::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.key << " " << int(c.modifiers) << " " << c.autoRepeat
                                        << " from " << int(c.from) << " text " << c.inTextField);
        EXPECT_EQ(kx::paneAfterKey(c.type, c.key, c.modifiers, c.autoRepeat, c.from, c.inTextField), c.to);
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

TEST_F(DesktopSample, ADialogAboveTheShellKeepsItsKeys) {
    auto searchFocused = [&] { return focusIn("kx-sidebar-search"); };

    fixture.find("sample-page-button")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(searchFocused()) << "from the page";

    QObject* dialog = fixture.root()->property("dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(kxtest::runUntil([&] { return dialog->property("opened").toBool(); }));
    QQuickItem* confirm = fixture.find("kx-confirm-button");
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->hasActiveFocus());
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(searchFocused());
    EXPECT_EQ(fixture.root()->property("shortcutsInDialog").toInt(), 1) << "the dialog's own handler gets it";
    // Nor do F6 and Escape reach the shell: the dialog keeps the focus.
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(confirm->hasActiveFocus());
    EXPECT_FALSE(focusIn("kx-desktop-sidebar-group"));
    EXPECT_FALSE(focusIn("kx-desktop-body-group"));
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

TEST_F(DesktopSample, F6ShiftF6AndEscapeMoveBetweenTheSidebarAndThePage) {
    // Nothing focused yet: F6 enters the sidebar at its selected entry.
    ASSERT_FALSE(focusIn("kx-desktop-sidebar-group"));
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("kx-sidebar-item-genres"));

    // Sidebar to page: the page's first element, then where the keyboard last was.
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("sample-page-button"));
    kxtest::pressKey(window, Qt::Key_Tab);
    EXPECT_TRUE(focusIn("sample-page-button-2"));

    // Page to sidebar, and back to the page's second element.
    kxtest::pressKey(window, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn("kx-sidebar-item-genres"));
    kxtest::pressKey(window, Qt::Key_Down);
    EXPECT_TRUE(focusIn("kx-sidebar-item-schedule"));
    kxtest::pressKey(window, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn("sample-page-button-2"));

    // The sidebar is entered where the keyboard left it, not at the selected entry.
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("kx-sidebar-item-schedule"));

    // Escape from the sidebar goes to the page; in the page it stays put.
    kxtest::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(focusIn("sample-page-button-2"));
    kxtest::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(focusIn("sample-page-button-2"));

    // Ctrl+K reaches the search field from the page. Escape there is the field's: the
    // focus stays on it, with its text, and never jumps into the page; F6 leaves it.
    kxtest::pressKey(window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(focusIn("kx-sidebar-search"));
    for (char letter : {'k', 'i', 'e', 'm'})
        QTest::keyClick(window, letter);
    kxtest::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(focusIn("kx-sidebar-search"));
    EXPECT_EQ(window->activeFocusItem()->property("text").toString(), QStringLiteral("kiem"));
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("sample-page-button-2"));
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("kx-sidebar-search"));
    fixture.grab("shell_desktop_f6_sidebar.png");
}

TEST_F(DesktopSample, APageWithNothingToFocusStillTakesTheKeyboardFromTheSidebar) {
    for (const char* name : {"sample-page-button", "sample-page-button-2"})
        fixture.find(name)->setEnabled(false);
    fixture.find("kx-sidebar-item-home")->forceActiveFocus();
    kxtest::pressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(focusIn("kx-desktop-body-group"));
    EXPECT_FALSE(focusIn("kx-desktop-sidebar-group"));
    kxtest::pressKey(window, Qt::Key_F6);
    EXPECT_TRUE(focusIn("kx-sidebar-item-home"));
}

}  // namespace
