#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/palette.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

namespace palette = kx::palette;

TEST(IconView, TintResolvesAndDrawnPixelsTakeIt) {
    kxtest::QmlViewFixture fixture(QSize(400, 120));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("IconSample.qml"))))
        << fixture.errors().toStdString();
    const QImage shot = fixture.shot().convertToFormat(QImage::Format_RGB32);
    fixture.grab(QStringLiteral("icon_tints.png"));
    struct Case {
        const char* name;
        QRgb expected;
    };
    const Case cases[] = {{"given", palette::coral},
                          {"from-icon-theme", palette::green},
                          {"from-text-style", palette::orange},
                          {"plain", palette::cream}};
    for (const Case& c : cases) {
        QQuickItem* icon = fixture.find(QString::fromLatin1(c.name));
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->property("tint").value<QColor>(), palette::color(c.expected)) << c.name;
        // Inside the filled triangle the pixel is the tint itself.
        const QPoint inside = icon->mapToScene(QPointF(20, 24)).toPoint();
        EXPECT_EQ(shot.pixel(inside) & 0xFFFFFF, c.expected & 0xFFFFFF) << c.name;
        // Outside it the page shows through.
        const QPoint outside = icon->mapToScene(QPointF(4, 4)).toPoint();
        EXPECT_EQ(shot.pixel(outside) & 0xFFFFFF, palette::background & 0xFFFFFF) << c.name;
    }

    // A spoken label makes one image; without one the icon is silent.
    QQuickItem* labelled = fixture.find(QStringLiteral("plain"));
    EXPECT_EQ(kxtest::attached(labelled, "Accessible.name").toString(), QStringLiteral("Phát"));
    EXPECT_FALSE(kxtest::attached(labelled, "Accessible.ignored").toBool());
    EXPECT_TRUE(kxtest::attached(fixture.find(QStringLiteral("given")), "Accessible.ignored").toBool());

    // A colour given later wins over the ambient one; taking it away falls back again.
    QQuickItem* themed = fixture.find(QStringLiteral("from-text-style"));
    themed->setProperty("color", palette::color(palette::gold));
    EXPECT_EQ(themed->property("tint").value<QColor>(), palette::color(palette::gold));
    QMetaProperty colour = themed->metaObject()->property(themed->metaObject()->indexOfProperty("color"));
    colour.reset(themed);
    EXPECT_EQ(themed->property("tint").value<QColor>(), palette::color(palette::orange));
}

}  // namespace
