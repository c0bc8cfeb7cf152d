// The shared sign-in views: the TV shell's order, focus group and back guard; the page
// frame's blocks and footer; the question picker.
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"
#include "theme/qml_text_styles.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFont>
#include <QQmlEngine>

namespace {

// Gives the names in the order of the child list, not by position on screen, so placement needs
// its own check. Hidden children are skipped. The column must not be null.
QStringList shownChildren(QQuickItem* column) {
    QStringList names;
    for (QQuickItem* child : column->childItems()) {
        if (child->isVisible())
            names << child->objectName();
    }
    return names;
}

// Each test calls load itself, with the properties its case needs; the router behind the shell is
// the container's own, so leaving the page can be read off its location.
class TvAuthShellView : public ::testing::Test {
protected:
    void load(QVariantMap properties = {}) {
        router = tv.container().read(kx::routerProvider);
        router->go("/dang-ky");
        // Handed over together with the other properties at load time, so the sample has its
        // router from the start.
        properties.insert("router", QVariant::fromValue<QObject*>(router));
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TvAuthShellSample.qml"), properties))
            << fixture.errors().toStdString();
        window = &fixture.view();
        // Focus checks and key presses both depend on the window being active, so this comes
        // before any of them.
        ASSERT_TRUE(kxtest::activate(*window));
    }
    bool focusOn(const char* name) { return window->activeFocusItem() == fixture.find(QString::fromLatin1(name)); }

    // Declared before the view, so the TV device kind is in force when the view is built and is
    // dropped only after the view is gone.
    kxtest::DeviceScope tv{kx::DeviceKind::tv};
    kxtest::QmlViewFixture fixture{QSize(1280, 720)};
    kx::Router* router = nullptr;
    QQuickWindow* window = nullptr;
};

TEST_F(TvAuthShellView, PiecesInTheirFixedOrderErrorBeforeNotice) {
    load({{"error", "Không lấy được mã, thử lại sau."}, {"notice", "Đã gửi lại mã."}});
    QQuickItem* column = fixture.find("tv-auth-column");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(shownChildren(column), QStringList({"tv-auth-icon", "tv-auth-title", "tv-auth-message", "auth-error",
                                                  "tv-auth-notice", "tv-auth-actions"}));
    // The list above compares child order only; this checks that the error is also drawn higher
    // than the notice.
    EXPECT_LT(fixture.find("auth-error")->y(), fixture.find("tv-auth-notice")->y());
    EXPECT_EQ(kxtest::attached(fixture.find("tv-auth-title"), "Accessible.role").toInt(), int(QAccessible::Heading));
    EXPECT_EQ(kxtest::attached(fixture.find("auth-error"), "Accessible.role").toInt(), int(QAccessible::AlertMessage));
    EXPECT_LE(column->width(), 900);
    fixture.grab("tv_auth_shell.png");
}

TEST_F(TvAuthShellView, OnlyTitleMessageAndActions) {
    // An empty icon takes its item out of the column, as do the error and notice that are not
    // passed here.
    load({{"icon", ""}});
    EXPECT_EQ(shownChildren(fixture.find("tv-auth-column")),
              QStringList({"tv-auth-title", "tv-auth-message", "tv-auth-actions"}));
}

TEST_F(TvAuthShellView, ArrowsStayOnThePageButtons) {
    load();
    // Focus is on the first button right after loading, without a key having been pressed.
    ASSERT_TRUE(focusOn("first-button"));
    // Left does not wrap round to the last button, and up and down find nothing to move to.
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Down}) {
        kxtest::pressKey(window, key);
        EXPECT_TRUE(focusOn("first-button")) << key;
    }
    kxtest::pressKey(window, Qt::Key_Right);
    EXPECT_TRUE(focusOn("second-button"));
    for (int key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        kxtest::pressKey(window, key);
        EXPECT_TRUE(focusOn("second-button")) << key;
    }
    kxtest::pressKey(window, Qt::Key_Tab);  // Tab wraps within the group
    EXPECT_TRUE(focusOn("first-button"));
    // Focus staying put does not show whether an arrow was passed on to what surrounds the shell,
    // so the sample's root keeps a count of those.
    EXPECT_EQ(fixture.root()->property("strayArrows").toInt(), 0) << "no arrow left the shell";
}

TEST_F(TvAuthShellView, BackOnAFirstPageGoesHome) {
    load();
    ASSERT_EQ(router->location(), "/dang-ky");
    // Going to a location leaves no page beneath it, which is the case where back has nothing to
    // pop and must lead home.
    ASSERT_FALSE(router->canPop());
    kxtest::pressKey(window, Qt::Key_Back);
    EXPECT_EQ(router->location(), "/");

    // Pushed over another page, back goes back to it.
    router->go("/phim/abc");
    // Pushing, unlike going, keeps the earlier page underneath, so the same guard now pops. Escape
    // takes the same path as the remote's back key.
    router->push("/dang-ky");
    kxtest::pressKey(window, Qt::Key_Escape);
    EXPECT_EQ(router->location(), "/phim/abc");
}

// The view is made in load, not as a plain member, because the tests differ in window size and one
// of them loads several sizes in turn.
class AuthPageView : public ::testing::Test {
protected:
    void load(QSize size, QVariantMap properties = {}) {
        // A second load destroys the previous view, so item pointers found earlier must not be
        // used after it.
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        router = desktop.container().read(kx::routerProvider);
        router->go("/dang-nhap");
        properties.insert("router", QVariant::fromValue<QObject*>(router));
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, "AuthPageSample.qml"), properties))
            << fixture->errors().toStdString();
    }
    QRectF sceneRect(const char* name) {
        // Scene coordinates make items under different parents comparable. A missing item gives an
        // empty rectangle, so the expectation on it fails instead of crashing the test.
        QQuickItem* item = fixture->find(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

    kxtest::DeviceScope desktop{kx::DeviceKind::desktop};
    std::unique_ptr<kxtest::QmlViewFixture> fixture;
    kx::Router* router = nullptr;
};

TEST_F(AuthPageView, BlocksAtFullWidthFooterAtTheBottom) {
    load(QSize(390, 844));
    // 390 less two paddings is below the maximum width of 420.
    EXPECT_EQ(sceneRect("block-a"), QRectF(24, 24, 342, 100));
    EXPECT_EQ(sceneRect("auth-question-picker").width(), 342);
    // Top padding 24, first block 100 high, then one gap of 16: the picker starts at 140.
    EXPECT_EQ(sceneRect("auth-question-picker").top(), 24 + 100 + 16);
    EXPECT_EQ(sceneRect("auth-error").width(), 342);
    EXPECT_EQ(sceneRect("footer").bottom(), 844 - 24) << "short content: the footer sits at the bottom";
    fixture->grab("auth_page_phone.png");

    // A wide window: the column keeps its maximum width, centred.
    load(QSize(1280, 800));
    // The side margins share what the column leaves: 1280 less 420 is 860, so it starts at 430.
    EXPECT_EQ(sceneRect("block-a"), QRectF((1280 - 420) / 2.0, 24, 420, 100));

    // A window shorter than the content: the footer follows one gap below the blocks.
    load(QSize(390, 200));
    const QRectF error = sceneRect("auth-error");
    // Both edges are sums of real-valued heights, hence the small tolerance.
    EXPECT_NEAR(sceneRect("footer").top(), error.bottom() + 16, 1e-6);
}

TEST_F(AuthPageView, ErrorLineFollowsTheAppTextScale) {
    load(QSize(390, 844));
    QQuickItem* error = fixture->find("auth-error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("font").value<QFont>().pixelSize(), 13);
    EXPECT_EQ(error->property("color").value<QColor>(), QColor(0xFF, 0x8A, 0x65));
    EXPECT_EQ(kxtest::attached(error, "Accessible.role").toInt(), int(QAccessible::AlertMessage));

    QQmlEngine* engine = fixture->view().engine();
    // This is the instance the view's own engine uses, so the new scale reaches the error line
    // already on screen without loading the page again.
    auto* styles = engine->singletonInstance<kx::QmlTextStyles*>(qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
    ASSERT_NE(styles, nullptr);
    styles->setTextScale(1.3);
    EXPECT_EQ(error->property("font").value<QFont>().pixelSize(), 17);  // 13 x 1.3, rounded
    styles->setTextScale(1.0);
}

TEST_F(AuthPageView, BackWithNothingToPopGoesHome) {
    load(QSize(390, 844));
    ASSERT_TRUE(kxtest::activate(fixture->view()));
    // Keys go to the item with active focus, so the page has to hold it before Escape is sent.
    fixture->find("page")->forceActiveFocus();
    kxtest::pressKey(&fixture->view(), Qt::Key_Escape);
    EXPECT_EQ(router->location(), "/");
}

TEST_F(AuthPageView, QuestionPickerShowsItsValueAndReportsChoices) {
    // The switch is global to the process, so the test turns it off again at its end.
    QAccessible::setActive(true);
    load(QSize(390, 844));
    QQuickItem* picker = fixture->find("auth-question-picker");
    ASSERT_NE(picker, nullptr);
    // Eight entries put the own question at index 7, the index activated below.
    EXPECT_EQ(picker->property("count").toInt(), 8);
    EXPECT_EQ(picker->property("displayText").toString(), "Thú cưng đầu tiên?");
    EXPECT_EQ(kxtest::attached(picker, "Accessible.name").toString(), "Câu hỏi");
    // What is chosen is told after the name.
    EXPECT_EQ(kxtest::attached(picker, "Accessible.description").toString(), "Thú cưng đầu tiên?");

    // Choosing the last entry reports -1; the picker still shows the form's value.
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 7));
    EXPECT_EQ(fixture->root()->property("picked").toList(), QVariantList({-1}));
    // The value flows one way: the picker only reports a choice, and what it shows follows the
    // form's value. A form that ignores the report keeps the old entry on display.
    EXPECT_EQ(picker->property("displayText").toString(), "Thú cưng đầu tiên?");

    // The form takes the choice.
    fixture->root()->setProperty("questionValue", -1);
    EXPECT_EQ(picker->property("displayText").toString(), "Tự đặt câu hỏi…");
    EXPECT_EQ(kxtest::attached(picker, "Accessible.description").toString(), "Tự đặt câu hỏi…");

    // A reader's press opens its list, as a click does; the list, open, reads top down
    // as it shows, the chosen entry (the last) selected.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(picker);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(kxtest::actionsOf(box).value(0), QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box->state().expanded);
    ASSERT_TRUE(kxtest::readerPress(box));
    fixture->settle();
    EXPECT_TRUE(picker->property("popup").value<QObject*>()->property("visible").toBool());
    EXPECT_TRUE(box->state().expanded);
    QList<QAccessibleInterface*> rows;
    // The search starts at the window rather than the picker, since an open popup is shown in the
    // window's overlay and not among the picker's own children.
    for (QAccessibleInterface* node : kxtest::readableNodes(QAccessible::queryAccessibleInterface(&fixture->view()))) {
        if (node->role() == QAccessible::ListItem)
            rows << node;
    }
    ASSERT_EQ(rows.size(), 8);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The form's value is still -1 from above, which is entry 7.
        EXPECT_EQ(rows[i]->state().selected, i == 7);
        if (i > 0)
            EXPECT_GT(rows[i]->rect().top(), rows[i - 1]->rect().top());
    }
    EXPECT_EQ(rows.last()->text(QAccessible::Name), "Tự đặt câu hỏi…");
    QAccessible::setActive(false);
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 0));
    // Reports add up in order, so the earlier -1 is still in the list; a preset reports its index.
    EXPECT_EQ(fixture->root()->property("picked").toList(), QVariantList({-1, 0}));
}

// By keys alone: Enter opens the list, an arrow moves to the next entry (the one a reader
// is told selected), Enter chooses it and closes the list.
TEST_F(AuthPageView, QuestionPickerWorksByKeys) {
    QAccessible::setActive(true);
    load(QSize(390, 844));
    QQuickItem* picker = fixture->find("auth-question-picker");
    ASSERT_NE(picker, nullptr);
    auto* popup = picker->property("popup").value<QObject*>();
    // Read before any key, so the final check can be relative to wherever the sample starts.
    const int shownAtFirst = picker->property("currentIndex").toInt();
    picker->forceActiveFocus(Qt::TabFocusReason);
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    fixture->settle();
    ASSERT_TRUE(popup->property("visible").toBool()) << "Enter did not open the list";
    kxtest::pressKey(&fixture->view(), Qt::Key_Down);
    fixture->settle();
    QStringList selected;
    for (QAccessibleInterface* node : kxtest::readableNodes(QAccessible::queryAccessibleInterface(&fixture->view()))) {
        if (node->role() == QAccessible::ListItem && node->state().selected)
            selected << node->text(QAccessible::Name);
    }
    // Exactly one entry may be told as selected; the old one must lose the state when the arrow
    // moves on.
    EXPECT_EQ(selected.size(), 1);
    EXPECT_NE(selected.value(0), "Thú cưng đầu tiên?") << "the arrow's entry is not the one told selected";
    kxtest::pressKey(&fixture->view(), Qt::Key_Return);
    fixture->settle();
    EXPECT_FALSE(popup->property("visible").toBool());
    // The entry below the shown one is chosen (an entry's index is its value).
    EXPECT_EQ(fixture->root()->property("picked").toList(), QVariantList({shownAtFirst + 1}));
    // Closing the list gives focus back to the picker, so further keys reach it.
    EXPECT_EQ(fixture->view().activeFocusItem(), picker);
    QAccessible::setActive(false);
}

}  // namespace
