// TV rows driven by the remote inside the TV shell: the first focus, arrows between and
// along rows, the sidebar at the left edge and on Back, rows that change size, and a
// screen opened again.
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "test_support.h"
#include "ui/focus_search.h"
#include "ui/nav/tv_sidebar_state.h"
#include "ui/tv_focus/tv_focus_memory.h"
#include "ui/tv_focus/tv_focus_node.h"
#include "ui/tv_focus/tv_focus_region_state.h"
#include "ui/tv_focus/tv_row_item_model.h"
#include "ui/tv_focus/tv_row_state.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QQuickWindow>

namespace {

class TvFocusView : public ::testing::Test {
protected:
    void load(const QVariantMap& properties = {}, const QString& file = QStringLiteral("TvFocusSample.qml")) {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, file), properties)) << fixture.errors().toStdString();
        window = &fixture.view();
        ASSERT_TRUE(kxtest::activate(*window));
    }

    kx::TvFocusMemory& memory() { return *scope.container().read(kx::tvFocusMemoryProvider); }
    kx::TvRowState* row(const QString& key) {
        QQuickItem* view = fixture.find("row-" + key);
        return view ? qobject_cast<kx::TvRowState*>(view->property("rowState").value<QObject*>()) : nullptr;
    }
    kx::TvFocusRegionState* region() {
        QQuickItem* view = fixture.find("sample-region");
        return view ? qobject_cast<kx::TvFocusRegionState*>(view->property("regionState").value<QObject*>())
                    : nullptr;
    }
    QQuickItem* list(const QString& key) {
        return row(key) ? row(key)->list() : nullptr;
    }
    QString focusName() {
        QQuickItem* item = window->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Waits for the focus to land on the named item; the name it rests on otherwise.
    QString waitFocus(const QString& name, int timeoutMs = 2000) {
        kxtest::runUntil([&] { return focusName() == name; }, timeoutMs);
        return focusName();
    }
    // A key press (a repeat when `autoRepeat`); whether something used it.
    bool key(int code, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(), autoRepeat);
        press.setAccepted(false);
        QCoreApplication::sendEvent(window, &press);
        if (!autoRepeat) {
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &release);
        }
        return press.isAccepted();
    }
    QString sidebarEntry(int index) { return QStringLiteral("kx-tv-sidebar-%1").arg(index); }

    kxtest::DeviceScope scope{kx::DeviceKind::tv};
    kxtest::QmlViewFixture fixture{QSize(1280, 720)};
    QQuickWindow* window = nullptr;
};

TEST_F(TvFocusView, FirstFocusGoesToTheFirstRowInOrderPastTheEmptyOne) {
    load();
    EXPECT_EQ(waitFocus("first-card-0"), "first-card-0");
    ASSERT_NE(region(), nullptr);
    EXPECT_TRUE(region()->initialFocusDone());
    EXPECT_TRUE(region()->focusWithin());
    EXPECT_EQ(memory().sectionOf().value_or(QString()), QStringLiteral("first"));
}

TEST_F(TvFocusView, FirstFocusGoesToTheRememberedRowAndItem) {
    memory().setSection("third");
    memory().setIndex("third", 5);
    load();
    EXPECT_EQ(waitFocus("third-card-5"), "third-card-5");
}

TEST_F(TvFocusView, ARememberedRowThatIsGoneGivesTheFirstRowAtItsItem) {
    memory().setSection("gone");
    memory().setIndex("first", 2);
    load();
    EXPECT_EQ(waitFocus("first-card-2"), "first-card-2");
}

TEST_F(TvFocusView, AControlFocusedBeforeTheFirstFrameKeepsTheFocus) {
    load({{"earlyControl", true}});
    kxtest::runFor(150);
    EXPECT_EQ(focusName(), "sample-early-button");
    ASSERT_NE(region(), nullptr);
    EXPECT_TRUE(region()->initialFocusDone()) << "not tried again";
}

TEST_F(TvFocusView, KeysAtTheEdgesAreUsedAndMoveNothing) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    EXPECT_TRUE(key(Qt::Key_Up));
    EXPECT_EQ(focusName(), "first-card-0");

    row("first")->focusIndex(39);
    ASSERT_EQ(waitFocus("first-card-39"), "first-card-39");
    EXPECT_TRUE(key(Qt::Key_Right));
    kxtest::runFor(50);
    EXPECT_EQ(focusName(), "first-card-39");

    row("third")->focusIndex(0);
    ASSERT_EQ(waitFocus("third-card-0"), "third-card-0");
    EXPECT_TRUE(key(Qt::Key_Down));
    kxtest::runFor(50);
    EXPECT_EQ(focusName(), "third-card-0");
}

TEST_F(TvFocusView, HeldRightStepsOneItemPerRepeat) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(key(Qt::Key_Right, true));
        EXPECT_EQ(focusName(), QStringLiteral("first-card-%1").arg(i));
    }
    EXPECT_EQ(row("first")->focusedIndex(), 5);
    EXPECT_EQ(memory().indexOf("first"), 5);
}

TEST_F(TvFocusView, LeftOnTheFirstItemGoesToTheSidebarsSelectedEntry) {
    load({{"selectedIndex", 2}});
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(focusName(), "first-card-0");
    EXPECT_TRUE(key(Qt::Key_Left));
    EXPECT_EQ(focusName(), sidebarEntry(2));
}

TEST_F(TvFocusView, LeftOnTheFirstItemWithoutASidebarIsLeftToOthers) {
    load({}, QStringLiteral("TvFocusBareSample.qml"));
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    EXPECT_FALSE(key(Qt::Key_Left));
    EXPECT_EQ(focusName(), "first-card-0");
    EXPECT_FALSE(key(Qt::Key_Escape)) << "Back too";
}

TEST_F(TvFocusView, BackOnARowGoesToTheSidebarAndKeepsTheScreen) {
    load({{"selectedIndex", 3}});
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    EXPECT_TRUE(key(Qt::Key_Escape));
    EXPECT_EQ(focusName(), sidebarEntry(3));
    EXPECT_FALSE(region()->focusWithin());
    EXPECT_EQ(fixture.root()->property("selections").toInt(), 0);
    EXPECT_EQ(fixture.root()->property("selectedIndex").toInt(), 3);

    // On the sidebar the shell's rule holds: Back goes Home.
    key(Qt::Key_Escape);
    EXPECT_EQ(fixture.root()->property("selections").toInt(), 1);
}

TEST_F(TvFocusView, DownAndUpGoToTheNearestItemByCentre) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Right);
    ASSERT_EQ(focusName(), "first-card-4");
    // Centre 1064 in the window; the plain row's cards are centred at 316, 638, 960, 1282.
    EXPECT_EQ(kxtest::centreOf(fixture.find("first-card-4")).x(), 1064);
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_EQ(waitFocus("second-card-2"), "second-card-2");
    // From 960 up: 862 (item 3) is nearer than the remembered item 4 at 1064.
    EXPECT_TRUE(key(Qt::Key_Up));
    EXPECT_EQ(waitFocus("first-card-3"), "first-card-3");
}

TEST_F(TvFocusView, AVerticalMoveFromAnItemNotBuiltGoesToTheRememberedItem) {
    memory().setSection("third");
    memory().setIndex("first", 30);
    memory().setIndex("second", 3);
    load();
    ASSERT_EQ(waitFocus("third-card-0"), "third-card-0");
    ASSERT_EQ(row("first")->focusedIndex(), 30);
    ASSERT_FALSE(row("first")->rectOf(30));
    EXPECT_TRUE(region()->moveVertical(row("first"), true));
    EXPECT_EQ(waitFocus("second-card-3"), "second-card-3");
}

TEST_F(TvFocusView, FocusingAnItemNotBuiltJumpsAndFocusesItAFrameLater) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    QQuickItem* firstList = list("first");
    ASSERT_NE(firstList, nullptr);
    ASSERT_EQ(fixture.find("first-card-30"), nullptr);

    row("first")->focusIndex(30);
    // The right edge of item 30 ends 48 px inside the list's right edge at once.
    const double target = 48 + 30 * 202 + 180 - (firstList->width() - 48);
    EXPECT_DOUBLE_EQ(firstList->property("contentX").toDouble(), target - 48);
    EXPECT_EQ(focusName(), "first-card-0");
    EXPECT_EQ(row("first")->pendingIndex(), 30);

    EXPECT_EQ(waitFocus("first-card-30"), "first-card-30");
    EXPECT_EQ(row("first")->pendingIndex(), std::nullopt);
    EXPECT_DOUBLE_EQ(firstList->property("contentX").toDouble(), target - 48);
}

TEST_F(TvFocusView, ComingBackFromTheSidebarReturnsToTheRowLeft) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    row("third")->focusIndex(2);
    ASSERT_EQ(waitFocus("third-card-2"), "third-card-2");
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    ASSERT_EQ(focusName(), sidebarEntry(1));

    // The sidebar's arrow lands on the row beside the entry; the focus moves on.
    key(Qt::Key_Right);
    EXPECT_EQ(waitFocus("third-card-2"), "third-card-2");
    EXPECT_EQ(row("first")->focusedIndex(), 0);
}

TEST_F(TvFocusView, ARowThatShrinksDropsTheHandlesPastItsEnd) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    row("third")->focusIndex(11);
    ASSERT_EQ(waitFocus("third-card-11"), "third-card-11");
    ASSERT_NE(row("third")->existingNode(11), nullptr);

    fixture.root()->setProperty("thirdCount", 3);
    for (int i = 3; i < 12; ++i) {
        EXPECT_EQ(row("third")->existingNode(i), nullptr) << i;
        EXPECT_EQ(row("third")->findChild<kx::TvFocusNode*>(QStringLiteral("tv-third-%1").arg(i)), nullptr) << i;
    }
    EXPECT_EQ(row("third")->focusedIndex(), 2);
    row("third")->focusSection();
    EXPECT_EQ(waitFocus("third-card-2"), "third-card-2");
}

TEST_F(TvFocusView, ARowThatGrowsKeepsItsBuiltItemsAndTheFocus) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    row("third")->focusIndex(2);
    ASSERT_EQ(waitFocus("third-card-2"), "third-card-2");
    QQuickItem* focusedCard = window->activeFocusItem();

    fixture.root()->setProperty("thirdCount", 30);
    kxtest::runFor(50);
    EXPECT_EQ(window->activeFocusItem(), focusedCard);
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(focusName(), "third-card-3");
}

// A region that goes with its view leaves nothing behind: an item made later at the
// same address must not find it.
TEST(TvFocusRegion, GoesWithItsView) {
    for (int round = 0; round < 50; ++round) {
        auto* view = new QQuickItem;
        auto* region = new kx::TvFocusRegionState(view);
        region->setView(view);
        auto* inside = new QQuickItem(view);
        ASSERT_EQ(kx::TvFocusRegionState::enclosing(inside), region);
        delete view;

        // Made the same way, so that the allocator is likely to hand out that address again.
        auto later = std::make_unique<QQuickItem>();
        auto* child = new QQuickItem(later.get());
        ASSERT_EQ(kx::TvFocusRegionState::enclosing(child), nullptr) << "round " << round;
    }
}

TEST(TvRowItemModel, FollowsTheCountAtTheEnd) {
    kx::TvRowItemModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setCount(12);
    EXPECT_EQ(model.rowCount(), 12);
    model.setCount(3);
    EXPECT_EQ(model.rowCount(), 3);
    model.setCount(-1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TvFocusView, AScreenOpenedAgainGoesToTheRememberedRowAndItem) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    row("third")->focusIndex(5);
    ASSERT_EQ(waitFocus("third-card-5"), "third-card-5");

    fixture.root()->setProperty("regionShown", false);
    kxtest::runFor(50);
    ASSERT_TRUE(kx::TvSidebarState::focusSelected());
    fixture.root()->setProperty("regionShown", true);
    // The sidebar held the focus as the new screen came: it keeps it.
    kxtest::runFor(100);
    EXPECT_EQ(focusName(), sidebarEntry(1));

    fixture.root()->setProperty("regionShown", false);
    kxtest::runFor(50);
    // Nothing holds the focus as the screen opens this time.
    window->activeFocusItem()->setFocus(false);
    ASSERT_FALSE(kx::focusIsOnElement(window));
    fixture.root()->setProperty("regionShown", true);
    EXPECT_EQ(waitFocus("third-card-5"), "third-card-5");
}

TEST_F(TvFocusView, TheLastItemOfAScrolledRowEnds48PixelsIn) {
    load();
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(waitFocus("first-card-0"), "first-card-0");
    row("first")->focusIndex(38);
    ASSERT_EQ(waitFocus("first-card-38"), "first-card-38");
    key(Qt::Key_Right);
    ASSERT_EQ(focusName(), "first-card-39");
    kxtest::runFor(400);
    fixture.settle();

    // The view may rebuild the card while it settles: look it up once it stands.
    QQuickItem* card = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (card = fixture.find("first-card-39")) != nullptr; }));
    QQuickItem* firstList = list("first");
    ASSERT_NE(firstList, nullptr);
    const QRectF cardBox = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QRectF listBox = firstList->mapRectToScene(QRectF(0, 0, firstList->width(), firstList->height()));
    EXPECT_NEAR(listBox.right() - cardBox.right(), 48, 0.5);
    fixture.grab("tv_focus_row_end.png");
}

}  // namespace
