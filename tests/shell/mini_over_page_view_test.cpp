// A page under the floating mini window, on the phone shell and on the desktop shell: Tab
// walks the page, then the mini window's buttons, then what follows the page (the bottom
// bar; on the desktop the page again, whose focus group Tab goes round), and Shift+Tab
// walks it back. Every page control the keys reach is scrolled clear of the window.
#include "input_events.h"
#include "reader_tree.h"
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
            name.startsWith(QStringLiteral("row-")) ||
            (name.startsWith(QStringLiteral("kx-bottom-nav-item-"))) ||
            (name.startsWith(QStringLiteral("kx-sidebar-item-")) && !name.endsWith(QStringLiteral("-box"))))
            return name;
    }
    return QStringLiteral("(none)");
}

// Shows the sample page under the mini window in `fixture`, focused and settled.
::testing::AssertionResult openSample(kxtest::QmlViewFixture& fixture, const QVariantMap& properties = {}) {
    if (!fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("MiniOverPageSample.qml")), properties))
        return ::testing::AssertionFailure() << fixture.errors().toStdString();
    if (!kxtest::activate(fixture.view()))
        return ::testing::AssertionFailure() << "the window did not take the focus";
    fixture.settle();
    return ::testing::AssertionSuccess();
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
        ASSERT_TRUE(openSample(fixture, {{QStringLiteral("desktop"), c.desktop}}));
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

// Shift+Tab from the mini window's first button goes to the page's last control in view,
// not to the last row a list has built far below its view; that control is then clear of
// the window.
TEST(MiniOverPage, ShiftTabFromTheMiniWindowGoesToTheLastControlInView) {
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "phone");
        kxtest::QmlViewFixture fixture(desktop ? QSize(1280, 800) : QSize(480, 844));
        ASSERT_TRUE(openSample(fixture, {{QStringLiteral("desktop"), desktop}, {QStringLiteral("lazyList"), true}}));
        QQuickWindow& window = fixture.view();
        QQuickItem* list = fixture.find(QStringLiteral("sample-list"));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(fixture.find(QStringLiteral("row-39")), nullptr) << "the list has built its rows far below";
        const QRectF view = sceneBox(list);
        // The last row that shows in the list, as the test sees it.
        QString lastShown;
        for (int i = 0; i < 40; ++i) {
            QQuickItem* row = fixture.find(QStringLiteral("row-%1").arg(i));
            if (row && sceneBox(row).intersects(view))
                lastShown = row->objectName();
        }
        ASSERT_FALSE(lastShown.isEmpty());
        ASSERT_NE(lastShown, QStringLiteral("row-39"));

        fixture.find(QStringLiteral("mini-0"))->forceActiveFocus(Qt::TabFocusReason);
        kxtest::pressKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        kxtest::runFor(60);
        EXPECT_EQ(focusedControl(window), lastShown);
        QQuickItem* focused = fixture.find(focusedControl(window));
        ASSERT_NE(focused, nullptr);
        EXPECT_FALSE(sceneBox(focused).intersects(sceneBox(fixture.find(QStringLiteral("sample-mini")))));
        EXPECT_TRUE(view.contains(sceneBox(focused)));
    }
}

// A screen reader walking the phone's tree meets the mini window where Tab does: after
// the page's last control, before the bottom bar.
TEST(MiniOverPage, OnThePhoneTheReaderMeetsTheMiniWindowBetweenThePageAndTheBar) {
    kxtest::QmlViewFixture fixture(QSize(480, 844));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("MiniOverPageSample.qml"))))
        << fixture.errors().toStdString();
    fixture.settle();
    QAccessibleInterface* home = QAccessible::queryAccessibleInterface(fixture.find(QStringLiteral("kx-bottom-nav-item-home")));
    ASSERT_NE(home, nullptr);
    const QString homeName = home->text(QAccessible::Name);
    ASSERT_FALSE(homeName.isEmpty());
    const QStringList names = kxtest::readableNames(QAccessible::queryAccessibleInterface(&fixture.view()));
    const qsizetype pageLast = names.indexOf(QStringLiteral("Nút 12"));
    const qsizetype miniFirst = names.indexOf(QStringLiteral("Mini 1"));
    const qsizetype miniLast = names.indexOf(QStringLiteral("Mini 3"));
    const qsizetype bar = names.indexOf(homeName);
    ASSERT_GE(pageLast, 0) << names.join(u", ").toStdString();
    EXPECT_LT(pageLast, miniFirst) << names.join(u", ").toStdString();
    EXPECT_LT(miniFirst, miniLast);
    EXPECT_LT(miniLast, bar) << names.join(u", ").toStdString();
}

}  // namespace
