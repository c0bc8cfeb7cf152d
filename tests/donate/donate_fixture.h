// The account's pages against the stand-in service through the real session and router,
// on a fake payment clock: opens "/donate" (or another route) in a window of a layout and
// reads the request log.
#pragma once

#include "../auth/auth_repository_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/netquality/network_info_providers.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "device_scope.h"
#include "fake_tv_scheduler.h"
#include "services/session/auth_providers.h"
#include "services/session/session_controller.h"
#include "services/vip/purchase_providers.h"
#include "input_events.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "theme/app_fonts.h"
#include "ui/nav/app_router.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kxtest {

class DonateServiceTest : public AuthRepositoryTest {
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

    // Opens "/donate" (on top of `below` when given) in a window of that size.
    void openDonate(kx::DeviceKind kind, QSize size, const QString& below = {}) {
        openRoute(kind, size, QStringLiteral("/donate"), QStringLiteral("donate-screen"), below);
    }

    // Opens `location` (on top of `below` when given) and waits for the item `screen`.
    void openRoute(kx::DeviceKind kind, QSize size, const QString& location, const QString& screen,
                   const QString& below = {}, std::optional<kx::ConfigFeatures> features = kx::ConfigFeatures{}) {
        kx::applyAppFont();
        scope = std::make_unique<DeviceScope>(
            kind, false,
            std::vector<kx::Override>{
                kx::apiClientProvider.overrideWithValue(api),
                kx::tokenStoreProvider.overrideWithValue(tokens),
                kx::authRepositoryProvider.overrideWithValue(repository),
                kx::appDatabaseProvider.overrideWithValue(db),
                kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
                kx::networkInfoSourceProvider.overrideWithValue(std::make_shared<SteadyNetwork>()),
                kx::configFeaturesProvider.overrideWithValue(features),
                kx::paymentSchedulerProvider.overrideWithValue(std::shared_ptr<kx::TvScheduler>(scheduler)),
            });
        ASSERT_TRUE(runUntil([&] {
            const auto session = scope->container().read(kx::sessionControllerProvider);
            return session.hasValue() && std::holds_alternative<kx::SignedIn>(session.value());
        }));
        service->clearLog();
        if (below.isEmpty()) {
            router().go(location);
        } else {
            router().go(below);
            router().push(location);
        }
        fixture = std::make_unique<QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(besideTest(__FILE__, "DonateAppFrame.qml"))) << fixture->errors().toStdString();
        ASSERT_TRUE(runUntil([&] { return fixture->find(screen) != nullptr; }));
    }

    kx::Router& router() { return *scope->container().read(kx::routerProvider); }
    QQuickItem* shown(const QString& name) { return visibleInWindow(fixture->view(), name); }
    void click(const QString& name) {
        fixture->settle();
        QQuickItem* item = nullptr;
        ASSERT_TRUE(runUntil([&] { return (item = shown(name)) != nullptr; })) << name.toStdString();
        clickItem(&fixture->view(), item);
    }
    // "GET /donate" and so on, the prefix and the query left off.
    QStringList log() const {
        QStringList lines;
        for (const devservice::DevRequest& request : service->requestLog())
            lines << QString::fromLatin1(request.method) + u' ' + request.path.mid(QStringLiteral("/api/v1").size());
        return lines;
    }
    int count(const QString& line) const { return int(log().count(line)); }
    // Moves the payment clock on and lets the answers come in.
    void tick(std::chrono::milliseconds step = std::chrono::seconds(3)) {
        scheduler->advance(step);
        runFor(50);
    }
    // The text a QR reader finds in the window's part under `item`; empty without a reader.
    QString decodeQr(QQuickItem* item, const QString& fileName) {
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).adjusted(-8, -8, 8, 8);
        const QString png = outputPath(fileName);
        fixture->shot().copy(area.toAlignedRect()).save(png);
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        if (!zbar.waitForFinished(20000))
            return {};
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }
    static bool haveQrReader() { return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty(); }

    std::shared_ptr<FakeTvScheduler> scheduler = std::make_shared<FakeTvScheduler>();
    std::shared_ptr<kx::AppDatabase> db;
    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;

private:
    QTemporaryDir m_tmp;
};

}  // namespace kxtest
