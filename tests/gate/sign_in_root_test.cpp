// Signing in through the app's root view: the account page sends a signed-out user to
// the sign-in page, the sample account signs in there and lands on the account page,
// the next start over the same key store opens it signed in, and signing out from the
// account hub leads back to the sign-in page.
#include "core/device/device_identity.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "devservice/auth_routes.h"
#include "services/session/session_controller.h"
#include "gate_fixture.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "ui/nav/app_router.h"

#include "../network/network_fixture.h"
#include "steady_network.h"

#include <QKeyEvent>
#include <QtTest/QTest>

namespace {

class SignInRoot : public gatetest::GateTest {
protected:
    // The app's container over the stand-in service and the given key store.
    void startApp(const QString& origin, std::shared_ptr<kx::MemorySecureStore> keys) {
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container = std::make_unique<kx::ProviderContainer>(serviceAppOverrides(origin, std::move(keys)));
        kx::ProviderContainer::setGlobal(container.get());
        ASSERT_TRUE(loadApp(QSize(1280, 800)));
        ASSERT_TRUE(waitForPhase(gatetest::data, 10000)) << "phase " << phase();
        ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::sessionControllerProvider).hasValue(); }));
    }
    bool signedIn() {
        const auto session = container->read(kx::sessionControllerProvider);
        return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
    }
    QQuickItem* shownItem(const char* name) {
        QQuickItem* item = view->find(QString::fromLatin1(name));
        return item && item->isVisible() && item->window() ? item : nullptr;
    }
    void typeInto(const char* field, const QString& text) {
        QQuickItem* item = shownItem(field);
        ASSERT_NE(item, nullptr) << field;
        ASSERT_TRUE(kxtest::activate(view->view()));
        QQuickItem* input = item->property("input").value<QQuickItem*>();
        kxtest::clickItem(&view->view(), input);
        ASSERT_TRUE(input->hasActiveFocus()) << field;
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&view->view(), &press);
        }
    }
};

TEST_F(SignInRoot, TheSampleAccountSignsInAndStaysSignedIn) {
    devservice::DevService& service = startService();
    devservice::DevAuth accounts(service);  // the sign-in routes and the sample accounts
    cacheValidConfiguration(service.origin());
    auto keys = std::make_shared<kx::MemorySecureStore>();
    startApp(service.origin(), keys);
    ASSERT_FALSE(signedIn());

    kx::Router* router = container->read(kx::routerProvider);
    router->go(QStringLiteral("/tai-khoan"));
    EXPECT_EQ(router->location(), "/dang-nhap?from=%2Ftai-khoan");
    ASSERT_TRUE(kxtest::runUntil([&] { return shownItem("auth-submit") != nullptr; }));
    view->settle();  // the page has come in: no transition swallows the clicks
    typeInto("auth-field-email", QStringLiteral("lamphong@korvanta.test"));
    typeInto("auth-field-password", QStringLiteral("matkhau-mau-123"));
    view->grab("auth_root_login_filled.png");
    kxtest::clickItem(&view->view(), shownItem("auth-submit"));

    const bool in = kxtest::runUntil([&] { return signedIn(); }, 15000);
    if (!in) {
        view->grab("auth_root_login_failed.png");
        QQuickItem* error = shownItem("auth-error");
        FAIL() << "not signed in; sign-in requests: " << service.requestsTo(QStringLiteral("/api/v1/auth/login")).size()
               << ", form error: " << (error ? error->property("text").toString().toStdString() : std::string("none"));
    }
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location() == "/tai-khoan"; })) << router->location().toStdString();
    EXPECT_EQ(router->currentEntry()->page.properties.value("screen"), "AccountScreen");
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), 1);

    // Started again over the same key store, the app is signed in and opens the page.
    startApp(service.origin(), keys);
    ASSERT_TRUE(signedIn());
    router = container->read(kx::routerProvider);
    router->go(QStringLiteral("/tai-khoan"));
    EXPECT_EQ(router->location(), "/tai-khoan");
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/login")).size(), 1);

    // The account hub shows, once the VIP reminder the sample account gets (the page
    // behind it out of sight) is closed; signing out after confirming leads to the
    // sign-in page.
    ASSERT_TRUE(kxtest::runUntil([&] {
        if (shownItem("vip-reminder-overlay"))
            QTest::keyClick(&view->view(), Qt::Key_Escape);
        return shownItem("account-desktop-view") != nullptr;
    }));
    view->settle();
    // The reminder comes once the session check has answered, which may be after the page.
    ASSERT_TRUE(kxtest::runUntil([&] {
        if (shownItem("vip-reminder-overlay"))
            QTest::keyClick(&view->view(), Qt::Key_Escape);
        return shownItem("vip-reminder-overlay") == nullptr && shownItem("account-logout-button") != nullptr;
    }));
    QQuickItem* logout = shownItem("account-logout-button");
    logout->setProperty("focus", true);
    QMetaObject::invokeMethod(logout, "pressed");
    // The question sits in the window's overlay, outside the page.
    QQuickItem* confirm = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        return (confirm = kxtest::visibleInWindow(view->view(), QStringLiteral("kx-confirm-button"))) != nullptr;
    }));
    view->settle();
    kxtest::clickItem(&view->view(), confirm);
    ASSERT_TRUE(kxtest::runUntil([&] { return !signedIn(); }));
    ASSERT_TRUE(kxtest::runUntil([&] { return router->location().startsWith("/dang-nhap"); }))
        << router->location().toStdString();
}

}  // namespace
