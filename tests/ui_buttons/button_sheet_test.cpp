// Sheets of every button in each state and every icon, desktop and TV forms, saved for
// people to look at.
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtTest/QTest>

namespace {

// Walks the visual tree breadth first, so shallower cells come back before deeper ones. The state
// has to be the last dash-separated part of the name: "cell-primary-hover" matches "hover" and not
// "focus".
QList<QQuickItem*> cellsIn(QQuickItem* root, const QString& state) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName().startsWith(QStringLiteral("cell-")) && item->objectName().endsWith(QLatin1Char('-') + state))
            found << item;
        pending += item->childItems();
    }
    return found;
}

// Looks at direct children only and returns what the "button-" child holds in its item property,
// not that child itself. The result is null when there is no such child or it has no item;
// composeState() then skips the cell and its count falls short.
QQuickItem* buttonIn(QQuickItem* cell) {
    for (QQuickItem* child : cell->childItems()) {
        if (auto* loader = child; loader->objectName().startsWith(QStringLiteral("button-")))
            return loader->property("item").value<QQuickItem*>();
    }
    return nullptr;
}

// Puts each cell of `state` in that state in turn and copies it into `sheet`.
int composeState(kxtest::QmlViewFixture& fixture, QImage& sheet, const QString& state) {
    QQuickWindow& window = fixture.view();
    int done = 0;
    for (QQuickItem* cell : cellsIn(fixture.root(), state)) {
        QQuickItem* button = buttonIn(cell);
        if (!button)
            continue;
        // Hover needs a real pointer move, while focus needs keyboard mode as well as active
        // focus.
        if (state == QLatin1String("hover")) {
            QTest::mouseMove(&window, kxtest::centreOf(button));
        } else {
            kxtest::pressKey(&window, Qt::Key_Shift);  // keyboard in use
            button->forceActiveFocus();
            if (!button->hasActiveFocus())
                continue;
        }
        const QImage shot = fixture.shot();
        // toAlignedRect() rounds outwards, so an edge at 10.4 starts at pixel 10 and nothing is
        // cut off. The same rectangle is source and target, so cells posed earlier stay as drawn.
        const QRect area = cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())).toAlignedRect();
        QPainter(&sheet).drawImage(area.topLeft(), shot.copy(area));
        ++done;
    }
    // The pointer leaves the last button, and the wait lets its hover look fade before the next
    // state is shot.
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    kxtest::runFor(200);
    return done;
}

QString saveSheet(QSize size, const QString& fileName) {
    kxtest::QmlViewFixture fixture(size);
    if (!fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("ButtonSheet.qml")))) {
        ADD_FAILURE() << fixture.errors().toStdString();
        return {};
    }
    EXPECT_TRUE(kxtest::activate(fixture.view()));
    QTest::mouseMove(&fixture.view(), QPoint(size.width() - 2, size.height() - 2));
    // Taken with the pointer parked in the corner; the two calls below paint their posed cells
    // over this shot.
    QImage sheet = fixture.shot();
    EXPECT_EQ(composeState(fixture, sheet, QStringLiteral("hover")), 10);
    EXPECT_EQ(composeState(fixture, sheet, QStringLiteral("focus")), 10);
    const QString path = kxtest::outputPath(fileName);
    EXPECT_TRUE(sheet.save(path));
    return path;
}

TEST(ButtonSheet, DesktopForm) {
    kxtest::DeviceScope desktop(kx::DeviceKind::desktop);
    // The TV sheet is 1.5 times this size both ways: 1280 x 1420 becomes 1920 x 2130.
    const QString path = saveSheet(QSize(1280, 1420), QStringLiteral("ui_buttons_and_icons_desktop.png"));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST(ButtonSheet, TvForm) {
    kxtest::DeviceScope tv(kx::DeviceKind::tv);
    const QString path = saveSheet(QSize(1920, 2130), QStringLiteral("ui_buttons_and_icons_tv.png"));
    EXPECT_FALSE(QImage(path).isNull());
}

}  // namespace
