// The TV shell's Back key: Back in the page moves focus to the sidebar, Back in the
// sidebar goes Home and holds focus on the Home entry for 800 ms, Back on Home arms the
// exit with its hint, and a second Back within 2 s closes the app (observed here, not
// performed).
#include "input_events.h"
#include "qml_view_fixture.h"
#include "shell_view_fixture.h"
#include "ui/nav/nav_destination.h"
#include "ui/nav/tv_shell_state.h"
#include "ui/nav/tv_sidebar_state.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickWindow>

namespace {

using shelltest::ShellDevice;

class TvShell : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TvShellSample.qml"))) << fixture.errors().toStdString();
        window = &fixture.view();
        ASSERT_TRUE(kxtest::activate(*window));
        state = qobject_cast<kx::TvShellState*>(fixture.root()->property("shellState").value<QObject*>());
        ASSERT_NE(state, nullptr);
    }

    // The sidebar entry of a destination of the sample's list.
    QQuickItem* entry(const QString& id) {
        const auto list = kx::fromVariantList(fixture.root()->property("destinations").toList());
        return fixture.find("kx-tv-sidebar-" + QString::number(kx::indexOfId(list, id)));
    }
    QQuickItem* hint() {
        // A hint that went is deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fixture.find("kx-tv-exit-hint");
    }
    QQuickItem* pageButton() { return fixture.find("sample-page-button"); }
    bool focusOn(QQuickItem* item) { return item && window->activeFocusItem() == item; }
    int selectedIndex() { return fixture.root()->property("selectedIndex").toInt(); }
    void back(bool autoRepeat = false) { kxtest::pressKey(window, Qt::Key_Escape, Qt::NoModifier, autoRepeat); }

    ShellDevice device{kx::DeviceKind::tv};
    kxtest::QmlViewFixture fixture{QSize(1920, 1080)};
    QQuickWindow* window = nullptr;
    kx::TvShellState* state = nullptr;
};

TEST_F(TvShell, SecondBackOnHomeWithinTwoSecondsCloses) {
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    ASSERT_TRUE(focusOn(entry("home")));
    EXPECT_EQ(hint(), nullptr);

    back();
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(state->exitArmed());
    EXPECT_EQ(kxtest::attached(hint(), "Accessible.name").toString(), "Bấm Back lần nữa để thoát");
    fixture.grab("shell_tv_exit_hint.png");

    back();
    EXPECT_EQ(device.exits(), 1);
    EXPECT_FALSE(state->exitArmed());
    EXPECT_EQ(selectedIndex(), 1) << "no navigation";

    // After 2 s without a second Back the hint goes; the next Back shows it again.
    back();
    ASSERT_TRUE(state->exitArmed());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return hint() == nullptr; }));
    EXPECT_GE(clock.elapsed(), kx::TvShellState::exitWindowMs - 50);
    back();
    EXPECT_NE(hint(), nullptr);
    EXPECT_EQ(device.exits(), 1);
}

TEST_F(TvShell, ReleasesAndRepeatsOfBackDoNothingMore) {
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    ASSERT_TRUE(state->exitArmed());
    for (int i = 0; i < 3; ++i)
        back(true);  // held down
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_EQ(device.exits(), 0);
    EXPECT_TRUE(state->exitArmed());

    // Go Back (the remote's key) works as Escape does.
    kxtest::pressKey(window, Qt::Key_Back);
    EXPECT_EQ(device.exits(), 1);
}

TEST_F(TvShell, FocusEnteringThePageDisarms) {
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    back();
    ASSERT_NE(hint(), nullptr);

    pageButton()->forceActiveFocus();
    EXPECT_EQ(hint(), nullptr);
    EXPECT_TRUE(state->contentFocused());

    // Back in the page goes to the sidebar; Back there arms again instead of closing.
    back();
    EXPECT_TRUE(focusOn(entry("home")));
    EXPECT_FALSE(state->contentFocused());
    EXPECT_EQ(hint(), nullptr);
    back();
    EXPECT_NE(hint(), nullptr);
    EXPECT_EQ(device.exits(), 0);
}

TEST_F(TvShell, BackInThePageFocusesTheSelectedEntry) {
    fixture.root()->setProperty("selectedIndex", 3);
    pageButton()->forceActiveFocus();
    back();
    EXPECT_TRUE(focusOn(entry("schedule")));
    EXPECT_EQ(selectedIndex(), 3) << "no navigation";

    // A page that no entry owns: the first entry takes focus.
    fixture.root()->setProperty("selectedIndex", -1);
    pageButton()->forceActiveFocus();
    back();
    EXPECT_TRUE(focusOn(entry("search")));
    EXPECT_FALSE(state->exitArmed());
}

TEST_F(TvShell, BackInTheSidebarGoesHomeAndHoldsTheHomeEntry) {
    fixture.root()->setProperty("selectedIndex", 3);
    fixture.root()->setProperty("pageFocusDelay", 100);  // the home page focuses its first row
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    ASSERT_TRUE(focusOn(entry("schedule")));

    back();
    EXPECT_EQ(fixture.root()->property("selections").toInt(), 1);
    EXPECT_EQ(selectedIndex(), 1) << "Home chosen";
    EXPECT_TRUE(focusOn(entry("home")));
    EXPECT_EQ(state->holdIndex(), 1);
    EXPECT_EQ(hint(), nullptr) << "going Home does not arm the exit";

    // The page takes focus while the hold lasts: focus comes back to Home next frame.
    ASSERT_TRUE(kxtest::runUntil([&] { return state->contentFocused(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return focusOn(entry("home")); }));
    EXPECT_TRUE(kxtest::runUntil([&] { return state->holdIndex() == -1; }));

    // Once the hold is over the page keeps focus it takes.
    pageButton()->forceActiveFocus();
    kxtest::runFor(100);
    EXPECT_TRUE(focusOn(pageButton()));
}

TEST_F(TvShell, AKeyInTheSidebarEndsTheHold) {
    fixture.root()->setProperty("selectedIndex", 5);
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    back();
    ASSERT_TRUE(focusOn(entry("home")));
    ASSERT_EQ(state->holdIndex(), 1);

    kxtest::pressKey(window, Qt::Key_Down);  // the arrow still moves focus
    EXPECT_EQ(state->holdIndex(), -1);
    EXPECT_FALSE(state->holdTimerRunning());
    EXPECT_TRUE(focusOn(entry("genres")));

    // Nothing pulls focus back now.
    pageButton()->forceActiveFocus();
    kxtest::runFor(100);
    EXPECT_TRUE(focusOn(pageButton()));
}

TEST_F(TvShell, WithoutAHomeEntryEveryPageCountsAsHome) {
    QVariantList noHome;
    for (const QVariant& d : fixture.root()->property("destinations").toList()) {
        if (d.value<kx::KxNavDestination>().id != "home")
            noHome << d;
    }
    fixture.root()->setProperty("destinations", noHome);
    fixture.root()->setProperty("selectedIndex", 2);
    kxtest::runFor(20);
    EXPECT_EQ(state->homeIndex(), -1);
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());

    back();
    EXPECT_TRUE(state->exitArmed());
    EXPECT_EQ(fixture.root()->property("selections").toInt(), 0);
    back();
    EXPECT_EQ(device.exits(), 1);
}

TEST_F(TvShell, SystemBackClosesOnlyFromTheArmedHome) {
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    EXPECT_FALSE(state->systemBack());  // refused: arms the exit
    EXPECT_TRUE(state->exitArmed());
    EXPECT_TRUE(state->systemBack());
    EXPECT_EQ(device.exits(), 1);

    // With focus in the page a refused back moves focus to the sidebar.
    pageButton()->forceActiveFocus();
    EXPECT_FALSE(state->systemBack());
    EXPECT_TRUE(focusOn(entry("home")));
    EXPECT_FALSE(state->exitArmed());

    // Away from home it goes Home.
    fixture.root()->setProperty("selectedIndex", 6);
    EXPECT_FALSE(state->systemBack());
    EXPECT_EQ(selectedIndex(), 1);
    EXPECT_EQ(device.exits(), 1);
}

// The nine entries are taller than the 720-high canvas: the column scrolls so that the
// selected entry shows whole, focused or not.
TEST_F(TvShell, TheSelectedEntryShowsWholeOnAShortScreen) {
    const auto whole = [&](QQuickItem* item) {
        const QRectF rect = item->mapRectToScene(QRectF(QPointF(), item->size()));
        return rect.top() >= 0 && rect.bottom() <= window->height();
    };
    QQuickItem* account = entry("account");
    ASSERT_NE(account, nullptr);
    ASSERT_FALSE(whole(account));  // below the edge at first
    const auto indexOf = [&](const char* id) {
        return kx::indexOfId(kx::fromVariantList(fixture.root()->property("destinations").toList()),
                             QString::fromLatin1(id));
    };
    pageButton()->forceActiveFocus();
    fixture.root()->setProperty("selectedIndex", indexOf("account"));
    fixture.settle();
    EXPECT_TRUE(whole(account));
    EXPECT_TRUE(focusOn(pageButton()));  // the page keeps the focus

    // Back to an upper entry: the column comes back with it, and with the logo above it.
    for (const char* id : {"search", "home"}) {
        fixture.root()->setProperty("selectedIndex", indexOf("account"));
        fixture.settle();
        QQuickItem* upper = entry(id);
        fixture.root()->setProperty("selectedIndex", indexOf(id));
        fixture.settle();
        EXPECT_TRUE(whole(upper)) << id;
        EXPECT_TRUE(whole(fixture.find("kx-tv-sidebar-logo"))) << id;
    }
}

TEST(TvSidebarFocus, TheNewestSidebarThatCanTakeFocusWins) {
    ShellDevice device(kx::DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(400, 720));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TwoSidebarsSample.qml"))) << fixture.errors().toStdString();
    QQuickWindow* window = &fixture.view();
    auto focusIn = [&](const char* name) {
        QQuickItem* f = window->activeFocusItem();
        return f && fixture.find(name)->isAncestorOf(f);
    };
    auto focusedLabel = [&] { return kxtest::attached(window->activeFocusItem(), "Accessible.name").toString(); };

    EXPECT_TRUE(kx::TvSidebarState::focusSelected());
    EXPECT_TRUE(focusIn("newer-sidebar"));
    EXPECT_EQ(focusedLabel(), "Lịch chiếu");
    EXPECT_TRUE(kx::TvSidebarState::focusIndex(42));  // outside the list: the first entry
    EXPECT_EQ(focusedLabel(), "Tìm");

    fixture.root()->setProperty("newerVisible", false);
    EXPECT_TRUE(kx::TvSidebarState::focusSelected());
    EXPECT_TRUE(focusIn("older-sidebar"));
    EXPECT_EQ(focusedLabel(), "Thể loại");

    fixture.root()->setProperty("visible", false);
    EXPECT_FALSE(kx::TvSidebarState::focusIndex(0));
}

TEST(TvShellRouted, BackGoesHomeThenArmsThenCloses) {
    shelltest::RoutedShell shell(kx::DeviceKind::tv, QSize(1920, 1080));
    ASSERT_TRUE(shell.loaded) << shell.fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(*shell.window()));
    QQuickItem* sidebar = shell.find("kx-tv-sidebar");
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->width(), 118);
    EXPECT_EQ(kxtest::attached(sidebar, "Accessible.name").toString(), "Menu TV");
    // Never free HD on TV: eight entries, the shop fifth.
    EXPECT_NE(shell.find("kx-tv-sidebar-7"), nullptr);
    EXPECT_EQ(shell.find("kx-tv-sidebar-8"), nullptr);
    EXPECT_EQ(kxtest::attached(shell.find("kx-tv-sidebar-4"), "Accessible.name").toString(), "Tụ Bảo Các");
    EXPECT_TRUE(shell.find("kx-tv-page")->isAncestorOf(shell.find("shell-navigator")));

    shell.go("/the-loai?the-loai=kiem-hiep");
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    EXPECT_TRUE(shell.holdsFocus("kx-tv-sidebar-2"));  // genres
    shell.fixture.grab("shell_tv_genres.png");

    kxtest::pressKey(shell.window(), Qt::Key_Escape);
    shell.settle();
    EXPECT_EQ(shell.location(), "/");
    EXPECT_TRUE(shell.holdsFocus("kx-tv-sidebar-1"));  // home

    kxtest::pressKey(shell.window(), Qt::Key_Escape);
    EXPECT_NE(shell.find("kx-tv-exit-hint"), nullptr);
    shell.fixture.grab("shell_tv_home_exit_hint.png");
    kxtest::pressKey(shell.window(), Qt::Key_Escape);
    EXPECT_EQ(shell.device.exits(), 1);
    EXPECT_EQ(shell.location(), "/");
}

}  // namespace
