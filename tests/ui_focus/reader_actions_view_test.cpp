// The kit's controls and texts as a screen reader meets them in the accessibility tree:
// the first action of every control (the one a reader gives it) does what a click does,
// whatever role the control is spoken as; a card that does nothing is no button; texts
// of cards, dialogs and tables are read, and words inside a control are its name only.
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using kxtest::actionsOf;
using kxtest::readableNames;
using kxtest::readerPress;

class ReaderActionsView : public ::testing::Test {
protected:
    void SetUp() override {
        QAccessible::setActive(true);
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ReaderActionsSample.qml"))))
            << fixture.errors().toStdString();
        fixture.settle();
    }
    void TearDown() override { QAccessible::setActive(false); }

    QAccessibleInterface* node(const char* name) {
        QQuickItem* item = fixture.find(QString::fromLatin1(name));
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    int count(const char* property) { return fixture.root()->property(property).toInt(); }
    QStringList windowNames() { return readableNames(QAccessible::queryAccessibleInterface(&fixture.view())); }

    kxtest::QmlViewFixture fixture{QSize(900, 760)};
};

TEST_F(ReaderActionsView, EveryControlsActionsDoWhatAClickDoes) {
    struct Case {
        const char* name;
        QAccessible::Role role;
        const char* counter;
    };
    const Case cases[] = {
        {"plan", QAccessible::RadioButton, "planPicks"},
        {"tab", QAccessible::PageTab, "tabPicks"},
        {"icon", QAccessible::Button, "iconPresses"},
        {"card-tappable", QAccessible::Button, "cardTaps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* control = node(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), c.role);
        // The first action is the one a reader gives: the click, never a mere focus; every
        // one but focus is the click.
        const int before = count(c.counter);
        ASSERT_TRUE(readerPress(control)) << "no action at all";
        const QStringList actions = actionsOf(control);
        EXPECT_NE(actions.first(), QAccessibleActionInterface::setFocusAction()) << actions.join(", ").toStdString();
        int activating = 1;
        EXPECT_EQ(count(c.counter), before + activating) << "first action " << actions.first().toStdString();
        for (const QString& action : actions.mid(1)) {
            if (action == QAccessibleActionInterface::setFocusAction())
                continue;
            control->actionInterface()->doAction(action);
            EXPECT_EQ(count(c.counter), before + ++activating) << action.toStdString();
        }
        EXPECT_GE(activating, 1) << actions.join(", ").toStdString();
    }
}

TEST_F(ReaderActionsView, AControlThatCannotActIsToldDisabledAndOffersNoPress) {
    for (const char* name : {"save-greyed", "chip-greyed", "save-actionless"}) {
        SCOPED_TRACE(name);
        QAccessibleInterface* control = node(name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->state().disabled);
        EXPECT_FALSE(control->state().focusable);
        EXPECT_FALSE(actionsOf(control).contains(QAccessibleActionInterface::pressAction()))
            << actionsOf(control).join(", ").toStdString();
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(count("greyedPresses"), 0);
    // Enabled again, it acts and says so.
    fixture.find(QStringLiteral("save-greyed"))->setEnabled(true);
    QAccessibleInterface* save = node("save-greyed");
    EXPECT_FALSE(save->state().disabled);
    EXPECT_EQ(actionsOf(save).first(), QAccessibleActionInterface::pressAction());
    readerPress(save);
    EXPECT_EQ(count("greyedPresses"), 1);
}

TEST_F(ReaderActionsView, ACardWithoutATapIsReadAsTextNotAButton) {
    QAccessibleInterface* card = node("card-plain");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role(), QAccessible::StaticText);
    EXPECT_EQ(card->text(QAccessible::Name), QStringLiteral("VIP, Hết hạn 29/12/2026"));
    readerPress(card);
    EXPECT_EQ(count("cardTaps"), 0);
}

TEST_F(ReaderActionsView, TextsOfCardsAndTablesAreReadWhole) {
    const QStringList names = windowNames();
    for (const char* text : {"Có bản mới 0.7.3", "Sửa lỗi phát video và cải thiện tốc độ tải.", "Bộ nhớ trong", "GÓI",
                             "TRẠNG THÁI", "Gói 6 tháng", "299.000 đ", "12/06/2026", "Ứng dụng", "Thành công"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(text))) << text << " not read in " << names.join(" | ").toStdString();
    // An empty text is left out: a reader would stop on nothing.
    for (QAccessibleInterface* text : kxtest::readableNodes(QAccessible::queryAccessibleInterface(&fixture.view()))) {
        if (text->role() == QAccessible::StaticText)
            EXPECT_FALSE(text->text(QAccessible::Name).isEmpty());
    }
}

TEST_F(ReaderActionsView, WordsInsideAControlAreItsNameNotTextsOfTheirOwn) {
    const QStringList names = windowNames();
    // The tile's own texts, the tab's and the cards' lines are spoken as their names.
    for (const char* inside : {"Gói 12 tháng", "539.000 đ", "Tiết kiệm 24%", "Lên VIP", "Xem và tải phim 4K"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(inside))) << inside;
    EXPECT_EQ(names.count(QStringLiteral("Thanh toán")), 1) << names.join(" | ").toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Gói 12 tháng, 539.000 đ")));
}

}  // namespace
