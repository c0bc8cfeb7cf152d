#include "qml_view_fixture.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QQmlEngine>
#include <QtQml/qqml.h>
#include <QQuickItem>

namespace {

namespace palette = kx::palette;

const QStringList paletteNames{
    "background", "surfaceLow", "surface", "surfaceHigh", "line", "divider", "lineStrong",
    "gold", "goldLight", "inkOnGold", "goldContainer", "green", "greenContainer", "onGreenContainer",
    "orange", "coral", "errorContainer", "onErrorContainer", "coralDark", "cream", "textLight",
    "textSynopsis", "textMuted", "textFaint", "scrim", "barrier"};

QVariantMap sampleProperties() {
    QStringList styleNames;
    for (const auto& [name, style] : kx::KxTextStyles::all())
        styleNames << name;
    return {{QStringLiteral("styleNames"), styleNames}, {QStringLiteral("paletteNames"), paletteNames}};
}

QColor qmlColor(QQuickItem* item, const char* property = "color") {
    return item->property(property).value<QColor>();
}

TEST(ThemeView, TextStylesAndPaletteReachQml) {
    ASSERT_TRUE(kx::applyAppTheme());
    kxtest::QmlViewFixture fixture(QSize(1280, 1120));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TextStyleSample.qml")), sampleProperties()))
        << fixture.errors().toStdString();

    for (const auto& [name, style] : kx::KxTextStyles::all()) {
        QQuickItem* text = fixture.find(QStringLiteral("style-") + name);
        ASSERT_NE(text, nullptr) << name.toStdString();
        const QFont font = text->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), qRound(style.size)) << name.toStdString();
        EXPECT_EQ(font.weight(), style.weight) << name.toStdString();
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Be Vietnam Pro")) << name.toStdString();
        EXPECT_EQ(qmlColor(text), style.qcolor()) << name.toStdString();
        if (style.lineHeight > 0) {
            // Line heights are multiples of the font size.
            EXPECT_NEAR(text->property("lineHeight").toReal(), style.lineHeight * style.size, 1e-9) << name.toStdString();
        }
    }
    // A style used directly keeps its own colour: body is muted.
    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("style-body"))), palette::color(palette::textMuted));

    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("swatch-gold"))), palette::color(palette::gold));
    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("swatch-barrier"))), QColor::fromRgba(0xBF050806));

    // The filled button's looks as QML resolves them.
    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("button-0"))), palette::color(palette::gold));
    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("button-1"))), palette::color(palette::goldLight));
    EXPECT_EQ(qmlColor(fixture.find(QStringLiteral("button-2"))), palette::color(palette::line));
    QObject* focusBorder = fixture.find(QStringLiteral("button-3"))->property("border").value<QObject*>();
    EXPECT_EQ(focusBorder->property("width").toReal(), 3);
    EXPECT_EQ(focusBorder->property("color").value<QColor>(), palette::color(palette::gold));

    const QString path = fixture.grab(QStringLiteral("theme_text_styles_and_palette.png"));
    EXPECT_FALSE(QImage(path).isNull());
}

TEST(ThemeView, TextScaleFollowsTheClamp) {
    kxtest::QmlViewFixture fixture(QSize(1280, 1120));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TextStyleSample.qml")), sampleProperties()))
        << fixture.errors().toStdString();
    QObject* styles = fixture.view().engine()->singletonInstance<QObject*>(
        qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
    ASSERT_NE(styles, nullptr);
    QQuickItem* body = fixture.find(QStringLiteral("style-body"));

    styles->setProperty("textScale", 2.0);  // asked for 2, limited to 1.3
    EXPECT_DOUBLE_EQ(styles->property("textScale").toReal(), 1.3);
    EXPECT_EQ(body->property("font").value<QFont>().pixelSize(), 18);  // 14 x 1.3
    styles->setProperty("textScale", 0.9);
    EXPECT_EQ(body->property("font").value<QFont>().pixelSize(), 13);  // 12.6
    styles->setProperty("textScale", 1.0);
}

// The pixel size of every text drawn under `item`.
QList<int> textSizesUnder(QQuickItem* item) {
    QList<int> sizes;
    QList<QQuickItem*> pending{item};
    while (!pending.isEmpty()) {
        QQuickItem* next = pending.takeFirst();
        pending += next->childItems();
        if (next->inherits("QQuickText") && next->isVisible())
            sizes.append(next->property("font").value<QFont>().pixelSize());
    }
    return sizes;
}

TEST(ThemeView, ButtonLabelsTextLinksAndChipsFollowTheTextScaleLive) {
    kxtest::QmlViewFixture fixture(QSize(600, 400));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("TextScaleKitSample.qml"))))
        << fixture.errors().toStdString();
    QObject* styles = fixture.view().engine()->singletonInstance<QObject*>(qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
    ASSERT_NE(styles, nullptr);
    styles->setProperty("textScale", 1.0);
    fixture.settle();
    const QStringList names{"primary", "outline", "text-link", "chip", "badge"};
    QHash<QString, QList<int>> atOne;
    QHash<QString, qreal> heightAtOne;
    for (const QString& name : names) {
        QQuickItem* control = fixture.find(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        atOne.insert(name, textSizesUnder(control));
        heightAtOne.insert(name, control->height());
        ASSERT_FALSE(atOne.value(name).isEmpty()) << name.toStdString();
    }
    styles->setProperty("textScale", 1.25);
    fixture.settle();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QList<int> scaled = textSizesUnder(fixture.find(name));
        ASSERT_EQ(scaled.size(), atOne.value(name).size());
        for (qsizetype i = 0; i < scaled.size(); ++i)
            EXPECT_NEAR(scaled[i], atOne.value(name)[i] * 1.25, 1.0) << i;
        if (name != QStringLiteral("chip") && name != QStringLiteral("badge"))
            EXPECT_EQ(fixture.find(name)->height(), heightAtOne.value(name)) << "the button keeps its height";
    }
    fixture.grab(QStringLiteral("theme-kit-text-scale-1.25.png"));
    styles->setProperty("textScale", 1.0);
    fixture.settle();
    for (const QString& name : names)
        EXPECT_EQ(textSizesUnder(fixture.find(name)), atOne.value(name)) << name.toStdString();
}

}  // namespace
