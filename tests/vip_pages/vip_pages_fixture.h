// The buy and payment pages in a window, against the stand-in service through the real
// session controller and router, on a fake payment clock that starts at the real time
// (the service dates its orders by the real clock).
#pragma once

#include "../auth/auth_repository_fixture.h"
#include "../network/network_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/token_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/format.h"
#include "data/repositories/account_providers.h"
#include "device_scope.h"
#include "fake_tv_scheduler.h"
#include "features/account/account_data.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "features/vip/purchase/buy_vip_state.h"
#include "features/vip/purchase/payment_page_state.h"
#include "services/vip/purchase_providers.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"
#include "ui/snack_bar_messenger.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace kxtest {

// The pending payment as this run created it, with the QR code's expiry of the test.
class PresetPending : public kx::PendingPaymentNotifier {
public:
    explicit PresetPending(std::optional<kx::PendingPayment> preset) : m_preset(std::move(preset)) {}
    std::optional<kx::PendingPayment> build(kx::Ref& ref) override {
        kx::PendingPaymentNotifier::build(ref);
        return m_preset;
    }

private:
    std::optional<kx::PendingPayment> m_preset;
};

class VipPagesTest : public AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        ASSERT_TRUE(m_tmp.isValid());
        QStandardPaths::setTestModeEnabled(true);
        signIn();
        kx::DatabaseFolders folders;
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = kx::AppDatabase::open(folders);
    }

    void TearDown() override {
        fixture.reset();
        scope.reset();
        AuthRepositoryTest::TearDown();
    }

    // A window of that size over the app's router, signed in; payments and the shop on,
    // and the stand-in's payment gateway named, unless told otherwise. `frame` is the window's QML (VipAppFrame.qml when empty).
    void start(kx::DeviceKind kind, QSize size, std::vector<kx::Override> more = {}, const QUrl& frame = {}) {
        kx::applyAppFont();
        kx::ConfigFeatures features;
        features.payments = payments;
        features.shop = shop;
        std::vector<kx::Override> overrides{
            kx::apiClientProvider.overrideWithValue(api),
            kx::tokenStoreProvider.overrideWithValue(tokens),
            kx::authRepositoryProvider.overrideWithValue(repository),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
            kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<SteadyNetwork>()),
            kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>(features)),
            kx::paymentSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
            kx::paymentGatewayHostsProvider.overrideWithValue(gatewayHosts),
            kx::externalUrlOpenerProvider.overrideWithValue(kx::UrlLauncher([this](QUrl url) -> QCoro::Task<bool> {
                opened << url;
                co_return true;
            })),
        };
        for (kx::Override& override : more)
            overrides.push_back(std::move(override));
        scope = std::make_unique<DeviceScope>(kind, false, std::move(overrides));
        ASSERT_TRUE(runUntil([&] {
            const auto session = scope->container().read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
        fixture = std::make_unique<QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(frame.isEmpty() ? besideTest(__FILE__, "VipAppFrame.qml") : frame))
            << fixture->errors().toStdString();
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    kx::ProviderContainer& container() { return scope->container(); }

    kx::BuyVipState* buyState() const {
        QQuickItem* screen = fixture->find("buy-vip-screen");
        return screen ? qobject_cast<kx::BuyVipState*>(screen->property("buyState").value<QObject*>()) : nullptr;
    }
    kx::PaymentPageState* paymentState() const {
        QQuickItem* screen = shown("payment-screen");
        return screen ? qobject_cast<kx::PaymentPageState*>(screen->property("paymentState").value<QObject*>()) : nullptr;
    }
    QQuickItem* shown(const QString& name) const { return visibleInWindow(fixture->view(), name); }
    // Waits for the item to be shown; fails the test when it never is.
    QQuickItem* waitShown(const QString& name, int timeoutMs = 10000) {
        QQuickItem* item = nullptr;
        EXPECT_TRUE(runUntil([&] { return (item = shown(name)) != nullptr; }, timeoutMs)) << name.toStdString();
        return item;
    }
    void click(const QString& name) {
        fixture->settle();
        QQuickItem* item = waitShown(name);
        ASSERT_TRUE(item) << name.toStdString();
        clickItem(&fixture->view(), item);
    }
    // A visible text item reading exactly `text`.
    QQuickItem* textShown(const QString& text) const {
        return visibleInWindow(fixture->view(), [&](QQuickItem* item) {
            return item->property("text").toString() == text && item->inherits("QQuickText");
        });
    }
    bool waitText(const QString& text, int timeoutMs = 10000) {
        return runUntil([&] { return textShown(text) != nullptr; }, timeoutMs);
    }
    kx::SnackBarMessenger* snacks() const { return qobject_cast<kx::SnackBarMessenger*>(fixture->find("kx-snack-host")); }
    bool snackReads(const QString& expected) {
        return runUntil([&] { return snacks()->showing() && snacks()->text() == expected; }, 10000);
    }
    // Moves the payment clock on and lets the service answer what it asked.
    void tick(std::chrono::milliseconds step) {
        scheduler->advance(step);
        runFor(60);
    }
    qsizetype calls(const QString& path) const { return sentTo(path).size(); }
    devservice::DevRequest lastTo(const QString& path) const {
        const QList<devservice::DevRequest> sent = sentTo(path);
        return sent.isEmpty() ? devservice::DevRequest() : sent.last();
    }
    // The bank's hook: settles an order as paid.
    int payAtBank(const QString& code) {
        return callDevService(*service, "POST", "/__payments/" + code, R"({"status": "paid"})").first;
    }

    // An order of 1 month created at the service; the app holds it as created in this run
    // unless `inThisRun` is false, its QR code expiring `expiresIn` from the fake now.
    kx::PaymentCreateResult order(bool inThisRun = true, std::chrono::seconds expiresIn = 120s,
                                  bool withCheckout = true) {
        kx::PaymentCreateResult created = kxtest::await(kx::PaymentRepository(api).create(1));
        created.expiresAt = scheduler->now().addSecs(expiresIn.count());
        if (!withCheckout)
            created.checkoutUrl.reset();
        if (inThisRun)
            preset = kx::PendingPayment{created, 20};
        return created;
    }

    bool payments = true;
    bool shop = true;
    QStringList gatewayHosts{"gateway.example"};
    std::optional<kx::PendingPayment> preset;
    std::shared_ptr<FakeTvScheduler> scheduler = std::make_shared<FakeTvScheduler>(QDateTime::currentDateTime());
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
    QList<QUrl> opened;

private:
    QTemporaryDir m_tmp;
};

}  // namespace kxtest
