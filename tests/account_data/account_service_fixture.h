// The stand-in service with its sample data over TLS, and a service client that trusts
// this run's CA and holds a token for the sample user (or none, once signed out).
#pragma once

#include "../network/network_fixture.h"
#include "devservice/sample_data.h"
#include "core/network/api_client.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kxtest {

class AccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.dataDir = devservice::sampleDataDir(),
                                          .keysDir = testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        tokens = kxtest::memoryTokenStore();
        kxtest::storeAccessToken(*tokens, QStringLiteral("sample-access-token"));
        const QString origin = service->origin();
        client = std::make_shared<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), testTransport());
    }

    void signOut() { kxtest::await(tokens->clear()); }

    // The ApiException a call fails with.
    template <typename T>
    kx::ApiException apiErrorOf(QCoro::Task<T> call) {
        try {
            await(std::move(call));
        } catch (const kx::ApiException& error) {
            return error;
        }
        throw std::runtime_error("the call did not fail with an ApiException");
    }

    std::pair<int, QByteArray> callService(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        return callDevService(*service, method, path, body);
    }

    // The requests that reached the service at a path under the service prefix.
    QList<devservice::DevRequest> sentTo(const QString& path) const {
        return service->requestsTo(QStringLiteral("/api/v1") + path);
    }
    devservice::DevRequest lastTo(const QString& path) const {
        const QList<devservice::DevRequest> sent = sentTo(path);
        if (sent.isEmpty())
            throw std::runtime_error("nothing was sent to " + path.toStdString());
        return sent.last();
    }

    std::unique_ptr<devservice::DevService> service;
    std::shared_ptr<kx::TokenStore> tokens;
    std::shared_ptr<kx::ApiClient> client;
};

}  // namespace kxtest
