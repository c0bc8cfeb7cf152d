// A sheet of every card, badge, chip and heading of the kit, with pictures from the
// stand-in service, the focused states and a hovered desktop row, saved for people to
// look at.
#include "device_scope.h"
#include "image_fixture.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "snippet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

namespace {

using kxtest::itemsNamed;

void copyArea(kxtest::QmlViewFixture& fixture, QImage& sheet, QQuickItem* cell) {
    const QImage shot = fixture.shot();
    const QRect area = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toAlignedRect();
    QPainter(&sheet).drawImage(area.topLeft(), shot.copy(area));
}

TEST(CardSheet, EveryCardBadgeAndChip) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    kxtest::DeviceScope desktop(kx::DeviceKind::desktop, false, {kx::imageLoaderProvider.overrideWithValue(loader)});
    kxtest::QmlViewFixture fixture(QSize(1460, 1900));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("CardSheet.qml")),
                             {{QStringLiteral("imageBase"), images.url(QStringLiteral("/img/"))}}))
        << fixture.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    ASSERT_TRUE(kxtest::runUntil([&] { return fixture.picturesLoaded(); }));
    QTest::mouseMove(&fixture.view(), QPoint(1458, 1898));
    QImage sheet = fixture.shot();

    const QList<QQuickItem*> cells = itemsNamed(fixture.root(), QStringLiteral("focus-cell"));
    EXPECT_EQ(cells.size(), 7);
    for (QQuickItem* cell : cells) {
        auto* target = cell->property("target").value<QQuickItem*>();
        ASSERT_NE(target, nullptr);
        kxtest::pressKey(&fixture.view(), Qt::Key_Shift);  // keyboard in use
        target->forceActiveFocus();
        EXPECT_TRUE(target->hasActiveFocus());
        copyArea(fixture, sheet, cell);
    }
    fixture.root()->forceActiveFocus();

    QQuickItem* hoverCell = fixture.find(QStringLiteral("hover-cell"));
    ASSERT_NE(hoverCell, nullptr);
    QTest::mouseMove(&fixture.view(), kxtest::centreOf(hoverCell));
    fixture.settle();
    EXPECT_TRUE(fixture.find(QStringLiteral("row-arrow-left"))->isVisible());
    EXPECT_TRUE(fixture.find(QStringLiteral("row-arrow-right"))->isVisible());
    copyArea(fixture, sheet, hoverCell);

    // Every picture arrived and none was fetched twice.
    for (QQuickItem* picture : itemsNamed(fixture.root(), QStringLiteral("kx-network-image-picture"))) {
        if (!picture->property("url").toString().isEmpty())
            EXPECT_EQ(picture->property("status").toInt(), 2) << picture->property("url").toString().toStdString();
    }
    for (const devservice::DevRequest& request : images.service().requestLog())
        EXPECT_EQ(images.requestsTo(request.path), 1) << request.path.toStdString();

    const QString path = kxtest::outputPath(QStringLiteral("ui_cards_sheet.png"));
    ASSERT_TRUE(sheet.save(path));
}

}  // namespace
