// The kit's announcement as a screen reader meets it: an alert that is shown afresh (a
// reader speaks an alert as it shows), under the new text, each time the text changes;
// hidden while the text is empty.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

TEST(Announcement, EachNewTextIsShownAfreshAsAnAlert) {
    kxtest::QmlViewFixture fixture(QSize(300, 120));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("AnnouncementSample.qml"))))
        << fixture.errors().toStdString();
    fixture.view().show();
    fixture.settle();

    QQuickItem* announcement = fixture.find(QStringLiteral("announcement"));
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(kxtest::attached(announcement, "Accessible.role").toInt(), int(QAccessible::AlertMessage));
    EXPECT_FALSE(announcement->isVisible()) << "an empty text tells nothing";
    // Each time it shows: what a reader then hears.
    QStringList heard;
    QObject::connect(announcement, &QQuickItem::visibleChanged, announcement, [&] {
        if (announcement->isVisible())
            heard << kxtest::attached(announcement, "Accessible.name").toString();
    });
    const QStringList outcomes{QStringLiteral("12 kết quả cho \"kiem\""), QStringLiteral("3 kết quả cho \"kiem anh\""),
                               QStringLiteral("3 kết quả cho \"kiem a\""), QStringLiteral("Đã lên VIP")};
    for (const QString& outcome : outcomes)
        fixture.root()->setProperty("outcome", outcome);
    EXPECT_EQ(heard, outcomes);
    fixture.root()->setProperty("outcome", QString());
    EXPECT_FALSE(announcement->isVisible());
    EXPECT_EQ(heard, outcomes);
}

}  // namespace
