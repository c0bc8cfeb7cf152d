// The kit's text field through the accessible interface that the accessibility bus is
// served from, with accessibility on (as when a screen reader listens): each form's name,
// role and states, a hidden password read only as its mask until shown, the action that
// focuses the field, and the field's own buttons as its children.
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QtTest/QTest>

namespace {

// The mask of the ten-character password matkhau123, which the field holds until a test types into
// it.
const QString bullets10 = QString(10, QChar(0x2022));

// GoogleTest builds a new object of this class for each test, so the QML sample is loaded afresh
// and a password shown in one test is hidden again in the next.
class TextFieldAccessible : public ::testing::Test {
protected:
    // A failed load returns here before accessibility goes on, and GoogleTest then skips the test
    // body but still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TextFieldSample.qml"))))
            << fixture.errors().toStdString();
        // A screen reader starting to listen: the controls learn of it (a password
        // field then marks its Accessible object a password edit, as on the bus).
        QAccessible::setActive(true);
    }
    // The active flag belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { QAccessible::setActive(false); }

    // Goes from the outer field to the inner input, since it is the input's interface that carries
    // the text, the states and the buttons in these tests. Null when either is not found.
    QQuickItem* input(const char* field) {
        QQuickItem* root = fixture.find(QString::fromLatin1(field));
        return root ? root->findChild<QQuickItem*>(QStringLiteral("kx-text-field-input")) : nullptr;
    }
    // QAccessible keeps the interface in its own cache and owns it, so callers must not delete it.
    QAccessibleInterface* accessibleOf(const char* field) {
        QQuickItem* item = input(field);
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    // Compares the whole accessible name, so a button whose name changes with its state is found
    // only under its present name. The parent must not be null; no match gives null.
    static QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child && child->text(QAccessible::Name) == name)
                return child;
        }
        return nullptr;
    }
    // The text as the text interface reads it, whole.
    static QString readText(QAccessibleInterface* field) {
        // The fallback is a visible string, not an empty one: several fields are expected to read
        // as "", and a field with no text interface must not pass for one of them.
        QAccessibleTextInterface* text = field->textInterface();
        return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
    }
    // The ASSERTs leave only this helper, not the test that called it, so a caller has to check
    // for itself that the press had its effect.
    static void press(QAccessibleInterface* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    kxtest::QmlViewFixture fixture{QSize(520, 620)};
};

TEST_F(TextFieldAccessible, EachFormHasItsNameRoleAndStates) {
    struct Case {
        const char* field;
        QString name, text;
        bool password, disabled;
    };
    const Case cases[] = {
        {"field-email", "Email", "", false, false},
        {"field-password", "Mật khẩu", bullets10, true, false},
        {"field-search", "Tìm kiếm", "", false, false},
        {"field-error", "Tên hiển thị", "a", false, false},
        {"field-disabled", "Thiết bị", "Máy của tôi", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QAccessibleInterface* field = accessibleOf(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_EQ(field->text(QAccessible::Name), c.name);
        // The value and the text interface are two separate ways to read the field, and a password
        // has to be masked in both.
        EXPECT_EQ(field->text(QAccessible::Value), c.text);
        EXPECT_EQ(readText(field), c.text);
        const QAccessible::State state = field->state();
        // The state's flags are one-bit integer fields; the cast gives both sides of the
        // comparison the type bool.
        EXPECT_EQ(bool(state.passwordEdit), c.password);
        EXPECT_EQ(bool(state.disabled), c.disabled);
        EXPECT_EQ(bool(state.focusable), !c.disabled);
        EXPECT_FALSE(state.invisible);
        ASSERT_NE(field->actionInterface(), nullptr);
        // A disabled field must not offer the focus action at all, in step with its focusable
        // state above.
        EXPECT_EQ(field->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()),
                  !c.disabled);
    }
}

TEST_F(TextFieldAccessible, HiddenPasswordReadsAsItsMaskUntilShown) {
    QAccessibleInterface* field = accessibleOf("field-password");
    ASSERT_NE(field, nullptr);
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 10);
    // Pieces as a screen reader asks for them, at the caret (the end, once typed) too:
    // only the mask, a character or all of it (Qt's word search never ends on a mask).
    struct Piece {
        const char* ask;
        // A pointer to one of the interface's three reading methods (at, before, after), so that
        // one table and one loop cover them all.
        QString (QAccessibleTextInterface::*read)(int, QAccessible::TextBoundaryType, int*, int*) const;
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString piece;
        int start, end;
    };
    const QString bullet(QChar(0x2022));
    // The ten mask characters have offsets 0 to 9, and 10 is the caret after the last. A character
    // read at 10 therefore finds nothing and gives an empty piece with -1, -1, while the one
    // before 10 spans 9 to 10. For words, sentences and lines the mask is a single piece from 0 to
    // 10, with no word before or after it.
    const Piece pieces[] = {
        {"char at 0", &QAccessibleTextInterface::textAtOffset, 0, QAccessible::CharBoundary, bullet, 0, 1},
        {"char at end", &QAccessibleTextInterface::textAtOffset, 10, QAccessible::CharBoundary, {}, -1, -1},
        {"char after 0", &QAccessibleTextInterface::textAfterOffset, 0, QAccessible::CharBoundary, bullet, 1, 2},
        {"char before end", &QAccessibleTextInterface::textBeforeOffset, 10, QAccessible::CharBoundary, bullet, 9, 10},
        {"word at 0", &QAccessibleTextInterface::textAtOffset, 0, QAccessible::WordBoundary, bullets10, 0, 10},
        {"word at end", &QAccessibleTextInterface::textAtOffset, 10, QAccessible::WordBoundary, bullets10, 0, 10},
        {"word before end", &QAccessibleTextInterface::textBeforeOffset, 10, QAccessible::WordBoundary, {}, -1, -1},
        {"word after 0", &QAccessibleTextInterface::textAfterOffset, 0, QAccessible::WordBoundary, {}, -1, -1},
        {"sentence at end", &QAccessibleTextInterface::textAtOffset, 10, QAccessible::SentenceBoundary, bullets10, 0, 10},
        {"line at 3", &QAccessibleTextInterface::textAtOffset, 3, QAccessible::LineBoundary, bullets10, 0, 10},
    };
    for (const Piece& p : pieces) {
        // -2 is neither an offset nor the -1 that means no piece, so a call that leaves these two
        // untouched fails the checks below.
        int start = -2, end = -2;
        EXPECT_EQ((text->*p.read)(p.offset, p.boundary, &start, &end), p.piece) << p.ask;
        EXPECT_EQ(start, p.start) << p.ask;
        EXPECT_EQ(end, p.end) << p.ask;
    }

    // The show/hide button is a toggle button, checked while the text shows.
    QAccessibleInterface* toggle = childNamed(field, QStringLiteral("Hiện mật khẩu, Mật khẩu"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->role(), QAccessible::Button);
    EXPECT_TRUE(toggle->state().checkable);
    EXPECT_FALSE(toggle->state().checked);
    press(toggle);
    // Stops the test here if the press did nothing, since all that follows reads the shown text. 0
    // is TextInput.Normal.
    ASSERT_EQ(input("field-password")->property("echoMode").toInt(), 0) << "the toggle did not show the text";
    // The button's name is its label joined with the field's name, and the label changes with the
    // state, so it has to be looked up again under the new name.
    QAccessibleInterface* shown = childNamed(field, QStringLiteral("Ẩn mật khẩu, Mật khẩu"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->state().checkable);
    EXPECT_TRUE(shown->state().checked);
    // The same interface pointer as before the press: its state and text must follow the input as
    // it changes.
    EXPECT_FALSE(field->state().passwordEdit);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Mật khẩu"));
    EXPECT_EQ(readText(field), QStringLiteral("matkhau123"));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("matkhau123"));

    press(childNamed(field, QStringLiteral("Ẩn mật khẩu, Mật khẩu")));
    EXPECT_TRUE(field->state().passwordEdit);
    EXPECT_FALSE(childNamed(field, QStringLiteral("Hiện mật khẩu, Mật khẩu"))->state().checked);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Mật khẩu"));
    EXPECT_EQ(readText(field), bullets10);
    EXPECT_EQ(field->text(QAccessible::Value), bullets10);

    // Typed into: each key adds a mask character, never the key.
    input("field-password")->forceActiveFocus();
    QTest::keyClick(&fixture.view(), Qt::Key_Z);
    // Ten mask characters were there and the key adds one, so eleven are read back.
    EXPECT_EQ(readText(field), QString(11, QChar(0x2022)));
}

TEST_F(TextFieldAccessible, ItsActionFocusesTheField) {
    for (const char* name : {"field-email", "field-password", "field-search"}) {
        SCOPED_TRACE(name);
        QAccessibleInterface* field = accessibleOf(name);
        ASSERT_NE(field, nullptr);
        field->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        // Checked on the item and then through the interface, so that the action really moves the
        // focus and a screen reader is also told of it.
        EXPECT_TRUE(input(name)->hasActiveFocus());
        EXPECT_TRUE(field->state().focused);
    }
}

TEST_F(TextFieldAccessible, ItsButtonsAreItsChildrenAndItSitsInTheWindowsTree) {
    QAccessibleInterface* field = accessibleOf("field-password");
    ASSERT_NE(field, nullptr);
    QAccessibleInterface* toggle = childNamed(field, QStringLiteral("Hiện mật khẩu, Mật khẩu"));
    ASSERT_NE(toggle, nullptr) << "the show-password button is not the field's child";
    EXPECT_EQ(toggle->role(), QAccessible::Button);
    EXPECT_EQ(toggle->parent(), field);
    EXPECT_EQ(field->child(field->indexOfChild(toggle)), toggle);
    // Both rect and childAt use screen coordinates, so the button's centre needs no mapping.
    EXPECT_EQ(field->childAt(toggle->rect().center().x(), toggle->rect().center().y()), toggle);

    // Climbs from parent to parent until it meets the interface of the window; running out of
    // parents leaves null, which fails the check below.
    QAccessibleInterface* up = field->parent();
    while (up && up->object() != &fixture.view())
        up = up->parent();
    EXPECT_NE(up, nullptr) << "the field's parents do not reach the window";

    // The clear button exists for a reader only while the field has text, so some is set before
    // looking for it.
    input("field-search")->setProperty("text", QStringLiteral("na"));
    QAccessibleInterface* search = accessibleOf("field-search");
    QAccessibleInterface* clear = childNamed(search, QStringLiteral("Xóa chữ, Tìm kiếm"));
    ASSERT_NE(clear, nullptr) << "the clear button is not the field's child";
    EXPECT_FALSE(clear->state().checkable) << "the clear button is no toggle";
}

}  // namespace
