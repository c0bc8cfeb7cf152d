// The router's view over the real session controller and the stand-in service: sign-ins
// from a form hand over to the step screens (device limit, forced password change,
// security question), which are then driven as a person would, and the request log
// tells what was sent.
#pragma once

#include "../auth/auth_repository_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "services/session/account_deletion_api.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "features/auth/sign_in_flow.h"
#include "features/auth/sign_in_holders.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/screen_context.h"

#include <QStandardPaths>
#include <QTemporaryDir>

namespace authsteps {

using kxtest::samplePassword;

class AuthStepFlow : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(kx::applyAppFont());
        ASSERT_TRUE(m_tmp.isValid());
        QStandardPaths::setTestModeEnabled(true);
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
    }

    void TearDown() override {
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
        AuthRepositoryTest::TearDown();
    }

    // The app's providers for a device of `kind`, and the router's view in a window of `size`.
    void startApp(kx::DeviceKind kind = kx::DeviceKind::desktop, QSize size = QSize(1280, 800)) {
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
        kxtest::await(tokens->clear());
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::tokenStoreProvider.overrideWithValue(tokens),
            kx::apiClientProvider.overrideWithValue(api),
            kx::authRepositoryProvider.overrideWithValue(repository),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<kxtest::SteadyNetwork>()),
            kx::accountDeletionApiProvider.overrideWithValue(std::make_shared<kx::AccountDeletionApi>(api)),
            kx::deviceKindProvider.overrideWithValue(kind),
            // Leaving for the TV sign-in page asks for a code in this device's name.
            kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
            kx::isTabletProvider.overrideWithValue(false),
            kx::configFeaturesProvider.overrideWithValue(std::nullopt),
        });
        kx::ProviderContainer::setGlobal(container.get());
        ASSERT_TRUE(kxtest::runUntil([&] { return container->read(kx::sessionControllerProvider).hasValue(); }));
        router = container->read(kx::routerProvider);
        router->go(QStringLiteral("/dang-nhap?from=%2Fho-so"));
        loadView(size);
    }

    void loadView(QSize size = QSize(1280, 800)) {
        view = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(view->load(QUrl(QStringLiteral("qrc:/Korvanta/app/RouterView.qml")))) << view->errors().toStdString();
    }

    // Signs in as the login form does (the page under it is the sign-in page).
    std::optional<QString> signIn(const QString& login, const QString& password = samplePassword) {
        const kx::ScreenContext screen(view->root(), container.get(), router);
        auto outcome = kxtest::await(kx::submitLogin(screen, QStringLiteral("/ho-so"), login, password));
        if (!outcome)
            kx::goAfterSignIn(screen);
        return outcome;
    }

    // A shown item of the page on top; null when there is none.
    QQuickItem* shown(const QString& name) const {
        QList<QQuickItem*> items{view->view().contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (!item->isVisible())
                continue;
            if (item->objectName() == name)
                return item;
            // A page leaving the navigator stays visible while its transition runs.
            const bool navigator = item->objectName() == QStringLiteral("root-navigator");
            QQuickItem* top = navigator ? item->property("currentItem").value<QQuickItem*>() : nullptr;
            for (QQuickItem* child : item->childItems()) {
                if (!navigator || child == top)
                    items << child;
            }
        }
        return nullptr;
    }
    bool waitShown(const QString& name, int timeoutMs = 5000) {
        return kxtest::runUntil([&] { return shown(name) != nullptr; }, timeoutMs);
    }
    // Presses a button as a click would: through its action, when it takes one.
    void press(const QString& name) {
        ASSERT_TRUE(waitShown(name)) << name.toStdString() << " not shown at " << router->location().toStdString();
        QQuickItem* button = shown(name);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString() << " disabled";
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "pressed"));
    }
    void type(const QString& name, const QString& text) {
        ASSERT_TRUE(waitShown(name)) << name.toStdString();
        shown(name)->setProperty("text", text);
    }
    QString textOf(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    bool at(const QString& location, int timeoutMs = 10000) {
        return kxtest::runUntil([&] { return router->location() == location; }, timeoutMs);
    }

    bool signedIn() {
        const auto session = container->read(kx::sessionControllerProvider);
        return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
    }
    std::optional<kx::PendingDeviceLimit> pending() { return container->read(kx::pendingDeviceLimitProvider); }
    std::optional<QString> recentPassword() { return container->read(kx::recentPasswordProvider); }

    QList<QJsonObject> bodiesTo(const QString& method, const QString& path) const {
        QList<QJsonObject> bodies;
        for (const devservice::DevRequest& request : service->requestsTo(QStringLiteral("/api/v1") + path)) {
            if (request.method == method.toLatin1())
                bodies << request.jsonBody();
        }
        return bodies;
    }

    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kxtest::QmlViewFixture> view;
    kx::Router* router = nullptr;

private:
    QTemporaryDir m_tmp;
};

}  // namespace authsteps
