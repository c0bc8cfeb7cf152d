// The kit's tooltip: the theme's box with plain text, and one at a time when hover
// targets lie one over the other.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace {

TEST(KitToolTip, NestedTargetsShowOneTooltipAtATime) {
    kx::applyAppFont();
    kxtest::QmlViewFixture fixture(QSize(600, 300));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ToolTipSample.qml"))))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QQuickItem* button = fixture.find(QStringLiteral("button"));
    ASSERT_TRUE(button);
    QObject* buttonTip = button->findChild<QObject*>(QStringLiteral("button-tip"));
    QObject* hintTip = button->findChild<QObject*>(QStringLiteral("hint-tip"));
    ASSERT_TRUE(buttonTip && hintTip);
    auto shown = [&] {
        return int(buttonTip->property("visible").toBool()) + int(hintTip->property("visible").toBool());
    };
    // The boxes on screen: their text items in the window's overlay.
    auto boxes = [&] {
        int count = 0;
        QList<QQuickItem*> pending{fixture.view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            count += item->objectName() == QLatin1String("kx-tooltip-text");
            pending += item->childItems();
        }
        return count;
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseMove(&fixture.view(), QPoint(5, 5));
        ASSERT_TRUE(kxtest::runUntil([&] { return shown() == 0; }));
        QTest::mouseMove(&fixture.view(), kxtest::centreOf(button));
        ASSERT_TRUE(kxtest::runUntil([&] { return shown() > 0; }));
        kxtest::runFor(300);
        EXPECT_EQ(shown(), 1);
        EXPECT_EQ(boxes(), 1);
    }
    fixture.grab(QStringLiteral("kit_tooltip_one_at_a_time.png"));
}

}  // namespace
