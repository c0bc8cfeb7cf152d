// KxFocusWithin: says whether the window's active focus rests on an item inside it,
// following focus as it moves in, between its items and out.
#include "input_events.h"
#include "snippet.h"

#include <gtest/gtest.h>

namespace {

using kxtest::Snippet;

TEST(FocusWithin, FollowsFocusInAndOut) {
    Snippet view(QStringLiteral(
        "Column {\n"
        " KxFocusWithin { objectName: 'group'; width: 200; height: 80\n"
        "  Column {\n"
        "   Item { objectName: 'first'; width: 200; height: 40; activeFocusOnTab: true }\n"
        "   Item { width: 200; height: 40\n"
        "    Item { objectName: 'nested'; width: 200; height: 40; activeFocusOnTab: true } }\n"
        "  }\n"
        " }\n"
        " Item { objectName: 'outside'; width: 200; height: 40; activeFocusOnTab: true }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(view.window()));
    QQuickItem* group = view.find(QStringLiteral("group"));
    const auto inside = [&] { return group->property("focusInside").toBool(); };
    EXPECT_FALSE(inside());

    const std::pair<const char*, bool> steps[] = {{"first", true}, {"nested", true}, {"outside", false}, {"nested", true}};
    for (const auto& [name, expected] : steps) {
        SCOPED_TRACE(name);
        view.find(QString::fromLatin1(name))->forceActiveFocus();
        EXPECT_EQ(inside(), expected);
    }
    group->forceActiveFocus();
    EXPECT_FALSE(inside()) << "the group itself is not inside";
}

}  // namespace
