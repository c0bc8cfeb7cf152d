// The stand-in service with its sample catalogue over TLS, a service client that trusts
// this run's CA and holds a token only when a test gives one, and a database in a
// temporary folder.
#pragma once

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "devservice/catalog_routes.h"
#include "devservice/dev_service.h"
#include "devservice/sample_data.h"
#include "platform/http/network_transport.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <memory>

namespace kxtest {

class TestTokens : public kx::ApiTokenSource {
public:
    std::optional<QString> token;
    // A copy: QCoro 0.8 moves from a co_returned member.
    QCoro::Task<std::optional<QString>> accessToken() override { co_return std::optional<QString>(token); }
};

class CatalogServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), testTls().keysDir});
        devservice::addCatalogRoutes(*service);
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        tokens = std::make_shared<TestTokens>();
        auto transport = std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(testTls().ca));
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"), tokens,
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), transport);
        ASSERT_TRUE(tmp.isValid());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }

    void signIn() { tokens->token = QStringLiteral("token-1"); }

    // Requests now fail as if the network were down.
    void goOffline() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        base = QStringLiteral("https://127.0.0.1:%1").arg(port);
    }

    // The query keys of the requests to a path, in the order sent.
    QList<QStringList> queryKeysTo(const QString& path) const {
        QList<QStringList> all;
        for (const devservice::DevRequest& request : service->requestsTo(path)) {
            QStringList keys;
            for (const auto& [key, value] : request.query.queryItems())
                keys.append(key);
            all.append(keys);
        }
        return all;
    }

    template <typename T>
    kx::ApiException apiErrorOf(QCoro::Task<T> task) {
        try {
            kxtest::await(std::move(task));
        } catch (const kx::ApiException& error) {
            return error;
        }
        throw std::runtime_error("the call did not fail with an ApiException");
    }

    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<TestTokens> tokens;
    std::shared_ptr<kx::ApiClient> client;
    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> db;
};

}  // namespace kxtest
