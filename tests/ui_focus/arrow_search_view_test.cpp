// The arrows on a TV-like page: they leave a loader and a list for the header, follow a
// list that builds only what it shows (there and back), take the first of a row of
// chips under a wide button, stay at a row's end and at a day column's end, and bring
// what they focus into view.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "ui/focus_reveal.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

class ArrowSearch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ArrowSearchSample.qml"))))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
    }

    QString focusName() {
        QQuickItem* item = fixture.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void focus(const QString& name) {
        QQuickItem* item = fixture.find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        item->forceActiveFocus();
    }
    void press(int key) {
        kxtest::pressKey(&fixture.view(), key);
        // The reveal follows the move once the view has laid out.
        QCoreApplication::processEvents();
    }
    // Whether the focused item lies wholly within the list's viewport.
    bool shownInList() {
        QQuickItem* list = fixture.find("list");
        QQuickItem* item = fixture.view().activeFocusItem();
        const QRectF r = list->mapRectFromItem(item, QRectF(QPointF(0, 0), item->size()));
        return r.top() >= -0.5 && r.bottom() <= list->height() + 0.5;
    }

    kxtest::QmlViewFixture fixture{QSize(1000, 520)};
};

TEST_F(ArrowSearch, MovesOutOfScopesAndStopsWhereRowsAndColumnsEnd) {
    struct Move {
        const char* from;
        int key;
        const char* to;
    };
    const Move moves[] = {
        // The list sits in a loader, a scope of its own: Up still reaches the header.
        {"line-1", Qt::Key_Up, "back"},
        {"back", Qt::Key_Down, "line-1"},
        // Under a wide button the first chip of the row, not the one nearest its centre.
        {"wide", Qt::Key_Down, "chip-Lan"},
        {"chip-Lan", Qt::Key_Up, "wide"},
        // A row's end keeps the focus: the list view's own keys do not pull it back.
        {"row-2", Qt::Key_Right, "row-2"},
        {"row-0", Qt::Key_Right, "row-1"},
        // A day column keeps Up and Down; Left and Right go on to the neighbours.
        {"day-0-1", Qt::Key_Down, "day-0-1"},
        {"day-0-0", Qt::Key_Up, "day-0-0"},
        {"day-0-1", Qt::Key_Right, "day-1-1"},
        {"day-0-0", Qt::Key_Left, "wide"},
    };
    for (const Move& m : moves) {
        focus(QString::fromLatin1(m.from));
        press(m.key);
        EXPECT_EQ(focusName(), QLatin1String(m.to)) << m.from << " key " << m.key;
    }
}

TEST_F(ArrowSearch, ListThatBuildsOnlyWhatItShowsIsWalkedToItsEndAndBack) {
    focus("line-1");
    QStringList down;
    for (int i = 0; i < 26; ++i) {
        press(Qt::Key_Down);
        down.append(focusName());
        ASSERT_TRUE(shownInList()) << focusName().toStdString();
    }
    EXPECT_EQ(down.last(), "line-29");
    EXPECT_FALSE(down.contains("line-10")) << "headings are passed";
    EXPECT_GT(fixture.find("list")->property("contentY").toReal(), 500);
    // Back up past the headings, through rows the list had let go, to the header.
    for (int i = 0; i < 26; ++i) {
        press(Qt::Key_Up);
        ASSERT_TRUE(shownInList()) << focusName().toStdString();
    }
    EXPECT_EQ(focusName(), "line-1");
    press(Qt::Key_Up);
    EXPECT_EQ(focusName(), "back");
}

TEST(RevealOffset, MovesAsLittleAsShowsTheRange) {
    struct Case {
        qreal offset, start, end;
        qreal expected;
    };
    // Viewport 0..100 of the view at the offset; the content may scroll 0..400.
    const Case cases[] = {
        {0, 20, 60, 0},        // already shown
        {0, 90, 130, 30},      // below: its end comes to the viewport's end
        {200, 150, 190, 150},  // above: its start comes to the viewport's start
        {0, 50, 250, 50},      // longer than the viewport: its start stays in view
        {0, 480, 520, 400},    // beyond the end: clamped
        {50, -30, 10, 0},      // before the start: clamped
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(kx::revealOffset(c.offset, c.start, c.end, c.offset, c.offset + 100, 0, 400), c.expected)
            << c.offset << " " << c.start << ".." << c.end;
    }
}

}  // namespace
