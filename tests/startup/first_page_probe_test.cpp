// When the first page counts as shown: only once a frame that holds it is on screen. With
// the threaded render loop the render thread swaps frames of its own while an animator
// runs there (the splash's); those frames, swapped while the page was being made, must
// not count.
#include "app/first_page_probe.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

TEST(FirstPageProbe, CountsOnlyAFrameThatHoldsThePage) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs X with OpenGL and the threaded render loop (ctest -R startup_xvfb)";
    QQuickView window;
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.resize(400, 300);
    window.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick\n"
                                         "Item { Rectangle { width: 40; height: 40; color: 'red'\n"
                                         "  RotationAnimator on rotation { from: 0; to: 360; duration: 500;"
                                         " loops: Animation.Infinite } } }")));
    ASSERT_EQ(window.status(), QQuickView::Ready);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The animator turns on the render thread from the first frames on.
    kxtest::runFor(200);

    // What the render thread did with the page: synced it, then swapped a frame holding it.
    std::atomic<bool> pageSynced{false};
    std::atomic<bool> pageSwapped{false};
    std::atomic<int> swaps{0};
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [&] {
            if (window.contentItem()->findChild<QQuickItem*>(QStringLiteral("app-shell")))
                pageSynced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { pageSwapped = pageSynced.load(); ++swaps; },
        Qt::DirectConnection);
    int shown = 0;
    bool pageWasOnScreen = false;
    kx::whenFirstPageShown(window, [&] {
        ++shown;
        pageWasOnScreen = pageSwapped;
    });

    // The page is made, and making it takes a while, during which the animator's frames
    // are swapped.
    QQmlComponent page(window.engine());
    page.setData("import QtQuick\nRectangle { objectName: 'app-shell'; anchors.fill: parent; color: 'blue' }",
                 QUrl());
    auto* shell = qobject_cast<QQuickItem*>(page.create());
    ASSERT_NE(shell, nullptr);
    shell->setParent(window.rootObject());
    shell->setParentItem(window.rootObject());
    const int swapsBefore = swaps;
    QThread::msleep(150);
    ASSERT_GT(swaps, swapsBefore) << "the animator did not turn on the render thread";

    ASSERT_TRUE(kxtest::runUntil([&] { return shown > 0; }));
    EXPECT_TRUE(pageWasOnScreen);
    kxtest::runFor(100);
    EXPECT_EQ(shown, 1);
    delete shell;
}

}  // namespace
