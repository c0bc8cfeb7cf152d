// The TV on-screen keyboard as opened for a rename: keys, the one-shot shift, a hardware
// keyboard, a suggestion saved as it is, and Back answering none.
#include "tv_account_fixture.h"
#include "features/account/tv/tv_text_entry_state.h"
#include "features/account/tv/tv_text_entry.h"
#include "platform/async/spawn.h"

namespace tv_text_entry_test {

using namespace kx;
using kxtest::TvAccountViewTest;

// Tests the TV keyboard first as a bare editing state and then as a page. The state takes
// on-screen keys, hardware keys, suggestions and removals, and the tests read back its text and
// shift. The page test opens the keyboard over the security page, presses its keys and waits for
// the spawned task to deliver an answer. Save delivers the text and Back delivers none, so each
// opening must be answered before the next begins.
TEST(TvTextEntryEditing, ShiftIsOneShotAndKeysStopAtSixtyCharacters) {
    {
        TvTextEntryState entry;
        entry.start(QString());
        entry.toggleUpper();
        entry.type("k");
        entry.type("m");
        EXPECT_EQ(entry.text(), "Km");
    }
    {
        TvTextEntryState entry;
        // A second press before any key cancels the shift.
        entry.toggleUpper();
        entry.toggleUpper();
        entry.type("k");
        EXPECT_EQ(entry.text(), "k");
    }
    {
        TvTextEntryState entry;
        entry.toggleUpper();
        // A digit has no capital, yet it still uses up the shift.
        entry.type("5");
        EXPECT_EQ(entry.text(), "5");
        EXPECT_FALSE(entry.upper());
    }

    // At 60 code points (emoji count once) additions do nothing; removals still work.
    const QString full = QString::fromUtf8("😀") + QString(59, u'a');
    ASSERT_EQ(full.toUcs4().size(), 60);
    TvTextEntryState entry;
    entry.start(full);
    entry.toggleUpper();
    entry.type("b");
    entry.space();
    // The key is reported as handled even though the full text refuses it.
    EXPECT_TRUE(entry.hardwareKey(Qt::Key_C, "c", Qt::NoModifier));
    EXPECT_EQ(entry.text(), full);
    EXPECT_TRUE(entry.upper()) << "a refused key leaves the shift as it was";
    entry.backspace();
    EXPECT_EQ(entry.text(), full.chopped(1));
    // A suggestion replaces the whole text instead of being added to it.
    entry.suggest("Phòng ngủ");
    EXPECT_EQ(entry.text(), "Phòng ngủ");
    entry.clear();
    EXPECT_EQ(entry.text(), "");
    entry.space();
    EXPECT_EQ(entry.text(), "") << "no leading space";

    TvTextEntryState emoji;
    emoji.start(QString::fromUtf8("TV 😀"));
    emoji.backspace();
    EXPECT_EQ(emoji.text(), "TV ") << "one press removes the whole emoji";
    // The text already ends with a space after the emoji is gone, so another one is refused.
    emoji.space();
    EXPECT_EQ(emoji.text(), "TV ") << "never two spaces in a row";
}

TEST(TvTextEntryEditing, HardwareKeysTypeOnlyPlainCharacters) {
    TvTextEntryState entry;
    entry.start(QStringLiteral("ab"));
    entry.toggleUpper();
    // The physical keyboard brings its own case, so the on-screen shift is neither applied nor
    // used up.
    EXPECT_TRUE(entry.hardwareKey(Qt::Key_X, "x", Qt::NoModifier));
    EXPECT_EQ(entry.text(), "abx") << "the on-screen shift does not apply";
    EXPECT_TRUE(entry.upper());
    EXPECT_TRUE(entry.hardwareKey(Qt::Key_Y, "Y", Qt::ShiftModifier));
    EXPECT_EQ(entry.text(), "abxY");
    struct Case {
        int key;
        QString text;
        int modifiers;
        bool down;
    };
    // Refused in turn are a Control combination, a symbol, an accented letter without a key code,
    // a key release and an arrow. False reports the key as not handled, and the text below stays
    // as it was.
    for (const Case& c : {Case{Qt::Key_Z, "z", Qt::ControlModifier, true}, Case{Qt::Key_NumberSign, "#", 0, true},
                          Case{0, QString::fromUtf8("ă"), 0, true}, Case{Qt::Key_Z, "z", 0, false},
                          Case{Qt::Key_Left, "", 0, true}}) {
        EXPECT_FALSE(entry.hardwareKey(c.key, c.text, c.modifiers, c.down)) << c.text.toStdString();
    }
    EXPECT_EQ(entry.text(), "abxY");
    EXPECT_TRUE(entry.hardwareKey(Qt::Key_Backspace, "\b", 0));
    EXPECT_EQ(entry.text(), "abx");
    TvTextEntryState empty;
    EXPECT_TRUE(empty.hardwareKey(Qt::Key_Backspace, "\b", 0)) << "handled even when nothing is left";
}

TEST_F(TvAccountViewTest, TheKeyboardTypesShiftsAndAnswersTheTextOrNone) {
    kxtest::DeviceScope tv{DeviceKind::tv, false, overrides(someone())};
    kxtest::QmlViewFixture page{kxtest::tvAccountSize};
    ASSERT_TRUE(page.load(kxtest::tvAccountPage("TvSecurityView.qml"))) << page.errors().toStdString();
    page.settle();

    // The outer optional tells whether an answer has come, the inner one whether it holds a text.
    // A plain optional could not tell "still open" from "closed with none".
    std::optional<std::optional<QString>> answer;
    spawn(showTvTextEntry(page.root(), QStringLiteral("TV")), [&](std::optional<QString> text) { answer = text; },
          [](std::exception_ptr) {});
    ASSERT_TRUE(shown(page, "tv-text-entry"));
    // The first suggestion takes focus, so the keys only work once that has happened.
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-entry-suggest-0"; })) << focusedName(page).toStdString();
    const auto typed = [&] { return kxtest::visibleInWindow(page.view(), "tv-entry-text")->property("text").toString(); };
    // Focuses the key directly and presses Enter, so the test does not depend on the layout of the
    // keyboard.
    const auto pressKey = [&](const char* name) {
        QQuickItem* key = kxtest::visibleInWindow(page.view(), name);
        ASSERT_TRUE(key) << name;
        key->forceActiveFocus();
        press(page, Qt::Key_Return);
    };
    EXPECT_EQ(typed(), "TV");
    pressKey("tv-entry-space");
    pressKey("tv-entry-shift");
    page.settle();
    page.grab(QStringLiteral("tv_text_entry_shift.png"));
    // The shift pressed above capitalises only this key; the next one types a small m.
    pressKey("tv-entry-key-k");
    pressKey("tv-entry-key-m");
    EXPECT_EQ(typed(), "TV Km");

    // A hardware keyboard: plain characters and Backspace only.
    press(page, Qt::Key_X);
    // Neither the Control combination nor the symbol leaves a trace: of these three presses only
    // the plain x is added.
    press(page, Qt::Key_X, Qt::ControlModifier);
    press(page, Qt::Key_NumberSign, Qt::ShiftModifier);
    EXPECT_EQ(typed(), "TV Kmx");
    press(page, Qt::Key_Backspace);
    EXPECT_EQ(typed(), "TV Km");

    pressKey("tv-entry-suggest-1");
    EXPECT_EQ(typed(), "Phòng ngủ");
    pressKey("tv-entry-save");
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<QString>("Phòng ngủ"));

    // Back after edits answers none.
    answer.reset();
    spawn(showTvTextEntry(page.root(), QStringLiteral("TV")), [&](std::optional<QString> text) { answer = text; },
          [](std::exception_ptr) {});
    ASSERT_TRUE(kxtest::runUntil([&] { return focusedName(page) == "tv-entry-suggest-0"; }));
    pressKey("tv-entry-clear");
    // The text was cleared but not saved, and Back must report none rather than an empty string.
    press(page, Qt::Key_Back);
    ASSERT_TRUE(kxtest::runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
}

}  // namespace tv_text_entry_test
