// The title page's own controls in a window: the tappable's action, keys, focus ring and
// announcement; the synopsis toggle; the range selector's clamping; the playing row's
// one forward scroll.
#include "features/movie/detail_description.h"
#include "features/movie/reveal_playing_episode.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"
#include "theme/text_styles.h"
#include "ui/activation_keys.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQuickItem>

namespace {

// Runs the title page's controls in a real window and checks what keys, clicks and property
// changes do to them. Each test gets its own fixture object, so the frame is loaded afresh and
// counters or properties changed by one test cannot reach the next. Inputs go in as properties of
// the frame's root or as key and mouse events; results come back from properties of the items
// found by name and from counters on the root.
class DetailControlsTest : public ::testing::Test {
protected:
    // The font is applied before the frame is loaded, so text is measured with it from the first
    // layout. The window is activated because Qt gives active focus only inside an active window,
    // and the key tests depend on that. A fatal failure here makes gtest skip the test body, so
    // the tests can use the fixture without checking it again.
    void SetUp() override {
        kx::applyAppFont();
        fixture = std::make_unique<kxtest::QmlViewFixture>(QSize(800, 600));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "DetailControlsFrame.qml")))
            << fixture->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture->view()));
    }
    // A missing item is recorded as a failure under its name, but null is still returned, since
    // gtest's ASSERT macros cannot be used in a function that returns a value. Use it only where
    // the item must already exist; to wait for one to appear, call the fixture's own find.
    QQuickItem* find(const char* name) const {
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item;
    }
    // A property that does not exist reads as an invalid QVariant and so as 0, so a misspelt
    // counter name looks like an action that never ran.
    int count(const char* property) const { return fixture->root()->property(property).toInt(); }
    bool ringShown(const char* name) const { return find(name)->property("ringShown").toBool(); }
    QQuickItem* focused() const { return fixture->view().activeFocusItem(); }
    void press(int key) { kxtest::pressKey(&fixture->view(), key); }

    std::unique_ptr<kxtest::QmlViewFixture> fixture;
};

TEST_F(DetailControlsTest, TabSkipsTheTappableWithoutActionAndClicksOnItDoNothing) {
    QQuickItem* first = find("tap-first");
    first->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), find("tap-last")) << "the one without action is skipped";
    kxtest::clickItem(&fixture->view(), find("tap-none"));
    // Both neighbours are counted, so a click that fell through to either of them, or a Tab that
    // triggered one, would show up here.
    EXPECT_EQ(count("firstCount") + count("lastCount"), 0);
    EXPECT_FALSE(find("tap-none")->property("canFocus").toBool());
    EXPECT_EQ(find("tap-none")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(first->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(DetailControlsTest, ActivationKeysRunTheAction) {
    find("tap-first")->forceActiveFocus(Qt::TabFocusReason);
    // The casts make the list a list of int, the type press takes. Four keys give a count of 4,
    // one run of the action for each.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Select), int(Qt::Key_Space)})
        press(key);
    EXPECT_EQ(count("firstCount"), 4);
    // The last argument marks the event as an auto-repeat, so the count goes from 4 to 5 without a
    // new press.
    kxtest::pressKey(&fixture->view(), Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(count("firstCount"), 5) << "a held key repeats";
    press(Qt::Key_A);
    EXPECT_EQ(count("firstCount"), 5);
}

TEST_F(DetailControlsTest, RingShowsForKeyboardFocusOnlyAndGoesWithTheAction) {
    kxtest::clickItem(&fixture->view(), find("tap-last"));
    EXPECT_EQ(count("lastCount"), 1);
    // Focus is given again with an explicit mouse reason, so the check depends on the reason for
    // the focus and not on whether the click itself moved it.
    find("tap-last")->forceActiveFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ringShown("tap-last")) << "no ring after a click";

    find("tap-first")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), find("tap-last"));
    EXPECT_TRUE(ringShown("tap-last"));

    // The item holds keyboard focus and shows its ring at this point. Taking the action away must
    // drop both, and the click that follows must leave the count at the 1 reached at the start.
    fixture->root()->setProperty("lastActionable", false);
    EXPECT_FALSE(ringShown("tap-last")) << "the ring goes with the action";
    EXPECT_FALSE(find("tap-last")->hasActiveFocus());
    kxtest::clickItem(&fixture->view(), find("tap-last"));
    EXPECT_EQ(count("lastCount"), 1);
}

TEST_F(DetailControlsTest, AnnouncedAsOneButtonWithItsCheckedState) {
    QQuickItem* last = find("tap-last");
    EXPECT_EQ(kxtest::attached(last, "Accessible.role").toInt(), int(QAccessible::Button));
    EXPECT_EQ(kxtest::attached(last, "Accessible.name").toString(), "Cuối");
    EXPECT_TRUE(kxtest::attached(last, "Accessible.checkable").toBool());
    EXPECT_TRUE(kxtest::attached(last, "Accessible.checked").toBool());
    // The first tappable shows that being checkable is decided per item and is not part of the
    // button role.
    EXPECT_FALSE(kxtest::attached(find("tap-first"), "Accessible.checkable").toBool());
}

TEST_F(DetailControlsTest, SynopsisTogglesOnlyWhenItOverflows) {
    QQuickItem* shortOne = find("desc-short");
    fixture->settle();
    EXPECT_TRUE(shortOne->property("fits").toBool());
    QQuickItem* shortToggle = shortOne->findChild<QQuickItem*>("detail-description-toggle");
    ASSERT_TRUE(shortToggle);
    // The toggle object exists even when the text fits, so visibility is what has to be checked,
    // not whether the child can be found.
    EXPECT_FALSE(shortToggle->isVisible()) << "a fitting synopsis is plain text, not a button";
    EXPECT_GT(shortOne->implicitHeight(), 0);

    // The sentence is 37 characters with its trailing space, so 30 copies make 1,110, far more
    // than three lines at this window's width.
    fixture->root()->setProperty("longText", QString("Một đoạn tóm tắt rất dài về bộ phim. ").repeated(30));
    fixture->settle();
    QQuickItem* longOne = find("desc-long");
    EXPECT_FALSE(longOne->property("fits").toBool());
    QQuickItem* toggle = longOne->findChild<QQuickItem*>("detail-description-toggle");
    QQuickItem* word = longOne->findChild<QQuickItem*>("detail-description-toggle-label");
    QQuickItem* body = longOne->findChild<QQuickItem*>("detail-description-body");
    ASSERT_TRUE(toggle && word && body);
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_EQ(word->property("text").toString(), "Xem thêm");
    EXPECT_EQ(kxtest::attached(toggle, "Accessible.name").toString(), "Xem thêm tóm tắt");
    const qreal collapsedHeight = body->height();

    kxtest::clickItem(&fixture->view(), toggle);
    fixture->settle();
    EXPECT_EQ(word->property("text").toString(), "Thu gọn");
    EXPECT_EQ(kxtest::attached(toggle, "Accessible.name").toString(), "Thu gọn tóm tắt");
    // Collapsed is three lines, so more than twice that height means the text opened past six
    // lines and did not just gain one.
    EXPECT_GT(body->height(), collapsedHeight * 2);
    EXPECT_FALSE(longOne->property("fits").toBool()) << "measured at the collapsed lines whatever the state";

    kxtest::clickItem(&fixture->view(), toggle);
    fixture->settle();
    // The height must be exactly the earlier one: opening and closing leaves nothing behind in the
    // layout.
    EXPECT_EQ(body->height(), collapsedHeight);
    EXPECT_EQ(body->property("lineCount").toInt(), 3);

    // A blank synopsis takes no room in either direction and shows no child, so the page around it
    // gets no gap.
    QQuickItem* blank = find("desc-blank");
    EXPECT_EQ(blank->implicitHeight(), 0);
    EXPECT_EQ(blank->implicitWidth(), 0);
    for (QQuickItem* child : blank->childItems())
        EXPECT_FALSE(child->isVisible());
}

TEST_F(DetailControlsTest, RangeSelectorClampsTheIndex) {
    // Nothing is set here: the index comes with the frame as loaded, and the label is the only
    // evidence of the range that was picked.
    QQuickItem* label = find("episode-range-label");
    EXPECT_EQ(label->property("text").toString(), "101-120");
}

TEST_F(DetailControlsTest, PlayingRowScrollsForwardUntilTheBottomsMeet) {
    QQuickItem* list = find("reveal-list");
    struct Case {
        const char* name;
        qreal startY;
        int row;
        // Row n spans 100n to 100n + 100, so the bottoms meet at 100n - 200. Row 7 gives 500 and
        // row 19 gives 1700. Row 2 gives 0, where the list already is. Row 3 gives 100, which lies
        // behind the start of 600, so the list stays at 600.
        qreal expectedY;
    };
    // Rows are 100 high, the viewport 300.
    const Case cases[] = {
        {"below the viewport", 0, 7, 500},
        {"already visible", 0, 2, 0},
        {"above the viewport", 600, 3, 600},
        {"last row, at the end", 0, 19, 1700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is cleared before the list is moved and set only afterwards, so the previous
        // case cannot act on the new position and the scroll starts from startY.
        fixture->root()->setProperty("revealRow", -1);
        list->setProperty("contentY", c.startY);
        fixture->root()->setProperty("revealRow", c.row);
        // This looks the item up through the fixture on every turn, because the class's own find
        // would record a failure for each turn on which the item is not there yet.
        ASSERT_TRUE(kxtest::runUntil([&] {
            QQuickItem* reveal = fixture->find("reveal-item");
            return reveal && reveal->property("revealed").toBool();
        }));
        // The scroll takes 180 ms; give a loaded machine room.
        kxtest::runUntil([&] { return list->property("contentY").toReal() == c.expectedY; });
        // The condition is never true, so this runs for its whole time, longer than the scroll.
        // Where startY equals expectedY the wait above ends at once, and only this pause would
        // reveal a scroll that should not happen.
        kxtest::runUntil([] { return false; }, 300);
        EXPECT_EQ(list->property("contentY").toReal(), c.expectedY);
    }
}

// The arguments are the current offset, the viewport height, the row's bottom and the furthest
// offset. A bottom at 800 gives 800 - 300 = 500; one at 400 gives 100, which is behind 600 and
// ignored; one at 2500 gives 2200, which is cut to 1700.
TEST(RevealContentY, ForwardOnlyAndNeverPastTheEnd) {
    EXPECT_EQ(kx::revealContentY(0, 300, 800, 1700), 500);
    EXPECT_EQ(kx::revealContentY(0, 300, 300, 1700), 0);
    EXPECT_EQ(kx::revealContentY(600, 300, 400, 1700), 600);
    EXPECT_EQ(kx::revealContentY(0, 300, 2500, 1700), 1700);
}

// A synopsis of 100 KB: collapsed, the views lay out only its first lines (and still
// show three lines with an ellipsis); expanded, the whole text; collapsed again, the
// first lines once more.
TEST_F(DetailControlsTest, ALongSynopsisIsLaidOutOnlyAsFarAsItShows) {
    // 2,800 copies of 37 characters are 103,600 characters. The accented letters take two or three
    // bytes each in UTF-8, so the size in bytes is well past the 102,400 asserted below.
    const QString whole = QString("Một đoạn tóm tắt rất dài về bộ phim. ").repeated(2800);
    ASSERT_GT(whole.toUtf8().size(), 100 * 1024);
    fixture->root()->setProperty("longText", whole);
    fixture->settle();
    QQuickItem* longOne = find("desc-long");
    QQuickItem* toggle = longOne->findChild<QQuickItem*>("detail-description-toggle");
    QQuickItem* body = longOne->findChild<QQuickItem*>("detail-description-body");
    QQuickItem* plain = longOne->findChild<QQuickItem*>("detail-description-text");
    ASSERT_TRUE(toggle && body && plain);
    EXPECT_FALSE(longOne->property("fits").toBool());
    // The repeated sentence ends in a space that the views do not show, so their text is compared
    // with the trimmed one.
    const QString trimmed = whole.trimmed();
    const auto expectCollapsed = [&](const char* when) {
        const QString laidOut = body->property("text").toString();
        EXPECT_TRUE(trimmed.startsWith(laidOut)) << when;
        EXPECT_LT(laidOut.size(), 2000) << when;
        // An empty string is a prefix of any text and is also short, so without this lower bound a
        // view that laid out nothing would pass the two checks above.
        EXPECT_GT(laidOut.size(), 100) << when;
        // The second text item costs layout time as well, even while hidden, so it has to be cut
        // in the same way.
        EXPECT_LT(plain->property("text").toString().size(), 2000) << when << ": the hidden plain text";
        EXPECT_EQ(body->property("lineCount").toInt(), 3) << when;
        EXPECT_TRUE(body->property("truncated").toBool()) << when << ": the last line ends in an ellipsis";
    };
    expectCollapsed("at first");
    const qreal collapsedHeight = body->height();

    kxtest::clickItem(&fixture->view(), toggle);
    fixture->settle();
    EXPECT_EQ(body->property("text").toString(), trimmed);
    EXPECT_GT(body->height(), collapsedHeight * 10);

    // The expanded toggle reaches far below the window: collapsed by its action.
    auto* state = longOne->findChild<kx::DetailDescriptionState*>();
    ASSERT_TRUE(state);
    state->toggle();
    fixture->settle();
    expectCollapsed("collapsed again");
    EXPECT_EQ(body->height(), collapsedHeight);
}

TEST(DetailTextLineCount, MeasuresWrappedLinesAtTheWidth) {
    kx::applyAppFont();
    const QFont font = kx::KxTextStyles::synopsis.font();
    // No text is 0 lines, not one empty line.
    EXPECT_EQ(kx::detailTextLineCount(QString(), font, 300), 0);
    EXPECT_EQ(kx::detailTextLineCount("Ngắn", font, 300), 1);
    const QString longText = QString("Tóm tắt dài. ").repeated(40);
    const int narrow = kx::detailTextLineCount(longText, font, 200);
    EXPECT_GT(narrow, kx::detailTextLineCount(longText, font, 400));
    EXPECT_GT(kx::detailTextLineCount(longText, kx::KxTextStyles::synopsis.scaled(1.3).font(), 200), narrow)
        << "the text scale counts";
    // Where the first lines end, from however long a text, as the whole count has them.
    for (const int lines : {1, 3, narrow - 1, narrow}) {
        // The end is a character offset. Cutting the text there and counting again must give
        // exactly the lines asked for, so the cut neither loses part of the last line nor runs
        // into the next.
        const std::optional<qsizetype> end = kx::detailTextEndOfLines(longText, font, 200, lines);
        ASSERT_TRUE(end) << lines;
        EXPECT_EQ(kx::detailTextLineCount(longText.left(*end), font, 200), lines) << lines;
    }
    // Asking for one line more than the text has gives no offset, which lets a caller tell a text
    // that is too short from one that ends on that very line.
    EXPECT_FALSE(kx::detailTextEndOfLines(longText, font, 200, narrow + 1));
    EXPECT_FALSE(kx::detailTextEndOfLines(QString(), font, 200, 1));
}

}  // namespace
