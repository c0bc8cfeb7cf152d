// The router's view: each navigator shown by a stack view that follows it, the shell
// pages inside the shell's frame, full-window pages above it.
#include "core/config/config_features_provider.h"
#include "core/layout/form_factor.h"
#include "platform/memory/freed_heap_return.h"
#include "qml_view_fixture.h"
#include "session_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"
#include "ui/left_page_memory.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlEngine>
#include <QTest>

namespace {

// Drives the real router and checks that the QML view follows it. SetUp makes the container
// global, reads the router from it and loads RouterView.qml; TearDown clears the global again. A
// test then navigates through the router, calls settle(), and compares stack depths, the page on
// top and the location. There are two nested stacks: the root one holds the shell or full-window
// pages, and the shell holds its own stack of pages. Checks made before settle() could catch a
// stack in the middle of a transition.
class RouterView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kx::applyAppFont());
        kx::ProviderContainer::setGlobal(&container);
        router = container.read(kx::routerProvider);
        ASSERT_TRUE(fixture.load(QUrl("qrc:/Korvanta/app/RouterView.qml"))) << fixture.errors().toStdString();
        rootStack = fixture.find("root-navigator");
        ASSERT_NE(rootStack, nullptr);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the container
    // it names still exists.
    void TearDown() override { kx::ProviderContainer::setGlobal(nullptr); }

    // Waits for the stack views to finish their transitions.
    void settle() {
        // A failed ASSERT here returns from settle() only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(kxtest::runUntil([&] {
            // The items are listed anew on each pass, since a transition may add or remove some.
            // An item without a busy property reads as not busy.
            for (QQuickItem* stack : fixture.root()->findChildren<QQuickItem*>()) {
                if (stack->property("busy").toBool())
                    return false;
            }
            return true;
        }));
        kxtest::runFor(20);
    }

    // Looked up on each call, not kept, because the shell can be gone: after going to
    // /dang-xem-may-khac this gives null.
    QQuickItem* shellStack() const { return fixture.find("shell-navigator"); }

    // Passes null through, so a missing stack becomes a failed check and not a crash.
    static QQuickItem* current(QQuickItem* stack) {
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    // -1 is no possible depth, so a missing stack cannot be mistaken for an empty one.
    static int depth(QQuickItem* stack) { return stack ? stack->property("depth").toInt() : -1; }

    // What the user sees on top: the page of the root stack, or of the shell inside it.
    QString shownScreen() const {
        // With the shell on top of the root stack, the page the user sees is one level further in.
        // Nothing on top gives an empty name, which matches no expected screen.
        QQuickItem* top = current(rootStack);
        if (top && top->objectName() == "app-shell")
            top = current(top->findChild<QQuickItem*>("shell-navigator"));
        // A placeholder names its screen; a built page is known by its object name.
        if (top && !top->property("screen").isValid())
            return top->objectName();
        return top ? top->property("screen").toString() : QString();
    }

    // The shell around the pages reads the device and the configuration's switches.
    kx::ProviderContainer container{{routertest::sessionStartingAs(routertest::signedInUser()),
                                     kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
                                     kx::isTabletProvider.overrideWithValue(false),
                                     kx::configFeaturesProvider.overrideWithValue(std::nullopt)}};
    kx::Router* router = nullptr;
    // Declared after the container, so it is destroyed first: the loaded view goes while the
    // container still stands.
    kxtest::QmlViewFixture fixture;
    QQuickItem* rootStack = nullptr;
};

TEST_F(RouterView, ShowsTheShellPagesInsideTheShell) {
    settle();
    EXPECT_EQ(depth(rootStack), 1);
    EXPECT_EQ(current(rootStack)->objectName(), "app-shell");
    EXPECT_EQ(current(rootStack)->property("location").toString(), "/");
    EXPECT_EQ(depth(shellStack()), 1);
    EXPECT_EQ(shownScreen(), "HomeScreen");

    // The push grows the shell's stack from 1 to 2, while the root stack keeps the shell as its
    // single page.
    router->push("/phim/%C4%91%E1%BA%A3o-h%E1%BA%A3i-t%E1%BA%B7c");
    settle();
    EXPECT_EQ(depth(rootStack), 1);
    EXPECT_EQ(depth(shellStack()), 2);
    EXPECT_EQ(shownScreen(), "MovieDetailScreen");
    EXPECT_EQ(current(rootStack)->property("location").toString(), "/phim/%C4%91%E1%BA%A3o-h%E1%BA%A3i-t%E1%BA%B7c");
    QQuickItem* detail = current(shellStack());
    // The location keeps its percent escapes, but the page receives the decoded alias.
    EXPECT_EQ(detail->property("movieAlias").toString(), "đảo-hải-tặc");
    fixture.grab("router_movie_detail.png");

    // The depth comes from the location, not from what was open: go() to a chapter gives 3 here
    // from two shell pages, and also 3 in the next test from one.
    router->go("/truyen/abc/12?nghe=1");
    settle();
    EXPECT_EQ(depth(shellStack()), 3);
    EXPECT_EQ(shownScreen(), "story-reader-screen");
    fixture.grab("router_story_reader.png");
}

TEST_F(RouterView, FollowsPushPopAndReplace) {
    // Kept to compare identity later: a rebuilt shell would show the same pages but be another
    // item.
    QQuickItem* shellFrame = current(rootStack);
    router->go("/truyen/abc/3");
    settle();
    EXPECT_EQ(depth(shellStack()), 3);

    router->go("/truyen/abc/4");  // the reader replaced, the pages below kept
    settle();
    EXPECT_EQ(depth(shellStack()), 3);
    EXPECT_EQ(router->location(), "/truyen/abc/4");
    // The depth stays 3 either way, so the chapter is what proves that the reader on top is the
    // new one.
    EXPECT_EQ(current(shellStack())->property("chapter").toInt(), 4);

    router->go("/truyen/abc");  // popped back to the story
    settle();
    EXPECT_EQ(depth(shellStack()), 2);
    EXPECT_EQ(shownScreen(), "story-detail-screen");

    router->push("/xem?phim=abc&tap=e1");  // a full-window page over the shell
    settle();
    EXPECT_EQ(depth(rootStack), 2);
    EXPECT_EQ(shownScreen(), "WatchScreen");
    fixture.grab("router_watch_window.png");

    // pop() takes the topmost page, the full-window one on the root stack, and leaves the shell's
    // own pages as they were.
    EXPECT_TRUE(router->pop());
    settle();
    EXPECT_EQ(depth(rootStack), 1);
    EXPECT_EQ(shownScreen(), "story-detail-screen");
    EXPECT_EQ(current(rootStack), shellFrame);  // the same shell all along

    // Only the top page is swapped: the story gives way to the genres and the page below stays,
    // hence still depth 2.
    router->replace("/the-loai");
    settle();
    EXPECT_EQ(depth(shellStack()), 2);
    EXPECT_EQ(shownScreen(), "GenresScreen");
    EXPECT_EQ(current(rootStack), shellFrame);

    router->go("/dang-xem-may-khac");  // the shell goes
    settle();
    EXPECT_EQ(depth(rootStack), 1);
    EXPECT_EQ(shownScreen(), "OtherDeviceScreen");
    EXPECT_EQ(shellStack(), nullptr);
}

// Pages that leave hand their memory back once, after they are gone; pushing keeps it.
TEST_F(RouterView, PagesThatLeaveReleaseTheirMemoryOnceAfterTheyGo) {
    // An engine keeps one instance of a QML singleton, so this is the object the loaded view uses.
    auto* memory = fixture.view().engine()->singletonInstance<kx::LeftPageMemory*>(
        qmlTypeId("Korvanta", 1, 0, "LeftPageMemory"));
    ASSERT_NE(memory, nullptr);
    // Must stay below the 600 given to runFor() in this test, so that a release that was due would
    // have happened before the count is checked.
    memory->setQuietMs(400);
    settle();
    const int releases = memory->releases();

    router->push("/the-loai");
    settle();
    kxtest::runFor(600);
    EXPECT_EQ(memory->releases(), releases) << "a push drops no page";

    // QPointer turns null when the item is deleted, so it can be asked after the pop without
    // touching a dead page.
    QPointer<QQuickItem> genres = current(shellStack());
    const int trims = kx::freedHeapReturns();
    EXPECT_TRUE(router->pop());
    router->push("/the-loai");  // more navigation within the wait: still one release
    EXPECT_TRUE(router->pop());
    settle();
    ASSERT_TRUE(kxtest::runUntil([&] { return memory->releases() > releases; }));
    EXPECT_TRUE(genres.isNull()) << "the popped page is gone";
    // Outlasts the quiet time once more, so a second release from the second pop would show in the
    // count.
    kxtest::runFor(600);
    EXPECT_EQ(memory->releases(), releases + 1);
    // Polled, because the heap may be handed back later than the release is counted.
    EXPECT_TRUE(kxtest::runUntil([&] { return kx::freedHeapReturns() > trims; }));
    EXPECT_EQ(shownScreen(), "HomeScreen");
}

TEST_F(RouterView, NotFoundPageLeadsHome) {
    router->go("/khong-co-trang-nay");
    settle();
    // The error page is on the root stack itself, not inside the shell.
    QQuickItem* page = current(rootStack);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "route-error-page");
    EXPECT_EQ(page->property("title").toString(), "Không tìm thấy trang");
    fixture.grab("router_not_found.png");

    QQuickItem* home = fixture.find("route-error-home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->property("label").toString(), "Về trang chủ");
    EXPECT_TRUE(home->hasActiveFocus());
    // The click needs window coordinates, so the button's centre is mapped from the item to the
    // scene.
    const QPointF center = home->mapToScene(QPointF(home->width() / 2, home->height() / 2));
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, center.toPoint());
    settle();
    EXPECT_EQ(router->location(), "/");
    EXPECT_EQ(shownScreen(), "HomeScreen");
}

}  // namespace
