// The TV sign-in against the stand-in service with its live TV codes: the sample user
// signed in on this client (the approving device), TVs that ask for codes with their own
// identity, and the approving screen's provider container over this client.
#pragma once

#include "../auth_network/auth_fixture.h"
#include "data/repositories/account_providers.h"
#include "devservice/tv_routes.h"
#include "features/tv_login/tv_code_api.h"
#include "platform/provider/provider_container.h"

#include <QQuickItem>

namespace kxtest {

class TvSignInTest : public AuthNetworkTest {
protected:
    void SetUp() override {
        AuthNetworkTest::SetUp();
        tvLogin = std::make_unique<devservice::DevTvLogin>(*service, *auth);
        signIn();
        approverClient = std::shared_ptr<kx::ApiClient>(makeClient());
        approver = std::make_unique<kx::ProviderContainer>(
            std::vector<kx::Override>{kx::apiClientProvider.overrideWithValue(approverClient)});
    }

    void TearDown() override {
        approver.reset();
        tvLogin.reset();
        AuthNetworkTest::TearDown();
    }

    static kx::DeviceIdentity tvIdentity(const QString& deviceId, const QString& name) {
        return kx::DeviceIdentity(deviceId, kx::DeviceKind::tv, QStringLiteral("tv"), name, QStringLiteral("0.1.0"), 1,
                                  QStringLiteral("14"));
    }

    // A code asked for by a TV that signs in with nothing stored.
    kx::TvCodeTicket askCode(const QString& deviceId = QStringLiteral("tv-device-1"),
                             const QString& name = QStringLiteral("Tivi phòng khách")) {
        const QString origin = service->origin();
        auto client = std::make_shared<kx::ApiClient>([origin] { return origin; }, deviceId, memoryTokenStore(),
                                                      QStringLiteral("KORVANTA/test"), testTransport());
        kx::TvCodeApi api(client, tvIdentity(deviceId, name));
        return await(api.create());
    }

    std::unique_ptr<devservice::DevTvLogin> tvLogin;
    std::shared_ptr<kx::ApiClient> approverClient;
    std::unique_ptr<kx::ProviderContainer> approver;
    QQuickItem approverView;  // the approving screen is shown while it lives
};

}  // namespace kxtest
