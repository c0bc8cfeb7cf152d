#include "app/placeholder_page_state.h"
#include "qml_view_fixture.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QQuickItem>

namespace {

TEST(PlaceholderPage, StateFollowsTheVersionProvider) {
    kx::ProviderContainer container({kx::appVersionProvider.overrideWithValue(QStringLiteral("9.8.7"))});
    kx::PlaceholderPageState state(container);
    EXPECT_EQ(state.title(), QStringLiteral("KORVANTA"));
    EXPECT_TRUE(state.subtitle().endsWith(QStringLiteral("phiên bản 9.8.7")));
}

TEST(PlaceholderPage, RendersInTheAppFont) {
    ASSERT_TRUE(kx::applyAppFont());
    kx::ProviderContainer container;
    kx::ProviderContainer::setGlobal(&container);

    kxtest::QmlViewFixture fixture;
    ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/app/PlaceholderPage.qml")))) << fixture.errors().toStdString();
    QQuickItem* title = fixture.find(QStringLiteral("placeholder-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("KORVANTA"));

    // The family resolves to the bundled font files, not a system fallback.
    const QFont font = title->property("font").value<QFont>();
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Be Vietnam Pro"));

    const QString path = fixture.grab(QStringLiteral("placeholder_page.png"));
    EXPECT_FALSE(QImage(path).isNull());
    kx::ProviderContainer::setGlobal(nullptr);
}

}  // namespace
