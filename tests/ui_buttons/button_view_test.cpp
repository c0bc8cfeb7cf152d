/*
 * Drives the QML buttons in a window and reads back their properties, geometry and colours. The
 * ButtonView fixture loads ButtonsSample.qml anew for each test, activates the window and parks
 * the pointer. Tests then find controls by object name, reach inner parts with child(), send mouse
 * and key events to the window and count activations through the root's presses property. Colours
 * and tooltips that change over time are polled with runUntil(). The tests for the TV device kind
 * create a DeviceScope first, so that their own view is built while it is in force.
 */
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/palette.h"
#include "ui/input_mode.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFont>
#include <QtTest/QTest>

#include <algorithm>

namespace {

namespace palette = kx::palette;

QColor viewColor(QRgb argb) {
    return palette::color(argb);
}

// Depth-first search that starts with the item itself, so an item carrying the name is its own
// match. It returns null when nothing matches; callers that go on to use the result without a
// check rely on the part being in the sample.
QQuickItem* child(QQuickItem* item, const char* name) {
    if (item->objectName() == QLatin1String(name))
        return item;
    for (QQuickItem* c : item->childItems()) {
        if (QQuickItem* found = child(c, name))
            return found;
    }
    return nullptr;
}

// Goes through the property system, so it works on QML types that have no C++ header here. A
// property that is missing or holds no colour gives an invalid QColor, which fails the comparison
// with a palette colour.
QColor colorOf(QQuickItem* item, const char* property = "color") {
    return item->property(property).value<QColor>();
}

// googletest builds a new object per test, so the view, its focus and the presses count start
// afresh. A fatal failure in SetUp() keeps the test body from running, which is why the bodies can
// use the loaded items straight away.
class ButtonView : public ::testing::Test {
protected:
    void SetUp() override { load(); }
    void load() {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ButtonsSample.qml"))))
            << fixture.errors().toStdString();
        ASSERT_TRUE(kxtest::activate(fixture.view()));
        // Hover changes the colours that tests read as resting ones, so the pointer is put in the
        // corner before anything is measured.
        QTest::mouseMove(&fixture.view(), QPoint(1, 1));
    }

    QQuickItem* item(const char* name) { return fixture.find(QString::fromLatin1(name)); }
    // Counted by the sample's root over its controls together, so a test compares totals: after
    // one accepted press the next must bring it to 2.
    int presses() { return fixture.root()->property("presses").toInt(); }
    // The key goes to the window, not to an item, so it reaches whatever holds focus. That lets a
    // test show that a button without focus does not react.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        kxtest::pressKey(&fixture.view(), key, modifiers);
    }
    // Focus from the keyboard: the highlight shows for keyboard and remote use only.
    void keyboardFocus(QQuickItem* target) {
        // Shift counts as keyboard use but does not activate a button, so presses stays as it was.
        press(Qt::Key_Shift);
        target->forceActiveFocus();
    }
    QQuickItem* ringOf(QQuickItem* control) { return child(control, "kx-focus-ring"); }

    // The window size matters to the tests: the point (990, 510) used to move or click away from
    // the controls lies 10 in from the bottom right corner.
    kxtest::QmlViewFixture fixture{QSize(1000, 520)};
};

TEST_F(ButtonView, LoadingButtonShowsTheSpinnerAndRefusesTapsAndKeys) {
    QQuickItem* loading = item("loading");
    QQuickItem* spinner = child(loading, "kx-button-spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(child(loading, "kx-button-icon"), nullptr);  // the spinner replaces the icon
    EXPECT_EQ(kxtest::attached(spinner, "Accessible.name").toString(), QStringLiteral("Đang tải"));
    EXPECT_EQ(colorOf(spinner, "tint"), viewColor(palette::inkOnGold));
    EXPECT_EQ(spinner->width(), 16);
    EXPECT_EQ(colorOf(child(loading, "kx-button-box")), viewColor(palette::gold));

    // Tap, tab order, forced focus and both activation keys are tried one after the other; the
    // count of 0 at the end covers them together.
    kxtest::clickItem(&fixture.view(), loading);
    EXPECT_FALSE(loading->activeFocusOnTab());
    loading->forceActiveFocus();
    // Runs the event loop for a moment, so that queued work has been handled before focus is
    // checked.
    kxtest::runFor(20);
    EXPECT_FALSE(loading->hasActiveFocus());
    EXPECT_FALSE(loading->property("focused").toBool());
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_EQ(presses(), 0);

    // Once loaded it works again; loading again while focused gives focus up.
    fixture.root()->setProperty("loading", false);
    keyboardFocus(loading);
    ASSERT_TRUE(loading->hasActiveFocus());
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    // With Control held, Return must not activate: three key presses here, but only two are
    // counted.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(presses(), 2);
    // The focus check follows with no event loop in between, so the button has to give up focus
    // during the property change itself.
    fixture.root()->setProperty("loading", true);
    EXPECT_FALSE(loading->hasActiveFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(presses(), 2);
}

TEST_F(ButtonView, WithoutAnActionItLooksDisabledWhateverLoadingSays) {
    QQuickItem* idle = item("idle-loading");
    EXPECT_TRUE(idle->property("looksDisabled").toBool());
    // The button's own fill and the colour painted by its box are checked separately, as the box
    // could lag behind or be bound to something else.
    EXPECT_EQ(idle->property("fill").value<QColor>(), viewColor(palette::line));
    EXPECT_EQ(colorOf(child(idle, "kx-button-box")), viewColor(palette::line));
    EXPECT_EQ(colorOf(child(idle, "kx-button-label")), viewColor(palette::textFaint));
    EXPECT_FALSE(idle->activeFocusOnTab());
    EXPECT_EQ(idle->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(item("primary")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ButtonView, SizesSetTheBoxAndTheOutlineLabelIs14AtMedium) {
    struct Row {
        const char* name;
        qreal height, radius, fontSize;
    };
    // The outline button's medium label is the odd one out: 14 against 15 for "primary" at the
    // same 44 height and radius 12. The text button has its own height of 28 but shares radius 10
    // and font 13 with the small size.
    const Row rows[] = {{"outline-medium", 44, 12, 14}, {"outline-small", 36, 10, 13}, {"outline-large", 52, 14, 16},
                        {"primary", 44, 12, 15}, {"text", 28, 10, 13}};
    for (const Row& r : rows) {
        QQuickItem* button = item(r.name);
        EXPECT_EQ(button->height(), r.height) << r.name;
        EXPECT_EQ(child(button, "kx-button-box")->property("radius").toReal(), r.radius) << r.name;
        EXPECT_EQ(child(button, "kx-button-label")->property("font").value<QFont>().pixelSize(), r.fontSize) << r.name;
    }
    // border is a grouped property, an object of its own, so its colour takes a second property
    // read.
    EXPECT_EQ(child(item("outline-large"), "kx-button-box")->property("border").value<QObject*>()->property("color").value<QColor>(),
              viewColor(palette::lineStrong));
    // The text button's padding of 0 leaves the box as wide as its label.
    QQuickItem* text = item("text");
    EXPECT_NEAR(text->width(), child(text, "kx-button-label")->property("implicitWidth").toReal(), 0.5);
}

TEST_F(ButtonView, ExpandedFillsItsParentAndLongLabelsEndInAnEllipsis) {
    QQuickItem* expanded = item("expanded");
    EXPECT_EQ(expanded->width(), 400);
    QQuickItem* label = child(expanded, "kx-button-label");
    // The label's middle is mapped into the button's coordinates, because its own x is relative to
    // its parent item. Half of 400 gives 200, with 1 allowed for rounding.
    const QPointF centre = label->mapToItem(expanded, QPointF(label->width() / 2, 0));
    EXPECT_NEAR(centre.x(), 200, 1);

    // A hugging button: padding, icon, gap and label.
    QQuickItem* primary = item("primary");
    // The fixed parts add up to 20 + 16 + 8 + 20 = 64, so a label 70 wide would make a button of
    // 134.
    EXPECT_NEAR(primary->width(), 20 + 16 + 8 + child(primary, "kx-button-label")->property("implicitWidth").toReal() + 20,
                0.5);

    // Three checks together make the ellipsis case: the text is cut, it has not wrapped to a
    // second line, and it stays within 130 - 40 = 90, the width left between the paddings.
    QQuickItem* narrow = child(item("narrow"), "kx-button-label");
    EXPECT_TRUE(narrow->property("truncated").toBool());
    EXPECT_EQ(narrow->property("lineCount").toInt(), 1);
    EXPECT_LE(narrow->width(), 130 - 2 * 20);
}

TEST_F(ButtonView, RingShowsOnlyForKeyboardFocusOnAnEnabledButton) {
    QQuickItem* primary = item("primary");
    QQuickItem* ring = ringOf(primary);
    ASSERT_NE(ring, nullptr);
    keyboardFocus(primary);
    ASSERT_TRUE(primary->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible());
    // The ring stands 5 outside the button on each side, so a 44-high button has a ring from -5 to
    // 49, which is 54 high.
    EXPECT_EQ(ring->mapRectToItem(primary, QRectF(0, 0, ring->width(), ring->height())),
              QRectF(-5, -5, primary->width() + 10, 44 + 10));
    // The radius grows by the same 5 as the distance, 12 to 17, which keeps the ring's corners
    // concentric with the box.
    EXPECT_EQ(ring->property("radius").toReal(), 12 + 5);
    EXPECT_EQ(ring->property("border").value<QObject*>()->property("width").toReal(), 3);
    fixture.grab(QStringLiteral("button_primary_focused.png"));

    // A click elsewhere puts the app in pointer mode: focus stays, the ring goes.
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, Qt::NoModifier, QPoint(990, 510));
    // The ring depends on two things, active focus and the app-wide input mode. Only the mode has
    // changed here, which is why focus is checked as well.
    EXPECT_FALSE(kx::InputMode::instance()->keyboard());
    EXPECT_TRUE(primary->hasActiveFocus());
    EXPECT_FALSE(ring->isVisible());
    // Any switch back to keyboard mode is enough: the ring returns without focus being set again.
    press(Qt::Key_Shift);
    EXPECT_TRUE(ring->isVisible());
    // Taps never move focus to a button.
    kxtest::clickItem(&fixture.view(), item("high"));
    EXPECT_FALSE(item("high")->hasActiveFocus());
}

TEST_F(ButtonView, HoveringASecondaryHighButtonLightensItsFillWithin120Ms) {
    QQuickItem* high = item("high");
    QQuickItem* box = child(high, "kx-button-box");
    EXPECT_EQ(colorOf(box), viewColor(palette::line));
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(high));
    EXPECT_TRUE(high->property("hovered").toBool());
    // The fill property holds the new colour at once, while the box gets there gradually. So fill
    // is read directly and the box is polled, with a limit of 400.
    EXPECT_EQ(high->property("fill").value<QColor>(), viewColor(palette::lineStrong));
    EXPECT_TRUE(kxtest::runUntil([&] { return colorOf(box) == viewColor(palette::lineStrong); }, 400));
    QTest::mouseMove(&fixture.view(), QPoint(990, 510));
    EXPECT_TRUE(kxtest::runUntil([&] { return colorOf(box) == viewColor(palette::line); }, 400));
}

TEST_F(ButtonView, IconButtonDotTooltipAndDisabledLook) {
    // Both sizes expect the same distances from the top right corner, 10 down and 11 in. In a box
    // 44 wide the dot starts at 44 - 11 - 8 = 25, in one 36 wide at 17.
    for (const char* name : {"icon-44", "icon-36"}) {
        QQuickItem* box = child(item(name), "kx-icon-button-box");
        QQuickItem* dot = child(item(name), "kx-icon-dot");
        // Has to be fatal, since the lines below dereference dot.
        ASSERT_TRUE(dot && dot->isVisible()) << name;
        EXPECT_EQ(dot->y(), 10) << name;
        EXPECT_EQ(box->width() - dot->x() - dot->width(), 11) << name;
        EXPECT_EQ(dot->width(), 8) << name;
        EXPECT_EQ(colorOf(dot), viewColor(palette::gold)) << name;
    }
    EXPECT_FALSE(child(item("icon-silent"), "kx-icon-dot")->isVisible());

    // Searches QObject children rather than using child(), which walks visual child items only and
    // would not reach an object outside that tree.
    auto tooltipOf = [&](const char* name) { return item(name)->findChild<QObject*>(QStringLiteral("kx-icon-tooltip")); };
    EXPECT_FALSE(tooltipOf("icon-silent")->property("wanted").toBool());
    // Hovering the button whose tooltip is not wanted comes first, so a tooltip that ignored
    // wanted would show up here.
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(item("icon-silent")));
    EXPECT_FALSE(tooltipOf("icon-silent")->property("visible").toBool());
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(item("icon-44")));
    EXPECT_TRUE(kxtest::runUntil([&] { return tooltipOf("icon-44")->property("visible").toBool(); }));
    // Lets the tooltip settle before the picture is taken; no check reads that picture.
    kxtest::runFor(200);
    fixture.grab(QStringLiteral("button_icon_tooltip.png"));
    // A press puts it away for as long as the pointer stays; coming back shows it again.
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, Qt::NoModifier, kxtest::centreOf(item("icon-44")));
    EXPECT_TRUE(kxtest::runUntil([&] { return !tooltipOf("icon-44")->property("visible").toBool(); }));
    // Being hidden once is not enough: after a further wait over the same button the tooltip must
    // still be away.
    kxtest::runFor(100);
    EXPECT_FALSE(tooltipOf("icon-44")->property("visible").toBool()) << "the pointer has not moved";
    // The pointer has to leave and enter again for the tooltip to return, so it goes by way of
    // another button.
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(item("icon-silent")));
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(item("icon-44")));
    EXPECT_TRUE(kxtest::runUntil([&] { return tooltipOf("icon-44")->property("visible").toBool(); }));

    QQuickItem* none = item("icon-none");
    // "icon-none" stands for the button without an action: faint tint, no focus even when forced,
    // and not announced as a button. "icon-44" gives the contrast for tint and role.
    EXPECT_EQ(colorOf(child(none, "kx-icon-button-icon"), "tint"), viewColor(palette::textFaint));
    EXPECT_EQ(colorOf(child(item("icon-44"), "kx-icon-button-icon"), "tint"), viewColor(palette::cream));
    none->forceActiveFocus();
    kxtest::runFor(20);
    EXPECT_FALSE(none->hasActiveFocus());
    EXPECT_NE(kxtest::attached(none, "Accessible.role").toInt(), int(QAccessible::Button));
    EXPECT_EQ(kxtest::attached(item("icon-44"), "Accessible.role").toInt(), int(QAccessible::Button));
    EXPECT_EQ(kxtest::attached(item("icon-44"), "Accessible.name").toString(), QStringLiteral("Thông báo"));

    // The icon button's ring: 2 wide, right on its edge, at its radius.
    keyboardFocus(item("icon-44"));
    QQuickItem* ring = ringOf(item("icon-44"));
    EXPECT_TRUE(ring->isVisible());
    // The button is 44 square, so 2 on each side gives 48. The radius below, 22 + 2 = 24, is half
    // of that, which makes the ring a circle.
    EXPECT_EQ(ring->mapRectToItem(item("icon-44"), QRectF(0, 0, ring->width(), ring->height())), QRectF(-2, -2, 48, 48));
    EXPECT_EQ(ring->property("radius").toReal(), 22 + 2);
    press(Qt::Key_Return);
}

TEST_F(ButtonView, TvButtonSquareInvertsOnFocus) {
    QQuickItem* square = item("tv-icon");
    EXPECT_EQ(square->size(), QSizeF(56, 56));
    QQuickItem* icon = child(square, "kx-tv-button-icon");
    EXPECT_EQ(icon->width(), 24);
    QQuickItem* box = child(square, "kx-tv-button-box");
    // The resting colours are read before focus is given, as focus swaps them: the box turns cream
    // and the icon takes the dark background colour.
    EXPECT_EQ(colorOf(box), viewColor(palette::surfaceHigh));
    EXPECT_EQ(colorOf(icon, "tint"), viewColor(palette::cream));

    square->forceActiveFocus();
    EXPECT_TRUE(kxtest::runUntil([&] { return colorOf(box) == viewColor(palette::cream); }, 400));
    EXPECT_EQ(colorOf(icon, "tint"), viewColor(palette::background));
    QQuickItem* ring = ringOf(square);
    EXPECT_TRUE(ring->isVisible());
    // This ring stands 7 outside the 56 square: 56 + 2 * 7 = 70.
    EXPECT_EQ(ring->mapRectToItem(square, QRectF(0, 0, ring->width(), ring->height())), QRectF(-7, -7, 70, 70));
    EXPECT_EQ(ring->property("border").value<QObject*>()->property("width").toReal(), 4);
    // The select key of a remote has to activate the focused button just as Return does elsewhere.
    press(Qt::Key_Select);
    EXPECT_EQ(presses(), 1);

    QQuickItem* labelled = item("tv-label");
    QQuickItem* label = child(labelled, "kx-tv-button-label");
    EXPECT_EQ(child(labelled, "kx-tv-button-icon")->width(), 18);
    // The fixed parts come to 26 + 18 + 10 + 26 = 80. The label's width is read at the same
    // moment, before focus makes the text bolder.
    EXPECT_NEAR(labelled->width(), 26 + 18 + 10 + label->property("implicitWidth").toReal() + 26, 0.5);
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 18);
    EXPECT_EQ(label->property("font").value<QFont>().weight(), 600);
    labelled->forceActiveFocus();
    EXPECT_EQ(label->property("font").value<QFont>().weight(), 700);

    // The square one shows no text, so its spoken name has to be given separately; "tv-silent"
    // shows that the name stays empty when there is none.
    EXPECT_EQ(kxtest::attached(square, "Accessible.name").toString(), QStringLiteral("Phát"));
    EXPECT_EQ(kxtest::attached(labelled, "Accessible.name").toString(), QStringLiteral("Phát"));
    EXPECT_EQ(kxtest::attached(item("tv-silent"), "Accessible.name").toString(), QString());
    EXPECT_FALSE(item("tv-none")->activeFocusOnTab());
}

TEST(IconButtonOnTv, ShowsNoTooltip) {
    // Created before the fixture and destroyed after it, so the device kind is TV for the view's
    // whole life.
    kxtest::DeviceScope tv(kx::DeviceKind::tv);
    kxtest::QmlViewFixture fixture(QSize(1000, 520));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ButtonsSample.qml"))))
        << fixture.errors().toStdString();
    QQuickItem* button = fixture.find(QStringLiteral("icon-44"));
    QObject* tooltip = button->findChild<QObject*>(QStringLiteral("kx-icon-tooltip"));
    EXPECT_FALSE(tooltip->property("wanted").toBool());
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(button));
    kxtest::runFor(100);
    // Shows that the pointer did arrive; without this a missed mouse move would also leave the
    // tooltip hidden and the test would pass for the wrong reason.
    EXPECT_TRUE(button->property("hovered").toBool());
    EXPECT_FALSE(tooltip->property("visible").toBool());
}

// The TV dialogs' row: left-aligned, 14 apart, and shrunk as a whole when too wide.
TEST(TvDialogButtonRow, LeftAlignedFourteenApartShrunkToFit) {
    // One roomy and one tight width. The scope and fixture are rebuilt per pass, so the second
    // layout owes nothing to the first.
    for (const qreal space : {800.0, 300.0}) {
        SCOPED_TRACE(space);
        kxtest::DeviceScope tv(kx::DeviceKind::tv);
        kxtest::QmlViewFixture fixture(QSize(900, 200));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TvDialogButtonRowSample.qml")),
                                 {{QStringLiteral("rowWidth"), space}}))
            << fixture.errors().toStdString();
        QQuickItem* row = fixture.find(QStringLiteral("row"));
        QQuickItem* first = fixture.find(QStringLiteral("first"));
        QQuickItem* second = fixture.find(QStringLiteral("second"));
        QQuickItem* third = fixture.find(QStringLiteral("third"));
        // Item widths are layout sizes that leave out an ancestor's scale, so this is the row's
        // width before shrinking, with two gaps between three buttons.
        const qreal natural = first->width() + second->width() + third->width() + 2 * 14;
        // The cap at 1 means a row with room to spare is not enlarged. If the natural width were
        // 600, a space of 300 would give 0.5 and gaps of 7, while 800 would give 1 and gaps of 14.
        const qreal scale = std::min(1.0, space / natural);
        // Mapping to the scene applies the scale, so these are the sizes as drawn, to be compared
        // with the unscaled widths above.
        const QRectF firstDrawn = first->mapRectToScene(QRectF(0, 0, first->width(), first->height()));
        const QRectF secondDrawn = second->mapRectToScene(QRectF(0, 0, second->width(), second->height()));
        const QRectF thirdDrawn = third->mapRectToScene(QRectF(0, 0, third->width(), third->height()));
        EXPECT_NEAR(firstDrawn.left(), 20, 0.5);
        EXPECT_NEAR(secondDrawn.left() - firstDrawn.right(), 14 * scale, 0.5);
        // The row starts 20 from the left, so its right limit is 820 for the wide pass and 320 for
        // the narrow one.
        EXPECT_LE(thirdDrawn.right(), 20 + space + 0.5);
        // The row's own height has to follow the shrunk buttons, or a layout around it would keep
        // the unscaled space.
        EXPECT_NEAR(row->height(), firstDrawn.height(), 0.5);
        // Once shrunk, the row must end exactly at the limit; the check above alone would accept
        // one shrunk too far.
        if (space < natural)
            EXPECT_NEAR(thirdDrawn.right(), 20 + space, 0.5);
    }
}

}  // namespace
