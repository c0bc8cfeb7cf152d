/*
 * Tests the text field at two levels. The TextField tests drive a bare TextFieldState through its
 * setters and read what follows from them: the trailing button, the hints for the input method,
 * the border colour and the error flag. The TextFieldView tests load TextFieldSample.qml into a
 * window, act on it with mouse clicks and keys, and read the results from the properties of the
 * QML items. Keys go to whichever item has the focus, so an input is focused before anything is
 * typed. The sample's root object gathers what the fields report in its lists "changes" and
 * "submits", which the tests compare whole and in order.
 */
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/icons/kx_icons.h"
#include "ui/text_field_state.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QtTest/QTest>

namespace {

using kx::TextFieldState;

// Types ASCII text into the window's focused item, key by key.
void typeText(QWindow* window, const QString& text) {
    // A character outside Latin-1 becomes 0 here, so accented Vietnamese text cannot be typed this
    // way.
    for (QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

TEST(TextField, FontAndPaddingFromTheMinimumHeight) {
    struct Case {
        qreal minHeight, fontSize, padding;
    };
    for (const Case& c : {Case{40, 14, 10.9}, Case{44, 15, 12.25}, Case{48, 15, 14.25}, Case{50, 15, 15.25},
                          Case{12, 14, 4}, Case{40.5, 15, 10.5}, Case{200, 15, 30}}) {
        EXPECT_EQ(kx::textFieldFontSize(c.minHeight), c.fontSize) << c.minHeight;
        // The padding comes from fractions that binary floating point cannot hold exactly, hence
        // the tolerance; the font sizes are whole numbers and compare exactly.
        EXPECT_NEAR(kx::textFieldVerticalPadding(c.minHeight), c.padding, 1e-9) << c.minHeight;
    }
}

TEST(TextField, TrailingButtonRules) {
    // One state is carried through the whole test, so each step builds on the ones before it.
    // Moving a block changes what the later ones start from.
    TextFieldState state;
    EXPECT_EQ(state.trailing(), TextFieldState::None);

    // The clear button comes with the first character and goes with the last.
    state.setShowClear(true);
    EXPECT_EQ(state.trailing(), TextFieldState::None);
    state.setText(QStringLiteral("a"));
    EXPECT_EQ(state.trailing(), TextFieldState::Clear);
    EXPECT_EQ(state.trailingKey(), QStringLiteral("kx-clear-text"));
    EXPECT_EQ(state.trailingIcon(), kx::KxIcons::close());
    EXPECT_EQ(state.trailingIconSize(), 18);
    EXPECT_EQ(state.trailingTooltip(), QStringLiteral("Xóa chữ"));
    EXPECT_TRUE(state.trailingActive());
    state.setEnabled(false);
    // Being disabled makes the button inactive, which is a separate question from which button the
    // field has.
    EXPECT_FALSE(state.trailingActive());
    state.setEnabled(true);
    state.setText({});
    EXPECT_EQ(state.trailing(), TextFieldState::None);

    // A password field shows its toggle, never the clear button.
    state.setText(QStringLiteral("secret"));
    // showClear is still on and there is text, so the clear button would qualify too; the password
    // mode takes precedence.
    state.setObscure(true);
    EXPECT_EQ(state.trailing(), TextFieldState::PasswordToggle);
    EXPECT_EQ(state.trailingKey(), QStringLiteral("kx-password-toggle"));
    // obscured is the flag that the toggle flips, and it starts out true. textHidden is the
    // outcome, which also needs the password mode.
    EXPECT_TRUE(state.obscured());
    EXPECT_TRUE(state.textHidden());
    EXPECT_EQ(state.trailingIcon(), kx::KxIcons::eye());
    EXPECT_EQ(state.trailingIconSize(), 20);
    EXPECT_EQ(state.trailingTooltip(), QStringLiteral("Hiện mật khẩu"));
    // Tests single bits, since the hints are a combination of flags. Hidden text follows the
    // toggle, while the bar on predictive text stays as long as the field is a password field.
    EXPECT_TRUE(state.inputMethodHints() & Qt::ImhHiddenText);
    EXPECT_TRUE(state.inputMethodHints() & Qt::ImhNoPredictiveText);

    state.toggleObscured();
    EXPECT_FALSE(state.textHidden());
    EXPECT_EQ(state.trailingIcon(), kx::KxIcons::eyeOff());
    EXPECT_EQ(state.trailingTooltip(), QStringLiteral("Ẩn mật khẩu"));
    EXPECT_FALSE(state.inputMethodHints() & Qt::ImhHiddenText);
    EXPECT_TRUE(state.inputMethodHints() & Qt::ImhNoPredictiveText);  // still no suggestions

    // Hidden only while both the mode and the flag say so.
    state.toggleObscured();
    // The flag was just switched back on, so leaving the password mode is the only thing that can
    // make the text visible here.
    state.setObscure(false);
    EXPECT_FALSE(state.textHidden());
    // showClear and the text "secret" are left from the earlier steps, so the clear button returns
    // by itself.
    EXPECT_EQ(state.trailing(), TextFieldState::Clear);
    state.setKeyboardHints(Qt::ImhEmailCharactersOnly);
    // Compared whole this time: outside the password mode the caller's hints come through with
    // nothing added.
    EXPECT_EQ(state.inputMethodHints(), int(Qt::ImhEmailCharactersOnly));
}

// What a press of the trailing button does: it toggles a password, clears a field with
// text while enabled, and otherwise does nothing.
TEST(TextField, TrailingPressTogglesOrClears) {
    struct Case {
        const char* name;
        bool obscure, showClear, enabled;
        QString text;
        bool toggles, clears;
    };
    // The toggle works on an empty password too, whereas clearing needs showClear, an enabled
    // field and some text all at once.
    const Case cases[] = {
        {"password", true, false, true, QStringLiteral("secret"), true, false},
        {"password with showClear", true, true, true, QStringLiteral("secret"), true, false},
        {"empty password", true, false, true, {}, true, false},
        {"clearable with text", false, true, true, QStringLiteral("abc"), false, true},
        {"clearable but disabled", false, true, false, QStringLiteral("abc"), false, false},
        {"clearable and empty", false, true, true, {}, false, false},
        {"plain", false, false, true, QStringLiteral("abc"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldState state;
        state.setObscure(c.obscure);
        state.setShowClear(c.showClear);
        state.setEnabled(c.enabled);
        state.setText(c.text);
        int clears = 0;
        // Clearing is announced by a signal, so the test counts emissions to catch a second one as
        // well as none.
        QObject::connect(&state, &TextFieldState::clearRequested, [&] { ++clears; });
        state.pressTrailing();
        // The flag starts true even in a field that is no password, so after one press it is false
        // exactly when the press toggled it.
        EXPECT_EQ(state.obscured(), !c.toggles);
        EXPECT_EQ(clears, c.clears ? 1 : 0);
    }
}

TEST(TextField, BordersAndErrorLine) {
    struct Case {
        bool enabled, focused;
        QString error;
        QRgb border;
    };
    // Being disabled outranks both the focus and the error. In an enabled field the error picks
    // the pair of colours, and the focus picks the brighter one of that pair.
    const Case cases[] = {
        {true, false, {}, 0xFF2A3A2F},
        {true, true, {}, 0xFFE9C04F},
        {true, false, QStringLiteral("Sai"), 0xFF7A3326},
        {true, true, QStringLiteral("Sai"), 0xFFFF8A65},
        {false, false, QStringLiteral("Sai"), 0xFF223027},
        {false, true, {}, 0xFF223027},
        {true, false, QStringLiteral(""), 0xFF2A3A2F},  // an empty error is none
    };
    for (const Case& c : cases) {
        TextFieldState state;
        state.setEnabled(c.enabled);
        state.setFocused(c.focused);
        state.setErrorText(c.error);
        EXPECT_EQ(state.borderColor(), QColor::fromRgba(c.border))
            << c.enabled << c.focused << c.error.toStdString();
        // The error still counts in a disabled field, although its border no longer shows it.
        EXPECT_EQ(state.hasError(), !c.error.isEmpty());
    }
}

// The window and its sample are made anew for each test, so the "changes" and "submits" lists
// start without entries from another test.
class TextFieldView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TextFieldSample.qml"))))
            << fixture.errors().toStdString();
    }

    QQuickItem* field(const char* name) { return fixture.find(QString::fromLatin1(name)); }
    // The named part inside one field.
    QQuickItem* part(QQuickItem* within, const char* name) {
        // Searches breadth first through the visual children, starting with the item itself, so
        // the match nearest to the top wins. Staying inside one field matters because every field
        // uses the same part names.
        QList<QQuickItem*> pending{within};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name))
                return item;
            pending += item->childItems();
        }
        return nullptr;
    }
    // A part that does not exist counts as not shown, the same as one that is hidden. isVisible is
    // also false when a parent item is hidden.
    bool shown(QQuickItem* within, const char* name) {
        QQuickItem* item = part(within, name);
        return item && item->isVisible();
    }
    // Goes through the scene to the window's coordinates, so the item must lie within the 520 by
    // 620 view to be hit.
    void click(QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, centre.toPoint());
    }
    QStringList received(const char* property) { return fixture.root()->property(property).toStringList(); }

    kxtest::QmlViewFixture fixture{QSize(520, 620)};
};

TEST_F(TextFieldView, PasswordStartsHiddenAndTheToggleShowsIt) {
    QQuickItem* password = field("field-password");
    QQuickItem* input = part(password, "kx-text-field-input");
    EXPECT_EQ(input->property("echoMode").toInt(), 2);  // TextInput.Password
    EXPECT_EQ(input->property("passwordCharacter").toString(), QStringLiteral("•"));
    // Never a clear button on a password field, even with showClear.
    EXPECT_FALSE(shown(password, "kx-clear-text"));
    QQuickItem* toggle = part(password, "kx-password-toggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Hiện mật khẩu"));
    EXPECT_EQ(toggle->property("icon").toString(), kx::KxIcons::eye());
    fixture.grab(QStringLiteral("text_field_forms.png"));

    // The toggle stays the same item through the click and only its label and icon change, so the
    // pointer is used again below.
    click(toggle);
    EXPECT_EQ(input->property("echoMode").toInt(), 0);  // TextInput.Normal
    EXPECT_EQ(toggle->property("label").toString(), QStringLiteral("Ẩn mật khẩu"));
    EXPECT_EQ(toggle->property("icon").toString(), kx::KxIcons::eyeOff());
    fixture.grab(QStringLiteral("text_field_password_shown.png"));
}

TEST_F(TextFieldView, ClearButtonComesWithTextAndClearsIt) {
    QQuickItem* search = field("field-search");
    QQuickItem* input = part(search, "kx-text-field-input");
    EXPECT_FALSE(shown(search, "kx-clear-text"));

    input->forceActiveFocus();
    typeText(&fixture.view(), QStringLiteral("na"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("na"));
    // One report for each key, carrying the whole text so far and not only the new character.
    EXPECT_EQ(received("changes"), (QStringList{QStringLiteral("n"), QStringLiteral("na")}));
    ASSERT_TRUE(shown(search, "kx-clear-text"));
    QQuickItem* clear = part(search, "kx-clear-text");
    EXPECT_EQ(clear->property("label").toString(), QStringLiteral("Xóa chữ"));
    EXPECT_EQ(clear->property("iconSize").toReal(), 18);
    fixture.grab(QStringLiteral("text_field_clear_shown.png"));

    click(clear);
    EXPECT_EQ(search->property("text").toString(), QString());
    // Clearing is reported like typing, as one more change with the empty text.
    EXPECT_EQ(received("changes"), (QStringList{QStringLiteral("n"), QStringLiteral("na"), QString()}));
    EXPECT_FALSE(shown(search, "kx-clear-text"));

    // Text set by the caller brings the button too; a disabled field's button does nothing.
    QQuickItem* disabled = field("field-disabled");
    ASSERT_TRUE(shown(disabled, "kx-clear-text"));
    // The button is visible here but inactive, so the click must leave the caller's text alone.
    click(part(disabled, "kx-clear-text"));
    EXPECT_EQ(disabled->property("text").toString(), QStringLiteral("Máy của tôi"));
}

TEST_F(TextFieldView, ErrorLineSizesAndLimits) {
    QQuickItem* withError = field("field-error");
    ASSERT_TRUE(shown(withError, "kx-text-field-error"));
    EXPECT_EQ(part(withError, "kx-text-field-error")->property("text").toString(),
              QStringLiteral("Tên phải có ít nhất 2 ký tự."));
    // The border is a grouped property, an object of its own, so its colour is read in two steps.
    EXPECT_EQ(part(withError, "kx-text-field-box")->property("border").value<QObject*>()->property("color").value<QColor>(),
              QColor(0x7A, 0x33, 0x26));
    // minHeight 44: a 15 font and a box 44 high.
    QQuickItem* errorInput = part(withError, "kx-text-field-input");
    EXPECT_EQ(errorInput->property("font").value<QFont>().pixelSize(), 15);
    EXPECT_NEAR(errorInput->height(), 44, 0.01);

    // An empty error shows no line and keeps the normal border.
    QQuickItem* emptyError = field("field-empty-error");
    EXPECT_FALSE(shown(emptyError, "kx-text-field-error"));
    QObject* border = part(emptyError, "kx-text-field-box")->property("border").value<QObject*>();
    EXPECT_EQ(border->property("color").value<QColor>(), QColor(0x2A, 0x3A, 0x2F));
    EXPECT_EQ(part(emptyError, "kx-text-field-box")->property("radius").toReal(), 10);

    // minHeight 40 gives a 14 font; the search field has its own fill and leading icon.
    QQuickItem* search = field("field-search");
    EXPECT_EQ(part(search, "kx-text-field-input")->property("font").value<QFont>().pixelSize(), 14);
    EXPECT_EQ(part(search, "kx-text-field-box")->property("color").value<QColor>(), QColor(0x0E, 0x15, 0x10));
    EXPECT_TRUE(shown(search, "kx-text-field-prefix"));
    // The wide left padding keeps the text clear of the leading icon.
    EXPECT_EQ(part(search, "kx-text-field-input")->property("leftPadding").toReal(), 44);

    // maxLength limits what can be typed; nothing counts it on screen.
    QQuickItem* input = part(withError, "kx-text-field-input");
    input->forceActiveFocus();
    QTest::keyClick(&fixture.view(), Qt::Key_End);
    typeText(&fixture.view(), QString(80, QLatin1Char('x')));
    // The 80 typed characters come after the text already in the field, and the limit of 60 covers
    // both together.
    EXPECT_EQ(withError->property("text").toString().size(), 60);

    // Focus turns the border gold (coral with an error).
    EXPECT_EQ(part(withError, "kx-text-field-box")->property("border").value<QObject*>()->property("color").value<QColor>(),
              QColor(0xFF, 0x8A, 0x65));
    QQuickItem* email = field("field-email");
    // Taking the focus here also takes it away from the error field, and the keys below go to this
    // one.
    part(email, "kx-text-field-input")->forceActiveFocus();
    EXPECT_EQ(part(email, "kx-text-field-box")->property("border").value<QObject*>()->property("color").value<QColor>(),
              QColor(0xE9, 0xC0, 0x4F));
    typeText(&fixture.view(), QStringLiteral("an@vidu.vn"));
    QTest::keyClick(&fixture.view(), Qt::Key_Return);
    // The whole list is compared, so Return must submit exactly once and typing must submit
    // nothing.
    EXPECT_EQ(received("submits"), QStringList{QStringLiteral("an@vidu.vn")});
    fixture.grab(QStringLiteral("text_field_focused_and_error.png"));
}

}  // namespace
