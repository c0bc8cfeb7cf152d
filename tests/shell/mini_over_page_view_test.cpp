// A page under the floating mini window, on the phone shell and on the desktop shell: Tab
// walks the page, then the mini window's buttons, then what follows the page (the bottom
// bar; on the desktop the page again, whose focus group Tab goes round), and Shift+Tab
// walks it back. Every page control the keys reach is scrolled clear of the window.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

// The control that holds the focus, by its object name.
QString focusedControl(QQuickWindow& window) {
    for (QQuickItem* at = window.activeFocusItem(); at; at = at->parentItem()) {
        const QString name = at->objectName();
        if (name.startsWith(QStringLiteral("page-")) || name.startsWith(QStringLiteral("mini-")) ||
            (name.startsWith(QStringLiteral("kx-bottom-nav-item-"))) ||
            (name.startsWith(QStringLiteral("kx-sidebar-item-")) && !name.endsWith(QStringLiteral("-box"))))
            return name;
    }
    return QStringLiteral("(none)");
}

QRectF sceneBox(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
}

TEST(MiniOverPage, TabReachesTheMiniWindowAfterThePageAndThePageScrollsClearOfIt) {
    struct Case {
        bool desktop;
        QSize size;
        QString afterMini;
    };
    for (const Case& c : {Case{false, QSize(480, 844), QStringLiteral("kx-bottom-nav-item-home")},
                          Case{true, QSize(1280, 800), QStringLiteral("page-0")}}) {
        SCOPED_TRACE(c.desktop ? "desktop" : "phone");
        kxtest::QmlViewFixture fixture(c.size);
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("MiniOverPageSample.qml")),
                                 {{QStringLiteral("desktop"), c.desktop}}))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
        fixture.settle();
        QQuickWindow& window = fixture.view();
        QQuickItem* mini = fixture.find(QStringLiteral("sample-mini"));
        ASSERT_NE(mini, nullptr);
        const QRectF miniBox = sceneBox(mini);
        // The page has its room after its end, as the shell gives it.
        QQuickItem* scroll = fixture.find(QStringLiteral("sample-scroll"));
        ASSERT_TRUE(kxtest::runUntil([&] { return scroll->property("bottomMargin").toReal() > 0; }));

        fixture.find(QStringLiteral("page-0"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList walked;
        for (int i = 0; i < 15; ++i) {
            kxtest::pressKey(&window, Qt::Key_Tab);
            kxtest::runFor(30);
            const QString name = focusedControl(window);
            walked << name;
            if (name.startsWith(QStringLiteral("page-"))) {
                const QRectF box = sceneBox(fixture.find(name));
                EXPECT_FALSE(box.intersects(miniBox)) << name.toStdString() << " lies under the mini window";
                EXPECT_GE(box.top(), 0) << name.toStdString();
            }
        }
        QStringList expected;
        for (int i = 1; i < 12; ++i)
            expected << QStringLiteral("page-%1").arg(i);
        expected << QStringLiteral("mini-0") << QStringLiteral("mini-1") << QStringLiteral("mini-2") << c.afterMini;
        EXPECT_EQ(walked, expected);

        // Back the same way.
        QStringList back;
        for (int i = 0; i < 4; ++i) {
            kxtest::pressKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
            kxtest::runFor(30);
            back << focusedControl(window);
        }
        EXPECT_EQ(back, (QStringList{QStringLiteral("mini-2"), QStringLiteral("mini-1"), QStringLiteral("mini-0"),
                                     QStringLiteral("page-11")}));

        // Without the mini window the chain is the usual one.
        fixture.root()->setProperty("miniShown", false);
        kxtest::runFor(30);
        kxtest::pressKey(&window, Qt::Key_Tab);
        kxtest::runFor(30);
        EXPECT_EQ(focusedControl(window), c.afterMini);
        if (!c.desktop) {
            // Nor does the bar's last entry go into a hidden window, or a shown one.
            fixture.root()->setProperty("miniShown", true);
            kxtest::runFor(30);
            fixture.find(QStringLiteral("kx-bottom-nav-item-account"))->forceActiveFocus(Qt::TabFocusReason);
            kxtest::pressKey(&window, Qt::Key_Tab);
            kxtest::runFor(30);
            EXPECT_EQ(focusedControl(window), QStringLiteral("page-0"));
            kxtest::pressKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
            kxtest::runFor(30);
            EXPECT_EQ(focusedControl(window), QStringLiteral("kx-bottom-nav-item-account"));
        }
    }
}

}  // namespace
