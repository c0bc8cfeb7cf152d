// The service client against the stand-in service with its token routes: a signed-in
// user whose pair lives in a token store over an in-memory key store, calls started
// together and awaited as a group, and the sign-out events the store announces.
#pragma once

#include "../network/network_fixture.h"
#include "core/network/api_client.h"
#include "core/storage/memory_secure_store.h"
#include "devservice/auth_routes.h"
#include "devservice/sample_data.h"
#include "platform/async/spawn.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace kxtest {

using namespace std::chrono_literals;

// The stand-in's sample user and the password its sample data gives every account.
inline const QString sampleEmail = QStringLiteral("lamphong@korvanta.test");
inline const QString samplePassword = QStringLiteral("matkhau-mau-123");

// The end of one call started without awaiting it.
struct Outcome {
    bool done = false;
    std::optional<QJsonObject> value;
    std::optional<kx::ApiException> error;

    QString code() const { return error ? error->code() : QString(); }
};

inline std::shared_ptr<Outcome> start(QCoro::Task<QJsonObject> call) {
    auto outcome = std::make_shared<Outcome>();
    kx::spawn(
        std::move(call),
        [outcome](QJsonObject value) {
            outcome->value = std::move(value);
            outcome->done = true;
        },
        [outcome](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const kx::ApiException& error) {
                outcome->error = error;
            } catch (...) {
                ADD_FAILURE() << "a call failed with something other than ApiException";
            }
            outcome->done = true;
        });
    return outcome;
}

inline bool allDone(const std::vector<std::shared_ptr<Outcome>>& outcomes, int timeoutMs = 10000) {
    return runUntil(
        [&] {
            for (const auto& outcome : outcomes) {
                if (!outcome->done)
                    return false;
            }
            return true;
        },
        timeoutMs);
}

class AuthNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.dataDir = devservice::sampleDataDir(), .keysDir = testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        auth = std::make_unique<devservice::DevAuth>(*service);
        if (!keepSampleDevices)
            forgetSampleDevices();
        secure = std::make_shared<kx::MemorySecureStore>();
        tokens = std::make_shared<kx::TokenStore>(secure);
        QObject::connect(tokens.get(), &kx::TokenStore::signedOut,
                         [this](kx::SignOutReason reason) { signOuts.push_back(reason); });
        client = makeClient();
    }

    std::unique_ptr<kx::ApiClient> makeClient(bool passive = false) {
        const QString origin = service->origin();
        return std::make_unique<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                               QStringLiteral("KORVANTA/test"), testTransport(), passive);
    }

    // The service issues a pair whose access token lives `lifetime`, and the app stores
    // it; without an expiry on the app's side when `storeExpiry` is false.
    kx::TokenPair signIn(std::chrono::seconds lifetime = 900s, bool storeExpiry = true) {
        auth->setAccessLifetime(lifetime);
        std::optional<kx::TokenPair> pair = kx::TokenPair::fromApi(auth->issue().toJson());
        auth->setAccessLifetime(900s);  // the pairs that refreshes give
        if (!storeExpiry)
            pair->accessExpiresAt.reset();
        await(tokens->save(*pair));
        return *pair;
    }

    QList<QByteArray> bearersTo(const QString& path) const {
        QList<QByteArray> found;
        for (const devservice::DevRequest& request : service->requestsTo(path))
            found.append(request.header("authorization"));
        return found;
    }

    // The sample account starts with a TV and a phone signed in; most tests want it
    // without them, so that their own sign-ins of those kinds are not refused.
    void forgetSampleDevices() {
        QStringList rows;
        for (const devservice::DevDeviceRow* row : auth->accounts().rowsOf(QStringLiteral("u-1001")))
            rows << row->id;
        for (const QString& row : rows)
            auth->accounts().removeRow(row);
    }

    bool keepSampleDevices = false;
    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<devservice::DevAuth> auth;
    std::shared_ptr<kx::MemorySecureStore> secure;
    std::shared_ptr<kx::TokenStore> tokens;
    std::vector<kx::SignOutReason> signOuts;
    std::unique_ptr<kx::ApiClient> client;
};

}  // namespace kxtest
