// The stand-in service with its sample data over TLS, and a service
// client that trusts this run's CA and carries a token the test sets or clears.
#pragma once

#include "../network/network_fixture.h"
#include "core/network/api_client.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kxtest {

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{.dataDir = QStringLiteral(KORVANTA_DEVSERVICE_DATA_DIR),
                                          .keysDir = testTls().keysDir});
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        tokens = std::make_shared<FixedTokens>();
        tokens->token = QStringLiteral("demo");
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"), tokens,
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), testTransport());
    }

    // The one request logged for a path; fails the test when there is not exactly one.
    devservice::DevRequest onlyRequestTo(const QString& path) const {
        const QList<devservice::DevRequest> sent = service->requestsTo(path);
        EXPECT_EQ(sent.size(), 1) << path.toStdString();
        return sent.isEmpty() ? devservice::DevRequest{} : sent.first();
    }

    template <typename T>
    kx::ApiException errorOf(QCoro::Task<T> call) {
        try {
            await(std::move(call));
        } catch (const kx::ApiException& error) {
            return error;
        }
        throw std::runtime_error("the call did not fail");
    }

    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<FixedTokens> tokens;
    std::shared_ptr<kx::ApiClient> client;
};

}  // namespace kxtest
