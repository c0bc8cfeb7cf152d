// The desktop pages that have no top bar still offer "Quay lại": it sits before the page
// title, is spoken by that name, and goes back to the account page they are opened from.
#include "../donate/donate_fixture.h"

#include <QAccessible>

namespace {

class DesktopBackButtonsTest : public kxtest::DonateServiceTest {};

TEST_F(DesktopBackButtonsTest, PagesWithoutATopBarGoBackToTheAccount) {
    const struct {
        const char* location;
        const char* screen;
        const char* back;
        const char* title;
    } pages[] = {
        {"/lich-su-thanh-toan", "payment-history-screen", "payment-history-back", "payment-history-title"},
        {"/cap-nhat", "app-update-screen", "update-back", "update-page-title"},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.location);
        openRoute(kx::DeviceKind::desktop, QSize(1280, 800), QString::fromLatin1(page.location),
                  QString::fromLatin1(page.screen), QStringLiteral("/tai-khoan"));
        fixture->settle();
        QQuickItem* back = nullptr;
        ASSERT_TRUE(kxtest::runUntil([&] { return (back = shown(QString::fromLatin1(page.back))) != nullptr; }));
        QQuickItem* title = shown(QString::fromLatin1(page.title));
        ASSERT_NE(title, nullptr);
        // Before the title, on its line.
        const QRectF backArea = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        const QRectF titleArea = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        EXPECT_LT(backArea.right(), titleArea.left());
        EXPECT_LT(backArea.top(), titleArea.center().y());
        EXPECT_GT(backArea.bottom(), titleArea.center().y());
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(back);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Quay lại"));
        fixture->grab(QStringLiteral("desktop_back_%1.png").arg(QString::fromLatin1(page.back)));

        click(QString::fromLatin1(page.back));
        EXPECT_TRUE(kxtest::runUntil([&] { return router().location() == QStringLiteral("/tai-khoan"); }))
            << router().location().toStdString();
        fixture.reset();
        scope.reset();
    }
}

}  // namespace
