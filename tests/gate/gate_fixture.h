// The app's root view over a real configuration holder: the configuration sources are
// stand-in services (or addresses nobody answers) and a local cache in a temporary
// database; the device kind and the session are chosen per test.
#pragma once

#include "../config_sources/config_fixture.h"
#include "../router/session_fixture.h"

#include "core/config/app_config_provider.h"
#include "core/device/device_identity.h"
#include "features/update/update_providers.h"
#include "core/layout/form_factor.h"
#include "core/netquality/network_info_providers.h"
#include "core/network/api_client.h"
#include "core/realtime/pusher_endpoint.h"
#include "core/realtime/realtime_providers.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "theme/app_fonts.h"

#include "../network/network_fixture.h"

#include <iterator>
#include <memory>
#include <vector>

namespace gatetest {

// An address with nothing listening: every request to it fails to connect.
inline const QString kDeadOrigin = QStringLiteral("https://127.0.0.1:1");

class GateTest : public kxtest::ConfigSourcesTest {
protected:
    void TearDown() override {
        view.reset();
        kx::ProviderContainer::setGlobal(nullptr);
        container.reset();
        kxtest::ConfigSourcesTest::TearDown();
    }

    // The app's providers over the given configuration sources, installed as the app's
    // container.
    // `more` are the test's own overrides.
    kx::ProviderContainer& startProviders(kx::ConfigSourceLists sources, kx::DeviceKind kind = kx::DeviceKind::desktop,
                                          kx::SessionState session = kx::SignedOut{},
                                          std::vector<kx::Override> more = {}) {
        std::vector<kx::Override> overrides{
            kx::configRepositoryProvider.overrideWithValue(repository(std::move(sources))),
            kx::deviceKindProvider.overrideWithValue(kind),
            kx::isTabletProvider.overrideWithValue(false),
            routertest::sessionStartingAs(std::move(session)),
        };
        std::move(more.begin(), more.end(), std::back_inserter(overrides));
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
        kx::ProviderContainer::setGlobal(container.get());
        return *container;
    }

    // The app's providers on a desktop over the stand-in service at `origin`, with its
    // configuration from there, a steady network and `keys` as the secure store.
    std::vector<kx::Override> serviceAppOverrides(const QString& origin, std::shared_ptr<kx::MemorySecureStore> keys) {
        return {
            kx::configRepositoryProvider.overrideWithValue(repository({origin, {}, {}})),
            kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
            kx::isTabletProvider.overrideWithValue(false),
            // The sample release would prompt over every page; the update gate's tests bind their own.
            kx::startupUpdateCheckProvider.overrideWithValue(kx::UpdateStatus{kx::updateNone}),
            kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
                QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("macos"), QStringLiteral("Máy thử"),
                QStringLiteral("0.1.0"), 1, QStringLiteral("14.5"))),
            kx::secureStoreProvider.overrideWithValue(std::shared_ptr<kx::SecureStore>(std::move(keys))),
            kx::appDatabaseProvider.overrideWithValue(database),
            kx::networkInfoSourceProvider.overrideWithValue(
                std::make_shared<kxtest::SteadyNetwork>(kx::NetworkInfo{kx::NetKind::ethernet, false})),
            // The realtime socket, when a test signs a user in for it, goes to the same service.
            kx::realtimeEndpointProvider.overrideWithValue(
                kx::RealtimeEndpoint{QString(), QString(origin).replace(QStringLiteral("https://"), QStringLiteral("wss://"))}),
            kx::pusherConnectorProvider.overrideWithValue(
                kx::websocketConnector(kx::http::TlsTrust::platform().withExtraRoots(kxtest::testTls().ca))),
            kx::apiClientProvider.overrideWith([origin](kx::Ref& ref) {
                return std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"),
                                                       ref.watch(kx::tokenStoreProvider), QStringLiteral("KORVANTA/test"),
                                                       kxtest::testTransport());
            }),
        };
    }

    // Loads the root view in a window of `size`; false (with the errors printed) on failure.
    bool loadApp(QSize size = QSize(1280, 800), const QVariantMap& properties = {}) {
        if (!kx::applyAppFont())
            return false;
        view = std::make_unique<kxtest::QmlViewFixture>(size);
        if (view->load(QUrl(QStringLiteral("qrc:/Korvanta/app/KxApp.qml")), properties))
            return true;
        ADD_FAILURE() << view->errors().toStdString();
        return false;
    }

    // A configuration valid now in the local cache, with `apiBase` and `features`.
    void cacheValidConfiguration(const QString& apiBase, const QJsonObject& features = {}) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        putCache(kxtest::envelopeFor(now.addDays(-1), now.addDays(1), apiBase, features));
    }

    QObject* gate() const { return view->find(QStringLiteral("config-gate"))->property("gateState").value<QObject*>(); }
    int phase() const { return gate()->property("phase").toInt(); }
    bool showing(const char* objectName) const {
        QQuickItem* item = view->find(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->window();
    }
    bool waitForPhase(int wanted, int timeoutMs = 30000) {
        return kxtest::runUntil([&] { return phase() == wanted; }, timeoutMs);
    }

    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kxtest::QmlViewFixture> view;
};

// The gate's phases as the view reports them.
enum Phase { splash = 0, error = 1, data = 2 };

}  // namespace gatetest
