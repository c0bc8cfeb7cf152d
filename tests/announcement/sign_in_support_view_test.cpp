// The support buttons where the sign-in pages place them: under the phone login form
// (no card) and on the TV registration page (a card in the TV sign-in shell).
#include "../router/session_fixture.h"
#include "announcement_fixture.h"
#include "core/device/device_identity.h"
#include "device_scope.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

namespace {

// Shows one sign-in page at a time in a bare window, without the application shell. The scope
// supplies the device kind and the overridden providers, the router turns a location into a page,
// and the view loads that page.
class SignInSupport : public testing::Test {
protected:
    void open(kx::DeviceKind kind, const QString& location, QSize size) {
        // The old page goes before the scope it was loaded under. The members are declared in the
        // order that gives the same sequence at destruction.
        page.reset();
        scope.reset();
        kx::applyAppFont();
        const kx::ConfigSupport support{QString("https://zalo.korvanta.example/g"),
                                        QString("https://facebook.korvanta.example/groups/korvanta")};
        // Starts signed out and with no announcement, so the support links are the only configured
        // content. The device identity is fixed and uses the same kind as the scope.
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                routertest::sessionStartingAs(kx::SignedOut{}),
                announcementtest::scriptedConfig(announcementtest::configWith(std::nullopt, support)),
                kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
                    QStringLiteral("support-device"), kind, QStringLiteral("linux"), QStringLiteral("Máy thử"),
                    QStringLiteral("0.1.0"), 1, QStringLiteral("12"))),
            });
        kx::Router* router = scope->container().read(kx::routerProvider);
        // Must come before currentEntry() is read, since the component and properties loaded below
        // belong to the entry this call selects.
        router->go(location);
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(page->load(router->currentEntry()->page.component, router->currentEntry()->page.properties))
            << page->errors().toStdString();
        kxtest::runFor(50);
    }
    QQuickItem* visible(const QString& name) { return kxtest::visibleInWindow(page->view(), name); }

    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
};

TEST_F(SignInSupport, UnderThePhoneLoginFormAndOnTheTvRegistrationCard) {
    open(kx::DeviceKind::phone, "/dang-nhap", QSize(390, 844));
    // The links come from a configuration that loads asynchronously, so the first button is waited
    // for. Once it is there, the missing card below means that no card is used, not that nothing
    // has loaded yet.
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("support-Nhóm Zalo") != nullptr; }));
    EXPECT_TRUE(visible("support-Facebook"));
    EXPECT_FALSE(visible("support-links")) << "not drawn as a card under the form";
    announcementtest::grabShot(*page, "support_sign_in_phone.png");

    open(kx::DeviceKind::tv, "/dang-ky", QSize(1280, 720));
    // On TV the card itself is the sign that the links have arrived; the same name had to be
    // absent on the phone.
    ASSERT_TRUE(kxtest::runUntil([&] { return visible("support-links") != nullptr; }));
    EXPECT_TRUE(visible("support-Nhóm Zalo"));
    announcementtest::grabShot(*page, "support_sign_in_tv.png");
}

}  // namespace
