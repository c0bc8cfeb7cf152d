// The sign-in pages' layouts: the desktop page with its brand panel beside or above the
// form, and the TV pages, where "/dang-nhap" is the TV sign-in by code and registering
// or a forgotten password send the user to another device.
#include "../router/session_fixture.h"
#include "auth_forms_fixture.h"
#include "core/device/device_identity.h"
#include "device_scope.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <gtest/gtest.h>

#include <QQmlContext>
#include <QtQml/qqml.h>
#include <QtTest/QTest>

namespace {

// Each test calls open() first, which builds the container, router and window for one kind of
// device. It can be called again in a test to start afresh with another kind, size or location.
class AuthPageLayouts : public ::testing::Test {
protected:
    void open(kx::DeviceKind kind, const QString& location, QSize size) {
        // The page goes first because it uses the container that the scope holds. The old scope
        // must be gone before the new one is made: a plain assignment would build the new scope
        // first, and the old one's end would then put an earlier container back over it.
        page.reset();
        scope.reset();  // a scope puts back the container it found
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                routertest::sessionStartingAs(kx::SignedOut{}),
                // The TV sign-in page asks for a code in this device's name.
                kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
                    QStringLiteral("auth-pages-device"), kind, QStringLiteral("linux"), QStringLiteral("Máy thử"),
                    QStringLiteral("0.1.0"), 1, QStringLiteral("12"))),
            });
        router = scope->container().read(kx::routerProvider);
        router->go(location);
        page = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(page->load(router->currentEntry()->page.component, router->currentEntry()->page.properties))
            << page->errors().toStdString();
        ASSERT_TRUE(kxtest::activate(page->view()));
        // Gives the window a moment of the event loop, so that focus and layout have settled
        // before the checks.
        kxtest::runFor(30);
    }
    // Only visible items are searched, and the children of a hidden item are skipped with it, so
    // the result is null for an item that exists but is not shown.
    QQuickItem* find(const char* name) const { return authformstest::shownIn(*page, name); }
    bool shown(const char* name) const {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    bool focused(const char* name) const { return page->view().activeFocusItem() == find(name); }

    // Members are destroyed in reverse order, so the page goes before the scope at the end of a
    // test too. The router belongs to the container, and its pointer is valid only until the next
    // open().
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::unique_ptr<kxtest::QmlViewFixture> page;
    kx::Router* router = nullptr;
};

TEST_F(AuthPageLayouts, PhoneLoginPage) {
    open(kx::DeviceKind::phone, "/dang-nhap", QSize(390, 844));
    EXPECT_TRUE(shown("auth-form-phone"));
    EXPECT_TRUE(shown("auth-device-info"));
    EXPECT_FALSE(shown("auth-field-name"));
    EXPECT_EQ(kxtest::attached(find("auth-mode-tabs"), "Accessible.name").toString(), "Chọn đăng nhập hoặc đăng ký");
    page->grab("auth_login_phone.png");
}

// The widths 840 and 839 are the two sides of the switch: from 840 on the panel stands beside the
// form, below that it stands above it.
TEST_F(AuthPageLayouts, DesktopBrandPanelBesideFromWidth840AboveBelow) {
    open(kx::DeviceKind::desktop, "/dang-nhap", QSize(1280, 800));
    ASSERT_TRUE(shown("auth-form-desktop"));
    EXPECT_TRUE(shown("auth-brand-panel"));
    EXPECT_FALSE(shown("auth-brand-panel-top"));
    QQuickItem* column = find("auth-form-column");
    // Scene coordinates are measured from the window's edge, and 640 is half of its 1280.
    EXPECT_GE(column->mapToScene({0, 0}).x(), 640) << "the form on the right half";
    EXPECT_LE(column->width(), 400);
    EXPECT_EQ(find("auth-switch-mode")->property("text").toString(), "Đăng ký");
    page->grab("auth_login_desktop_1280.png");

    open(kx::DeviceKind::desktop, "/dang-nhap", QSize(840, 800));
    EXPECT_TRUE(shown("auth-brand-panel"));
    EXPECT_FALSE(shown("auth-brand-panel-top"));

    open(kx::DeviceKind::desktop, "/dang-nhap", QSize(839, 800));
    EXPECT_FALSE(shown("auth-brand-panel"));
    ASSERT_TRUE(shown("auth-brand-panel-top"));
    EXPECT_GE(find("auth-brand-panel-top")->height(), 360);
    // A smaller y is higher in the window, so this checks that the panel is above the form.
    EXPECT_LT(find("auth-brand-panel-top")->mapToScene({0, 0}).y(), find("auth-form-column")->mapToScene({0, 0}).y());
    page->grab("auth_login_desktop_839.png");
}

// The link found before the click is read again after it. That its text has changed shows that the
// same page switched mode, and the location shows that no navigation took place.
TEST_F(AuthPageLayouts, DesktopLinkSwitchesModeInPlace) {
    open(kx::DeviceKind::desktop, "/dang-nhap", QSize(1280, 800));
    QQuickItem* link = find("auth-switch-mode");
    EXPECT_EQ(kxtest::attached(link, "Accessible.role").toInt(), int(QAccessible::Link));
    kxtest::clickItem(&page->view(), link);
    EXPECT_EQ(find("auth-heading")->property("text").toString(), "Tạo tài khoản mới");
    EXPECT_EQ(link->property("text").toString(), "Đăng nhập");
    EXPECT_EQ(router->location(), "/dang-nhap");
    page->grab("auth_register_desktop_1280.png");
}

TEST_F(AuthPageLayouts, TvSignInIsTheTvSignInByCode) {
    open(kx::DeviceKind::tv, "/dang-nhap-tv", QSize(1280, 720));
    // This is a copy, because the router's current entry changes with each go() below and the
    // second open() replaces the router itself.
    const kx::RoutePage tvPage = router->currentEntry()->page;
    for (const QString location : {"/dang-nhap", "/dang-nhap?from=%2Fyeu-thich", "/dang-ky"}) {
        SCOPED_TRACE(location.toStdString());
        router->go(location);
        const QVariantMap properties = router->currentEntry()->page.properties;
        // The TV page is handed over as properties, its address and its own properties. They must
        // match the route of "/dang-nhap-tv" for each location, also with a "from" query.
        EXPECT_EQ(properties.value("tvPage").toUrl(), tvPage.component);
        EXPECT_EQ(properties.value("tvPageProperties").toMap().value("screen"), tvPage.properties.value("screen"));
    }

    open(kx::DeviceKind::tv, "/dang-nhap", QSize(1280, 720));
    // The properties alone do not show that the page loads. The item property gives the page
    // really created, and the base URL of its QML context tells which document it came from.
    QQuickItem* shownPage = find("auth-tv-page")->property("item").value<QQuickItem*>();
    ASSERT_NE(shownPage, nullptr);
    ASSERT_NE(qmlContext(shownPage), nullptr);
    EXPECT_EQ(qmlContext(shownPage)->baseUrl(), tvPage.component) << "the page of \"/dang-nhap-tv\"";
    EXPECT_EQ(shownPage->property("screen").toString(), tvPage.properties.value("screen").toString());
    EXPECT_FALSE(shown("auth-form-phone"));
}

TEST_F(AuthPageLayouts, TvRegisterSendsToAnotherDevice) {
    open(kx::DeviceKind::tv, "/dang-ky", QSize(1280, 720));
    ASSERT_TRUE(shown("tv-register-info"));
    EXPECT_EQ(find("tv-auth-title")->property("text").toString(), "Đăng ký tài khoản");
    EXPECT_TRUE(focused("auth-tv-qr-login"));
    page->grab("auth_register_tv.png");

    // The key goes to the window and not to the button, so it works only because the button has
    // the focus from the start.
    kxtest::pressKey(&page->view(), Qt::Key_Return);
    EXPECT_EQ(router->location(), "/dang-nhap-tv");
    EXPECT_FALSE(router->canPop()) << "replaced, not pushed";

    // Opening again gives a fresh router with the register page as its only entry. With nothing to
    // go back to, the back button leads to the home location.
    open(kx::DeviceKind::tv, "/dang-ky", QSize(1280, 720));
    kxtest::clickItem(&page->view(), find("auth-back"));
    EXPECT_EQ(router->location(), "/");
}

TEST_F(AuthPageLayouts, TvForgotPasswordSendsToAnotherDevice) {
    open(kx::DeviceKind::tv, "/quen-mat-khau", QSize(1280, 720));
    ASSERT_TRUE(shown("tv-forgot-password-info"));
    EXPECT_EQ(find("tv-auth-title")->property("text").toString(), "Quên mật khẩu");
    EXPECT_TRUE(focused("auth-tv-qr-login"));
    page->grab("auth_forgot_tv.png");
    // The same button is used by pointer here, while the register test uses the key, so both kinds
    // of input are covered.
    kxtest::clickItem(&page->view(), find("auth-tv-qr-login"));
    EXPECT_EQ(router->location(), "/dang-nhap-tv");
}

}  // namespace
