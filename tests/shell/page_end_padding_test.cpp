// Room after a page's scrolling content while the mini player floats over the page: the
// shell's padding follows the mini window, and it goes to the scroll views that reach the
// page's bottom (also ones that come later), never to a row that scrolls sideways or a
// list that stops above the bottom; it comes off again with the mini window.
#include "app/app_shell_state.h"
#include "ui/page_end_padding.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

namespace {

TEST(PageEndPadding, TheShellPadsByTheMiniWindowWhileItShows) {
    kx::AppShellState state;
    QSignalSpy changed(&state, &kx::AppShellState::miniPlayerChanged);
    EXPECT_EQ(state.pageEndPadding(), 0);
    state.setMiniPlayerHeight(202.5);
    EXPECT_EQ(state.pageEndPadding(), 0) << "no mini window yet";
    state.setMiniPlayerShown(true);
    EXPECT_EQ(state.pageEndPadding(), 202.5 + 32) << "its height and a gap below and above it";
    state.setMiniPlayerHeight(112.5);
    EXPECT_EQ(state.pageEndPadding(), 112.5 + 32);
    state.setMiniPlayerShown(false);
    EXPECT_EQ(state.pageEndPadding(), 0);
    EXPECT_EQ(changed.count(), 4);
}

TEST(PageEndPadding, ScrollViewsReachingTheBottomGetTheRoomAndGiveItBack) {
    kxtest::QmlViewFixture fixture(QSize(480, 600));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("PageEndPaddingSample.qml"))))
        << fixture.errors().toStdString();
    auto margin = [&](const char* name) { return fixture.find(QString::fromLatin1(name))->property("bottomMargin").toReal(); };
    const double mini = 202.5 + 32;

    fixture.root()->setProperty("padding", mini);
    EXPECT_EQ(margin("main-scroll"), 8 + mini);
    EXPECT_EQ(margin("card-row"), 0) << "a row that scrolls sideways";
    EXPECT_EQ(margin("short-list"), 0) << "a list that stops above the bottom";

    // Scrolled to the end, the last control sits above the mini window.
    QQuickItem* scroll = fixture.find(QStringLiteral("main-scroll"));
    const qreal end = scroll->property("contentHeight").toReal() + margin("main-scroll") - scroll->height();
    scroll->setProperty("contentY", end);
    QQuickItem* last = fixture.find(QStringLiteral("last-control"));
    EXPECT_LE(last->mapToScene(QPointF(0, last->height())).y(), 600 - 202.5 - 16);

    // A page that comes later gets it too, and the one that left gives it back.
    fixture.root()->setProperty("secondPage", true);
    QQuickItem* second = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        second = fixture.find(QStringLiteral("second-list"));
        return second && second->property("bottomMargin").toReal() == mini;
    }));
    EXPECT_TRUE(kxtest::runUntil([&] { return margin("main-scroll") == 8; }));

    fixture.root()->setProperty("padding", 0);
    EXPECT_EQ(second->property("bottomMargin").toReal(), 0);
    fixture.root()->setProperty("secondPage", false);
    QMetaObject::invokeMethod(fixture.root()->findChild<QObject*>(QStringLiteral("padding")), "apply");
    EXPECT_EQ(margin("main-scroll"), 8) << "nothing padded without a mini window";
}

}  // namespace
