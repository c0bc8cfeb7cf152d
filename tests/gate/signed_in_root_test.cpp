// The app's root view over a key store that holds a valid pair: the real session
// controller confirms it against the stand-in service and the app starts signed in.
#include "core/device/device_identity.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "devservice/auth_routes.h"
#include "services/session/session_controller.h"
#include "gate_fixture.h"

#include "../network/network_fixture.h"
#include "steady_network.h"

namespace {

class SignedInRoot : public gatetest::GateTest {};

TEST_F(SignedInRoot, AStoredPairStartsTheAppSignedInOnline) {
    devservice::DevService& service = startService();
    devservice::DevAuth auth(service);
    // The service issues the pair itself, so it will recognise the token when the app presents it.
    const std::optional<kx::TokenPair> pair = kx::TokenPair::fromApi(auth.issue().toJson());
    ASSERT_TRUE(pair);
    auto keys = std::make_shared<kx::MemorySecureStore>();
    // The write is awaited before the container exists, so the session controller cannot look in
    // the store before the pair is there.
    kxtest::await(keys->write(QString::fromLatin1(kx::TokenStore::storageKey), QString::fromUtf8(pair->toJson())));

    cacheValidConfiguration(service.origin());
    const QString origin = service.origin();
    // startProviders would replace the session with a fixed one. These overrides leave the session
    // controller real, which is what this test is about.
    container = std::make_unique<kx::ProviderContainer>(serviceAppOverrides(origin, keys));
    kx::ProviderContainer::setGlobal(container.get());
    ASSERT_TRUE(loadApp());
    const bool pages = waitForPhase(gatetest::data, 10000);
    ASSERT_TRUE(pages) << "phase " << phase() << ", session loaded: "
                       << container->read(kx::sessionControllerProvider).hasValue() << ", me calls: "
                       << service.requestsTo(QStringLiteral("/api/v1/auth/me")).size();
    // The result is ignored on purpose: after a timeout the checks below report the session's
    // error or its loading state, which says more than a failed wait.
    kxtest::runUntil([&] { return container->read(kx::sessionControllerProvider).hasValue(); }, 10000);
    const auto session = container->read(kx::sessionControllerProvider);
    if (session.errorPtr()) {
        try {
            std::rethrow_exception(session.errorPtr());
        } catch (const std::exception& e) {
            FAIL() << "session failed: " << e.what();
        }
    }
    ASSERT_TRUE(session.hasValue()) << "loading: " << session.isLoading();
    const kx::SessionState state = container->read(kx::sessionControllerProvider).value();
    ASSERT_TRUE(std::holds_alternative<kx::SignedIn>(state));
    const auto& in = std::get<kx::SignedIn>(state);
    // Being signed in is not enough: this shows that the service confirmed the pair, and the count
    // below that it was asked once.
    EXPECT_FALSE(in.offline);
    EXPECT_FALSE(in.user.id.isEmpty());
    EXPECT_EQ(service.requestsTo(QStringLiteral("/api/v1/auth/me")).size(), 1);
}

}  // namespace
