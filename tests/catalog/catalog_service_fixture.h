// The stand-in service with its sample catalogue over TLS, a service client that trusts
// this run's CA and holds a token only when a test gives one, and a database in a
// temporary folder.
#pragma once

#include "../network/network_fixture.h"
#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "devservice/catalog_routes.h"
#include "devservice/sample_data.h"
#include "test_support.h"
#include "ui/image_loader.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace kxtest {

class CatalogServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        service = std::make_unique<devservice::DevService>(
            devservice::DevServiceOptions{devservice::sampleDataDir(), testTls().keysDir});
        playSettings = devservice::addCatalogRoutes(*service);
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        tokens = kxtest::memoryTokenStore();
        auto transport = testTransport();
        auto manager = std::make_unique<QNetworkAccessManager>();
        clientManager = manager.get();
        transport->useManager(std::move(manager));
        client = std::make_shared<kx::ApiClient>(life.guard([this] { return base; }), QStringLiteral("device-1"), tokens,
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), transport);
        ASSERT_TRUE(tmp.isValid());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }

    void signIn() { kxtest::storeAccessToken(*tokens, QStringLiteral("token-1")); }

    // A picture loader that trusts this run's CA, its disk cache in the temporary folder.
    std::shared_ptr<kx::ImageLoader> imageLoader() const {
        kx::ImageLoaderOptions options;
        options.cacheDir = tmp.filePath(QStringLiteral("images"));
        return std::make_shared<kx::ImageLoader>(testTransport(), options);
    }

    // True while no request of the service client is on its way: every answer asked for
    // has arrived and the code it woke has run (which may have asked for more: those count).
    bool clientIdle() const {
        QCoreApplication::sendPostedEvents();
        if (!clientManager)
            return true;
        const QList<QNetworkReply*> replies = clientManager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        return std::none_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return !reply->isFinished(); });
    }

    // Requests now fail as if the network were down.
    void goOffline() { base = QStringLiteral("https://127.0.0.1:%1").arg(closedPort()); }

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
    std::shared_ptr<devservice::DevPlaySettings> playSettings;  // the play routes' account
    QString base;
    std::shared_ptr<kx::TokenStore> tokens;
    std::shared_ptr<kx::ApiClient> client;
    QPointer<QNetworkAccessManager> clientManager;  // the client's, owned by its transport
    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> db;
    kxtest::FixtureLife life;  // last, so it goes first
};

}  // namespace kxtest
