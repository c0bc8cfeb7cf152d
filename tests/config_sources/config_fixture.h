// Shared pieces of the configuration-source tests: stand-in services over TLS that serve
// their signed configuration with a key made for the run, a database in a temporary
// folder, and a repository wired to them.
#pragma once

#include "core/config/config_http_client.h"
#include "core/config/config_repository.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "devservice/config_routes.h"
#include "devservice/sample_data.h"
#include "devservice/config_signing.h"
#include "devservice/dev_service.h"
#include "platform/http/network_transport.h"
#include "test_support.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace kxtest {

inline const QString kConfigUserAgent = QStringLiteral("KORVANTA/1.0 (test)");

inline const devservice::ConfigSigningKey& configTestKey() {
    static const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
    return key;
}

inline kx::ConfigVerifier configTestVerifier() {
    return kx::ConfigVerifier({{configTestKey().keyId, configTestKey().publicKey}});
}

inline QString isoUtc(const QDateTime& time) { return time.toUTC().toString(Qt::ISODate); }

// A signed envelope over a payload valid between the two times, with the given apiBase
// (none when empty) and feature switches besides TLS pinning off.
inline QString envelopeFor(const QDateTime& issuedAt, const QDateTime& expiresAt, const QString& apiBase = {},
                           const QJsonObject& features = {}) {
    QJsonObject switches = features;
    switches.insert("tlsPinning", false);
    QJsonObject payload{{"v", 1},
                        {"issuedAt", isoUtc(issuedAt)},
                        {"expiresAt", isoUtc(expiresAt)},
                        {"features", switches}};
    if (!apiBase.isEmpty())
        payload.insert("apiBase", apiBase);
    return QString::fromUtf8(
        devservice::signConfigEnvelope(configTestKey(), QJsonDocument(payload).toJson(QJsonDocument::Compact)));
}

class ConfigSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        database = kx::AppDatabase::open({.support = m_tmp.filePath(QStringLiteral("support"))});
        transport = std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::platform().withExtraRoots(testTls().ca));
        http = kx::makeConfigHttpClient(kConfigUserAgent, transport);
    }
    void TearDown() override {
        http->close(true);
        database->close();
        runFor(20);
    }

    // A stand-in service on a free port serving the sample configuration.
    devservice::DevService& startService() {
        auto service = std::make_unique<devservice::DevService>(devservice::DevServiceOptions{
            .dataDir = devservice::sampleDataDir(), .keysDir = testTls().keysDir});
        if (service->listen(0) == 0)
            throw std::runtime_error(service->errorString().toStdString());
        devservice::addConfigRoutes(*service, configTestKey());
        services.push_back(std::move(service));
        return *services.back();
    }

    std::shared_ptr<kx::ConfigRepository> repository(kx::ConfigSourceLists sources,
                                                     kx::ConfigRepository::Clock clock = {}) {
        return std::make_shared<kx::ConfigRepository>(http, kx::DbConfigCache(database), configTestVerifier(),
                                                      std::move(sources), std::move(clock));
    }

    std::optional<QString> cachedText() { return await(database->getValue(kx::kvkeys::configSigned)); }
    void putCache(const QString& text) { await(database->setValue(kx::kvkeys::configSigned, text)); }

    // The text a service hands out at an address, as the client receives it.
    QString servedText(const QString& address) {
        kx::http::RequestOptions request = http->prepare("GET", address);
        return std::get<QString>(await(http->fetch(std::move(request))).data);
    }

    // GET requests of the configuration route, across every service started.
    int configGets() const {
        int count = 0;
        for (const auto& service : services)
            count += static_cast<int>(service->requestsTo(kx::ConfigRepository::configPath).size());
        return count;
    }

    std::shared_ptr<kx::AppDatabase> database;
    std::shared_ptr<kx::http::NetworkTransport> transport;
    std::shared_ptr<kx::http::HttpClient> http;
    std::vector<std::unique_ptr<devservice::DevService>> services;

private:
    QTemporaryDir m_tmp;
};

}  // namespace kxtest
