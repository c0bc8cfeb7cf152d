/*
 * Checks the yes/no question first as plain values for each layout (sizes, colours, first focus),
 * then as a real dialog opened over a sample page and driven by mouse and keys. The view tests
 * share one path: open the page, ask, wait until the dialog has finished opening, act on it, then
 * wait for the answer. The answer comes back through a callback while the event loop runs, so a
 * test has to wait for it before comparing. Dismissals count as "no" at this level. The last tests
 * go one level down to the modal host, where a dismissal is no value at all instead of false.
 */
#include "device_scope.h"
#include "input_events.h"
#include "platform/async/spawn.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"
#include "ui/confirm_dialog.h"
#include "ui/modal_route.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPointer>
#include <QtTest/QTest>

#include <optional>

namespace {

using kx::AppLayout;
using kx::ConfirmDialogForm;
using kx::DeviceKind;

TEST(ConfirmDialog, FormsByLayout) {
    const ConfirmDialogForm sheet = kx::confirmDialogForm(AppLayout::phone);
    EXPECT_EQ(sheet.kind, ConfirmDialogForm::Sheet);
    EXPECT_EQ(sheet.radius, 24);
    EXPECT_TRUE(sheet.topCornersOnly);
    EXPECT_TRUE(sheet.dragHandle);
    // Compared as one tuple in the order left, top, right, bottom, so two swapped sides fail just
    // as a wrong number does.
    EXPECT_EQ(std::tuple(sheet.paddingLeft, sheet.paddingTop, sheet.paddingRight, sheet.paddingBottom),
              std::tuple(20.0, 10.0, 20.0, 28.0));
    EXPECT_EQ(std::tuple(sheet.titleSize, sheet.messageGap, sheet.messageSize, sheet.buttonsGap),
              std::tuple(19.0, 6.0, 14.0, 14.0));
    EXPECT_EQ(sheet.messageColor, QColor(0xA4, 0xAE, 0xA7));

    const ConfirmDialogForm tv = kx::confirmDialogForm(AppLayout::tv);
    EXPECT_EQ(tv.kind, ConfirmDialogForm::Tv);
    EXPECT_EQ(tv.radius, 24);
    EXPECT_FALSE(tv.topCornersOnly);
    EXPECT_EQ(std::tuple(tv.paddingLeft, tv.paddingTop, tv.paddingRight, tv.paddingBottom),
              std::tuple(40.0, 36.0, 40.0, 36.0));
    EXPECT_EQ(std::tuple(tv.titleSize, tv.messageGap, tv.messageSize, tv.buttonsGap),
              std::tuple(28.0, 20.0, 17.0, 20.0));
    EXPECT_EQ(tv.messageColor, QColor(0xC8, 0xD0, 0xCA));
    EXPECT_FALSE(tv.stretch);

    const ConfirmDialogForm desktop = kx::confirmDialogForm(AppLayout::desktop);
    EXPECT_EQ(desktop.kind, ConfirmDialogForm::Desktop);
    EXPECT_EQ(desktop.radius, 20);
    // The right padding of 32 is relied on again in DesktopDialogWidthAndButtons, which takes the
    // dialog's width less 32 as the edge where the buttons end; change both together.
    EXPECT_EQ(std::tuple(desktop.paddingLeft, desktop.paddingTop, desktop.paddingRight, desktop.paddingBottom),
              std::tuple(32.0, 28.0, 32.0, 28.0));
    EXPECT_EQ(std::tuple(desktop.titleSize, desktop.messageGap, desktop.messageSize, desktop.buttonsGap),
              std::tuple(22.0, 18.0, 15.0, 18.0));
    EXPECT_EQ(desktop.messageColor, QColor(0xC8, 0xD0, 0xCA));
    EXPECT_TRUE(desktop.stretch);
}

TEST(ConfirmDialog, WidthsShadesColoursAndFirstFocus) {
    struct Case {
        AppLayout layout;
        qreal window, width;
    };
    // On desktop the width is the window less 32, held between 0 and 620: 500 gives 468, 652 gives
    // exactly 620, 1000 would give 968 and is cut to 620, and 20 would give -12 and becomes 0. On
    // tv it is 720 for both windows, and a phone's sheet takes the whole 390.
    for (const Case& c : {Case{AppLayout::desktop, 500, 468}, Case{AppLayout::desktop, 1000, 620},
                          Case{AppLayout::desktop, 652, 620}, Case{AppLayout::desktop, 20, 0},
                          Case{AppLayout::tv, 1280, 720}, Case{AppLayout::tv, 1920, 720},
                          Case{AppLayout::phone, 390, 390}})
        EXPECT_EQ(kx::confirmDialogWidth(c.layout, c.window), c.width) << kx::toString(c.layout).toStdString() << c.window;

    // fromRgba reads the top byte as alpha, so the three layouts share one near-black colour and
    // differ only in how much of the page shows through: B8 is about 72% opaque, C7 about 78% and
    // BF 75%.
    EXPECT_EQ(kx::confirmBarrierColor(AppLayout::phone), QColor::fromRgba(0xB8050806));
    EXPECT_EQ(kx::confirmBarrierColor(AppLayout::tv), QColor::fromRgba(0xC7050806));
    EXPECT_EQ(kx::confirmBarrierColor(AppLayout::desktop), QColor::fromRgba(0xBF050806));

    const kx::KxButtonColors coral = kx::confirmButtonColors(true);
    EXPECT_EQ(coral.background, QColor(0xFF, 0x8A, 0x65));
    EXPECT_EQ(coral.foreground, QColor(0x1A, 0x14, 0x05));
    EXPECT_EQ(coral.activeBackground, QColor(0xF2, 0xB5, 0xA3));
    // A default QColor is invalid, which is not the same as black: the coral button sets no
    // separate foreground for its active state, and comparing with a colour value would not show
    // that.
    EXPECT_FALSE(coral.activeForeground.isValid());
    EXPECT_EQ(coral.disabledBackground, QColor(0x2A, 0x3A, 0x2F));
    EXPECT_EQ(coral.disabledForeground, QColor(0x7F, 0x8A, 0x82));
    EXPECT_EQ(kx::confirmButtonColors(false), kx::KxButtonColors::primary());

    // A destructive question starts on the safe answer in every layout.
    for (AppLayout layout : {AppLayout::tv, AppLayout::desktop, AppLayout::phone}) {
        EXPECT_TRUE(kx::confirmTakesFirstFocus(layout, false));
        EXPECT_FALSE(kx::confirmTakesFirstFocus(layout, true));
    }

    // The confirm button's size and label size: only the medium gold button reads 14.
    struct SizeCase {
        AppLayout layout;
        bool destructive;
        kx::KxButtonSize size;
        qreal fontSize;
    };
    // Destructive matters to the label size only at medium, where it reads 15 instead of 14; at
    // large both kinds read 16.
    for (const SizeCase& c : {SizeCase{AppLayout::phone, false, kx::KxButtonSize::large, 16},
                              SizeCase{AppLayout::phone, true, kx::KxButtonSize::large, 16},
                              SizeCase{AppLayout::desktop, false, kx::KxButtonSize::medium, 14},
                              SizeCase{AppLayout::desktop, true, kx::KxButtonSize::medium, 15}}) {
        SCOPED_TRACE(testing::Message() << kx::toString(c.layout).toStdString() << " " << c.destructive);
        EXPECT_EQ(kx::confirmButtonSize(c.layout), c.size);
        EXPECT_EQ(kx::confirmButtonFontSize(c.size, c.destructive), c.fontSize);
    }
    // None of the layouts in the table gives the small size, so its label size is asked for
    // directly.
    EXPECT_EQ(kx::confirmButtonFontSize(kx::KxButtonSize::small, false), 13);

    kx::ModalRoute route;
    route.answer(true);
    route.dismiss();  // a later dismissal does not change the answer
    EXPECT_EQ(route.result(), std::optional<QVariant>(true));
    // The same two calls in the other order: whichever comes first settles the route. Here the
    // dismissal wins, and the result stays without a value instead of turning into true.
    kx::ModalRoute dismissed;
    dismissed.dismiss();
    dismissed.answer(true);
    EXPECT_EQ(dismissed.result(), std::nullopt);
    EXPECT_EQ(kx::ConfirmOptions().cancelLabel, QStringLiteral("Hủy"));
}

// A page on a device, and a question asked over it.
class Asking {
public:
    // The asker takes the focus before any question, so that a test can tell whether closing the
    // dialog hands the focus back to it.
    Asking(DeviceKind device, QSize size) : m_device(device), m_fixture(size) {
        m_loaded = m_fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ConfirmSample.qml")));
        m_fixture.find(QStringLiteral("asker"))->forceActiveFocus();
    }

    bool loaded() const { return m_loaded; }
    kxtest::QmlViewFixture& fixture() { return m_fixture; }
    // Empty until the callback has run. Comparing it with false therefore fails while no answer
    // has come, so "no" and "not yet" are never mixed up.
    std::optional<bool> answer() const { return m_answer; }

    // Asks and waits until the question is on screen, its opening finished.
    bool ask(kx::ConfirmOptions options = {}) {
        // Clears an earlier answer, which would otherwise satisfy waitForAnswer at once for the
        // new question.
        m_answer.reset();
        // The callback writes through this, so the question has to end while this object lives;
        // ClosingTheWindowAnswersFalse spawns its own for that reason. An exception is dropped
        // here and shows up only as an answer that never comes.
        kx::spawn(kx::showKxConfirmDialog(m_fixture.find(QStringLiteral("asker")), QStringLiteral("Xóa bình luận?"),
                                          QStringLiteral("Bình luận của bạn sẽ bị ẩn khỏi phim này."),
                                          QStringLiteral("Xóa"), std::move(options)),
                  [this](bool answer) { m_answer = answer; }, [](std::exception_ptr) {});
        return kxtest::runUntil([this] {
            // The dialog's popup item belongs to the popup, open once its entry has played.
            QQuickItem* d = dialog();
            // Polled from before the dialog exists, hence the null checks. A popup's opened
            // property, unlike visible, turns true only after its enter transition, so positions
            // measured once ask has returned true are resting ones.
            QObject* popup = d && d->parentItem() ? d->parentItem()->parent() : nullptr;
            return popup && popup->property("opened").toBool();
        });
    }

    bool waitForAnswer() {
        return kxtest::runUntil([this] { return m_answer.has_value(); }, 3000);
    }
    // A separate wait from the one for the answer, because the answer may arrive while the dialog
    // is still on screen. Since the search skips invisible items, a dialog that is merely hidden
    // counts as gone too.
    bool waitUntilGone() {
        return kxtest::runUntil([this] { return dialog() == nullptr; }, 3000);
    }

    // Popups live in the window's overlay, outside the page.
    QQuickItem* inWindow(const char* name) {
        // Walks the whole item tree breadth first from the window's root: items are taken from the
        // front and their children added at the back, so of two items with the same name the one
        // nearer the root is found.
        QList<QQuickItem*> pending{m_fixture.view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // isVisible is false as well when an ancestor is hidden, so a part that exists but is
            // not shown gives nullptr. Tests use this to assert that the handle is absent on
            // desktop.
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
            pending += item->childItems();
        }
        return nullptr;
    }
    QQuickItem* dialog() { return inWindow("kx-confirm-dialog"); }

    void clickAt(QPointF scenePoint) {
        QTest::mouseClick(&m_fixture.view(), Qt::LeftButton, {}, scenePoint.toPoint());
    }
    // The centre is taken in the item's own coordinates and then mapped, so the click still lands
    // on the item when the page is drawn scaled.
    void click(QQuickItem* item) { clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2))); }

private:
    // Declared before the fixture on purpose: members are built in this order and destroyed in
    // reverse, so the device scope is in place before the window is created and outlasts it.
    kxtest::DeviceScope m_device;
    kxtest::QmlViewFixture m_fixture;
    bool m_loaded = false;
    std::optional<bool> m_answer;
};

TEST(ConfirmDialogView, LayoutFollowsTheWindowWidth) {
    {
        // The device is desktop in all three blocks and the options name no layout, so the
        // window's width alone decides: 719 is the last width shown as a sheet, and 720 in the
        // last block is already the desktop dialog.
        Asking page(DeviceKind::desktop, QSize(719, 700));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        ASSERT_TRUE(page.ask());
        QQuickItem* dialog = page.dialog();
        EXPECT_EQ(dialog->property("layout").toInt(), int(AppLayout::phone));
        EXPECT_NE(page.inWindow("kx-confirm-handle"), nullptr);
        EXPECT_EQ(dialog->width(), 719);
        // A bottom sheet: its bottom edge is the window's.
        EXPECT_NEAR(dialog->mapToScene(QPointF(0, dialog->height())).y(), 700, 0.5);
        QQuickItem* confirm = page.inWindow("kx-confirm-button");
        QQuickItem* cancel = page.inWindow("kx-cancel-button");
        EXPECT_EQ(confirm->height(), 50);
        EXPECT_EQ(confirm->width(), cancel->width());
        EXPECT_EQ(cancel->property("label").toString(), QStringLiteral("Hủy"));
        // The question is not destructive, so the focus starts on confirm; the next two blocks ask
        // a destructive one and find it on cancel.
        EXPECT_TRUE(confirm->hasActiveFocus());
        EXPECT_EQ(confirm->property("fontSize").toReal(), 16);
        page.click(confirm);
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), true);
        EXPECT_TRUE(page.waitUntilGone());
    }
    {
        // On a phone-sized window, the destructive question: a large coral button over
        // the dark cancel button.
        Asking page(DeviceKind::desktop, QSize(390, 844));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        ASSERT_TRUE(page.ask({.destructive = true}));
        EXPECT_EQ(page.dialog()->width(), 390);
        QQuickItem* confirm = page.inWindow("kx-confirm-button");
        EXPECT_EQ(confirm->property("fill").value<QColor>(), QColor(0xFF, 0x8A, 0x65));
        EXPECT_EQ(confirm->property("fontSize").toReal(), 16);
        EXPECT_TRUE(page.inWindow("kx-cancel-button")->hasActiveFocus());
        page.fixture().grab(QStringLiteral("confirm_sheet_phone.png"));
        page.click(page.inWindow("kx-cancel-button"));
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), false);
    }
    {
        Asking page(DeviceKind::desktop, QSize(720, 700));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        ASSERT_TRUE(page.ask({.destructive = true}));
        QQuickItem* dialog = page.dialog();
        EXPECT_EQ(dialog->property("layout").toInt(), int(AppLayout::desktop));
        EXPECT_EQ(page.inWindow("kx-confirm-handle"), nullptr);
        // 720 less 32 would be 688, which the desktop limit cuts to 620.
        EXPECT_EQ(dialog->width(), 620);
        QQuickItem* confirm = page.inWindow("kx-confirm-button");
        EXPECT_EQ(confirm->property("radius").toReal(), 11);
        EXPECT_EQ(confirm->property("fontSize").toReal(), 15);  // destructive: the size's
        EXPECT_EQ(confirm->property("fill").value<QColor>(), QColor(0xFF, 0x8A, 0x65));
        page.fixture().grab(QStringLiteral("confirm_desktop_destructive.png"));
        // Return on the first focus keeps the data: it answers no.
        EXPECT_TRUE(page.inWindow("kx-cancel-button")->hasActiveFocus());
        QTest::keyClick(&page.fixture().view(), Qt::Key_Return);
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), false);
    }
}

TEST(ConfirmDialogView, DesktopDialogWidthAndButtons) {
    for (const auto& [window, width] : {std::pair(500, 468), std::pair(1000, 620), std::pair(1280, 620)}) {
        Asking page(DeviceKind::desktop, QSize(window, 800));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        // The layout is given explicitly because a window of 500 is below 720 and would otherwise
        // get the bottom sheet; this way the narrow desktop width of 468 can be seen on screen.
        ASSERT_TRUE(page.ask({.cancelLabel = QStringLiteral("Để sau"), .layout = AppLayout::desktop}));
        QQuickItem* dialog = page.dialog();
        EXPECT_EQ(dialog->width(), width);
        EXPECT_NEAR(dialog->mapToScene(QPointF(dialog->width() / 2, 0)).x(), window / 2.0, 0.5);
        QQuickItem* confirm = page.inWindow("kx-confirm-button");
        QQuickItem* cancel = page.inWindow("kx-cancel-button");
        EXPECT_EQ(cancel->property("label").toString(), QStringLiteral("Để sau"));
        EXPECT_EQ(confirm->property("fontSize").toReal(), 14);
        EXPECT_EQ(confirm->property("fill").value<QColor>(), QColor(0xE9, 0xC0, 0x4F));
        EXPECT_TRUE(confirm->hasActiveFocus());
        // A screen reader finds the question as a dialog named by its title.
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(dialog->parentItem());
        ASSERT_NE(named, nullptr);
        // The role and name sit on the popup item, the parent of the item called
        // kx-confirm-dialog, which is why the parent is queried.
        EXPECT_EQ(named->role(), QAccessible::Dialog);
        EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Xóa bình luận?"));
        // Cancel, then confirm, at the right edge of the content.
        const qreal contentRight = dialog->mapToScene(QPointF(dialog->width() - 32, 0)).x();
        EXPECT_NEAR(confirm->mapToScene(QPointF(confirm->width(), 0)).x(), contentRight, 0.5);
        EXPECT_NEAR(confirm->mapToScene(QPointF(0, 0)).x() - cancel->mapToScene(QPointF(cancel->width(), 0)).x(), 10,
                    0.5);
        if (window == 1280)
            page.fixture().grab(QStringLiteral("confirm_desktop.png"));
        QTest::keyClick(&page.fixture().view(), Qt::Key_Return);
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), true);
    }
}

// As a screen reader finds the question (accessibility on, as with a reader running):
// one dialog, named by its title and modal, with its buttons right inside it, in every
// layout.
TEST(ConfirmDialogView, ReadAsOneModalDialogNamedByItsTitle) {
    struct Case {
        QSize window;
        bool destructive;
        const char* first;
    };
    for (const Case& c : {Case{QSize(1000, 700), false, "kx-confirm-button"},
                          Case{QSize(1000, 700), true, "kx-cancel-button"},
                          Case{QSize(400, 720), true, "kx-cancel-button"}}) {
        SCOPED_TRACE(testing::Message() << c.window.width() << " " << c.destructive);
        {
            // The inner braces destroy the page while accessibility is still on; it is switched
            // off only after them.
            Asking page(DeviceKind::desktop, c.window);
            ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
            ASSERT_TRUE(page.ask({.destructive = c.destructive}));
            // (The offscreen platform has no reader: the controls hear of one now.)
            QAccessible::setActive(true);
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&page.fixture().view());
            // Exactly one is expected: if the popup item and the content inside it both had the
            // dialog role, a reader would announce the question twice.
            const QList<QAccessibleInterface*> dialogs = kxtest::readableWithRole(view, QAccessible::Dialog);
            ASSERT_EQ(dialogs.size(), 1);
            QAccessibleInterface* dialog = dialogs.first();
            EXPECT_EQ(dialog->text(QAccessible::Name), QStringLiteral("Xóa bình luận?"));
            EXPECT_TRUE(dialog->state().modal);
            EXPECT_EQ(dialog->parent(), view);
            for (const char* name : {"kx-confirm-button", "kx-cancel-button"}) {
                QAccessibleInterface* button = QAccessible::queryAccessibleInterface(page.inWindow(name));
                ASSERT_NE(button, nullptr) << name;
                // The link is checked both ways, from button to dialog and from dialog to button,
                // since a reader may walk the tree up or down and the two answers come from
                // different interfaces.
                EXPECT_EQ(button->parent(), dialog) << name;
                EXPECT_GE(dialog->indexOfChild(button), 0) << name;
            }
            EXPECT_TRUE(page.inWindow(c.first)->hasActiveFocus());
            // Escape answers as cancel does.
            QTest::keyClick(&page.fixture().view(), Qt::Key_Escape);
            ASSERT_TRUE(page.waitForAnswer());
            EXPECT_EQ(page.answer(), false);
        }
        // Off again before the next case, so that its question too opens without a reader and its
        // controls learn of one only afterwards.
        QAccessible::setActive(false);
    }
}

TEST(ConfirmDialogView, DismissingAnswersFalseAndGivesFocusBack) {
    enum class Way { outside, escape, back };
    for (Way way : {Way::outside, Way::escape, Way::back}) {
        Asking page(DeviceKind::desktop, QSize(1000, 640));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        ASSERT_TRUE(page.ask());
        EXPECT_NE(page.inWindow("kx-confirm-barrier"), nullptr);
        switch (way) {
        // In a window 1000 wide the 620-wide dialog covers 190 to 810, so x = 20 falls on the
        // barrier to its left.
        case Way::outside: page.clickAt(QPointF(20, 620)); break;
        case Way::escape: QTest::keyClick(&page.fixture().view(), Qt::Key_Escape); break;
        case Way::back: QTest::keyClick(&page.fixture().view(), Qt::Key_Back); break;
        }
        ASSERT_TRUE(page.waitForAnswer()) << int(way);
        EXPECT_EQ(page.answer(), false) << int(way);
        EXPECT_TRUE(page.waitUntilGone()) << int(way);
        // Checked only after the dialog is gone, as the focus returns with the closing and not
        // with the answer.
        EXPECT_TRUE(page.fixture().find(QStringLiteral("asker"))->hasActiveFocus()) << int(way);
    }
}

TEST(ConfirmDialogView, SheetDraggedDownGoesAwayAndAShortPullSnapsBack) {
    Asking page(DeviceKind::desktop, QSize(400, 720));
    ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
    // Drags from the handle down by `distance`, in small steps as a hand would.
    const auto drag = [&](int distance) {
        QQuickItem* handle = page.inWindow("kx-confirm-handle");
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, 2)).toPoint();
        QWindow* window = &page.fixture().view();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Moves by 8 with a 10 ms pause before each, so the sheet sees a gradual pull and not one
        // jump: a distance of 40 makes five moves. When the distance is not a multiple of 8, the
        // release covers the rest.
        for (int dy = 8; dy <= distance; dy += 8)
            QTest::mouseMove(window, start + QPoint(0, dy), 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, distance), 10);
    };

    ASSERT_TRUE(page.ask());
    // Taken before any drag, as the place the sheet has to return to after the short pull.
    const qreal restingTop = page.dialog()->mapToScene(QPointF(0, 0)).y();
    drag(40);
    // Gives the sheet time to slide back, and a wrongly sent answer time to arrive, before both
    // are checked.
    kxtest::runFor(100);
    EXPECT_FALSE(page.answer().has_value());
    EXPECT_NEAR(page.dialog()->mapToScene(QPointF(0, 0)).y(), restingTop, 0.5);

    // Sixty percent of the sheet's own height is enough to dismiss it, and 40 pixels are not; this
    // test does not pin down where between them the limit lies.
    drag(int(page.dialog()->height() * 0.6));
    ASSERT_TRUE(page.waitForAnswer());
    EXPECT_EQ(page.answer(), false);
}

TEST(ConfirmDialogView, TvFocusStartsOnCancelForDestructiveQuestions) {
    for (bool destructive : {true, false}) {
        Asking page(DeviceKind::tv, QSize(1920, 1080));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        ASSERT_TRUE(page.ask({.destructive = destructive}));
        QQuickItem* dialog = page.dialog();
        EXPECT_EQ(dialog->property("layout").toInt(), int(AppLayout::tv));
        EXPECT_EQ(dialog->width(), 720);
        // Drawn with the page's design stretch (1.5 on a 1920-wide screen), centred.
        const QRectF drawn = dialog->mapRectToScene(QRectF(0, 0, dialog->width(), dialog->height()));
        // The item's own width stays 720 because the stretch is a transform: 720 × 1.5 = 1080 on
        // screen. The centre is half of 1920 by 1080.
        EXPECT_NEAR(drawn.width(), 1080, 0.5);
        EXPECT_NEAR(drawn.center().x(), 960, 0.5);
        EXPECT_NEAR(drawn.center().y(), 540, 0.5);
        QQuickItem* confirm = page.inWindow("kx-confirm-button");
        QQuickItem* cancel = page.inWindow("kx-cancel-button");
        EXPECT_EQ(confirm->property("horizontalPadding").toReal(), 24);
        EXPECT_EQ(cancel->hasActiveFocus(), destructive);
        EXPECT_EQ(confirm->hasActiveFocus(), !destructive);
        page.fixture().grab(destructive ? QStringLiteral("confirm_tv_destructive.png")
                                        : QStringLiteral("confirm_tv.png"));
        // The remote's centre key answers with the focused button.
        QTest::keyClick(&page.fixture().view(), Qt::Key_Return);
        ASSERT_TRUE(page.waitForAnswer());
        // Return presses whichever button holds the focus, so the destructive question gives false
        // and the plain one true.
        EXPECT_EQ(page.answer(), !destructive);
    }
}

TEST(ConfirmDialogView, NothingToShowItOnAnswersFalse) {
    // With no item to ask from, the task still has to finish: await would otherwise have nothing
    // to return.
    EXPECT_FALSE(kxtest::await(kx::showKxConfirmDialog(nullptr, QStringLiteral("?"), {}, QStringLiteral("OK"))));
    // An item without a parent belongs to no window, so there is nowhere to place a popup.
    QQuickItem loose;
    EXPECT_FALSE(kxtest::await(kx::showKxConfirmDialog(&loose, QStringLiteral("?"), {}, QStringLiteral("OK"))));
}

TEST(ConfirmDialogView, ClosingTheWindowAnswersFalse) {
    // Kept outside the block, because the page and its own answer field are destroyed at the
    // closing brace while the question is still open.
    std::optional<bool> answer;
    {
        Asking page(DeviceKind::desktop, QSize(800, 600));
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        kx::spawn(kx::showKxConfirmDialog(page.fixture().find(QStringLiteral("asker")), QStringLiteral("Đăng xuất?"),
                                          {}, QStringLiteral("Đăng xuất")),
                  [&answer](bool value) { answer = value; }, [](std::exception_ptr) {});
        // Waits only until the dialog is visible, not until it has opened, so the window may close
        // while the entry is still playing.
        ASSERT_TRUE(kxtest::runUntil([&] { return page.dialog() != nullptr; }));
    }
    // The answer may be delivered only when the event loop next runs, after the window is gone, so
    // it is waited for here too.
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
}

}  // namespace

namespace {

// The host under the question: Escape gives no value, and neither does a page that is
// hidden while its form is open; a choice gives its value.
TEST(ModalHostView, AnswersAValueOrNone) {
    kxtest::DeviceScope device(DeviceKind::desktop);
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ConfirmSample.qml")))) << fixture.errors().toStdString();
    QQuickItem* asker = fixture.find(QStringLiteral("asker"));
    asker->forceActiveFocus();
    const QVariantMap texts{{QStringLiteral("title"), QStringLiteral("Xóa bình luận?")},
                            {QStringLiteral("confirmLabel"), QStringLiteral("Xóa")},
                            {QStringLiteral("cancelLabel"), QStringLiteral("Hủy")}};
    const QUrl popupUrl(QStringLiteral("qrc:/Korvanta/ui/KxConfirmPopup.qml"));

    auto askAndWait = [&](const std::function<void()>& act) {
        // The outer optional tells whether an answer has come, the inner one whether it holds a
        // value. A dismissal thus fills the outer one with an empty inner one, and the wait below
        // ends for it too.
        std::optional<std::optional<QVariant>> answer;
        kx::spawn(kx::showKxModal(asker, popupUrl, texts), [&](std::optional<QVariant> a) { answer = a; },
                  [](std::exception_ptr) {});
        fixture.settle();
        act();
        EXPECT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
        fixture.settle();
        // If no answer came, this stands in a text that equals neither nullopt nor true, so the
        // comparison fails as well; a plain nullopt would pass for a dismissal.
        return answer.value_or(std::optional<QVariant>(QStringLiteral("no answer")));
    };
    EXPECT_EQ(askAndWait([&] { QTest::keyClick(&fixture.view(), Qt::Key_Escape); }), std::nullopt);
    EXPECT_EQ(askAndWait([&] { QTest::keyClick(&fixture.view(), Qt::Key_Return); }), std::optional<QVariant>(true));
    // Last of the three because the asker stays hidden afterwards, and a further question would
    // have no visible control to be asked from.
    EXPECT_EQ(askAndWait([&] { asker->setVisible(false); }), std::nullopt);
}

// A form that leaves the focus nowhere when it closes: the control that asked gets it
// back (a remote has no pointer to find it again); one that went away does not.
TEST(ModalFocus, ClosingGivesTheFocusBackToTheControlThatAsked) {
    kxtest::QmlViewFixture fixture(QSize(800, 600));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ConfirmSample.qml")))) << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QQuickItem* asker = fixture.find(QStringLiteral("asker"));
    asker->forceActiveFocus();
    const QUrl popupUrl = kxtest::besideTest(__FILE__, QStringLiteral("PlainModalSample.qml"));
    // Only the fact that the question ended matters here, so the value is ignored.
    bool ended = false;
    kx::spawn(kx::showKxModal(asker, popupUrl, {}), [&](std::optional<QVariant>) { ended = true; },
              [](std::exception_ptr) {});
    // The form's button takes the focus.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* focused = fixture.view().activeFocusItem();
        return focused && focused->objectName() == QLatin1String("plain-modal-button");
    }));
    // The asker had the focus before the form opened, so the final check means something only
    // because the focus was first seen on the form's button.
    QTest::keyClick(&fixture.view(), Qt::Key_Escape);
    ASSERT_TRUE(kxtest::runUntil([&] { return ended; }));
    // Waited for separately, since the task may end before the focus has moved back.
    EXPECT_TRUE(kxtest::runUntil([&] { return fixture.view().activeFocusItem() == asker; }));
}

}  // namespace
