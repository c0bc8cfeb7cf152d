// The stand-in service for the free HD pages over a data folder of this test: the sample
// catalogue (40 titles) unless a test writes its own, pictures made on request, a client
// that trusts this run's CA, and a database in a temporary folder.
#pragma once

#include "../router/session_fixture.h"
#include "core/config/config_features_provider.h"
#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "ui/image_loader.h"
#include "devservice/catalog_routes.h"
#include "devservice/dev_service.h"
#include "devservice/free_hd_routes.h"
#include "devservice/sample_data.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "test_tls.h"
#include "../network/network_fixture.h"

#include <QFile>
#include <QQuickItem>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kxtest {

class FreeHdPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(data.isValid() && tmp.isValid());
        writeData(sample());
        service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{data.path(), testTls().keysDir});
        devservice::addCatalogRoutes(*service);
        devservice::addFreeHdRoutes(*service);
        ASSERT_NE(service->listen(0), 0) << service->errorString().toStdString();
        base = service->origin();
        client = std::make_shared<kx::ApiClient>([this] { return base; }, QStringLiteral("device-1"), memoryTokenStore(),
                                                 QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)"), testTransport());
        db = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
    }

    static QJsonObject sample() {
        QFile file(devservice::sampleDataDir() + QStringLiteral("/free_hd.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The service reads the file again at every request.
    void writeData(const QJsonObject& content) {
        QFile file(data.filePath(QStringLiteral("free_hd.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(content).toJson());
    }
    void writeTitles(const QJsonArray& titles) { writeData(QJsonObject{{"titles", titles}}); }
    void switchSectionOff() {
        QJsonObject content = sample();
        content.insert(QStringLiteral("tat"), true);
        writeData(content);
    }

    std::shared_ptr<kx::ImageLoader> imageLoader() const {
        kx::ImageLoaderOptions options;
        options.cacheDir = tmp.filePath(QStringLiteral("images"));
        return std::make_shared<kx::ImageLoader>(testTransport(), options);
    }

    // The overrides a page needs: the service, the database, the pictures, a router.
    std::vector<kx::Override> overrides() const {
        return {kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
                kx::configFeaturesProvider.overrideWithValue(std::optional<kx::ConfigFeatures>()),
                kx::imageLoaderProvider.overrideWithValue(imageLoader()),
                routertest::sessionStartingAs(kx::SignedOut{})};
    }

    QList<devservice::DevRequest> listRequests() const { return service->requestsTo("/api/v1/hoat-hinh"); }

    QTemporaryDir data;
    QTemporaryDir tmp;
    std::unique_ptr<devservice::DevService> service;
    QString base;
    std::shared_ptr<kx::ApiClient> client;
    std::shared_ptr<kx::AppDatabase> db;
};

// The pictures in the window (delegates are found through the visual tree only).
inline QList<QQuickItem*> freeHdPictures(QQuickItem* root) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeLast();
        if (item->objectName() == QLatin1String("kx-network-image-picture"))
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

// Once the posters near the view have arrived: at least one drawn and none still loading.
inline bool freeHdPicturesShown(kxtest::QmlViewFixture& fixture) {
    return kxtest::runUntil(
        [&] {
            if (!fixture.picturesLoaded())
                return false;
            for (QQuickItem* item : freeHdPictures(fixture.view().contentItem())) {
                if (item->isVisible() && item->property("status").toInt() == 2)  // ready
                    return true;
            }
            return false;
        },
        10000);
}

}  // namespace kxtest
