// The configuration holder: cache first with a background refresh, a fetch when there is
// no usable cache, the error with every attempt, the shared fetch, and the service
// client's base address following the loaded configuration.
#include "config_fixture.h"

#include "core/config/app_config_provider.h"
#include "core/config/https_address.h"
#include "core/device/device_identity.h"
#include "core/env.h"
#include "core/first_page_shown.h"
#include "core/network/api_client.h"
#include "data/db/db_location.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

using devservice::DevReply;
using kx::AsyncValue;
using kx::ConfigUnavailableException;
using kx::LoadedConfig;
using kxtest::await;
using kxtest::runUntil;

using State = AsyncValue<LoadedConfig>;

// Console lines printed while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() { s_previous = qInstallMessageHandler(&ConsoleCapture::handle); }
    ~ConsoleCapture() { qInstallMessageHandler(s_previous); }
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    static inline QtMessageHandler s_previous = nullptr;
};

class AppConfigHolderTest : public kxtest::ConfigSourcesTest {
protected:
    kx::ProviderContainer& holderOver(std::shared_ptr<kx::ConfigRepository> repo) {
        container = std::make_unique<kx::ProviderContainer>(
            std::vector<kx::Override>{kx::configRepositoryProvider.overrideWithValue(std::move(repo))});
        return *container;
    }
    State state() { return container->read(kx::appConfigProvider); }
    bool settle(int timeoutMs = 30000) {
        return runUntil([this] { return !state().isLoading(); }, timeoutMs);
    }
    bool refresh() { return await(container->notifier(kx::appConfigProvider).refresh(), 30000); }
    QString base() { return container->read(kx::apiBaseResolverProvider)(); }

    // Makes the service's configuration answer arrive late; answers the envelope text.
    QString slowConfiguration(devservice::DevService& service, int delayMs) {
        DevReply slow = DevReply::raw(200, "application/json", servedText(service.origin() + "/api/v1/config").toUtf8());
        slow.delayMs = delayMs;
        service.clearLog();
        service.script("GET", "/api/v1/config", slow);
        return QString::fromUtf8(slow.body);
    }

    void TearDown() override {
        container.reset();
        ConfigSourcesTest::TearDown();
    }

    std::unique_ptr<kx::ProviderContainer> container;
};

// First in this file: the diagnostic line is throttled process-wide, and no earlier test
// of this program lets the holder fail.
TEST_F(AppConfigHolderTest, FirstStartWithoutAnySourceShowsEveryAttemptThenRetries) {
    devservice::DevService& service = startService();
    const QString origin = service.origin();
    service.script("GET", "/api/v1/config", DevReply::error(503, "UNAVAILABLE", "Bảo trì"));
    holderOver(repository({origin, {}, {origin + "/__config/bad-signature"}}));
    ConsoleCapture console;
    ConsoleCapture::lines().clear();

    EXPECT_TRUE(state().isLoading());
    EXPECT_EQ(base(), kx::builtInServiceOrigin());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsError());
    try {
        state().rethrow();
    } catch (const ConfigUnavailableException& error) {
        ASSERT_EQ(error.attempts().size(), 2);
        EXPECT_EQ(error.attempts()[0].address, origin + "/api/v1/config");
        EXPECT_EQ(error.attempts()[1].address, origin + "/__config/bad-signature");
    }
    EXPECT_EQ(base(), kx::builtInServiceOrigin());
    EXPECT_EQ(ConsoleCapture::lines(),
              QStringList{"Tải cấu hình lỗi: 127.0.0.1/api/v1/config: HttpFailure (badResponse) · HTTP 503 · status 503\n"
                          "127.0.0.1/__config/bad-signature: ConfigRejectedException(badSignature)"});

    // A retry that fails again: the error stays at hand while it runs, and the console
    // does not get the same line again so soon.
    std::vector<State> seen;
    kx::ProviderSubscription subscription =
        container->listen(kx::appConfigProvider, [&seen](const State& s) { seen.push_back(s); });
    EXPECT_FALSE(refresh());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].isLoading());
    EXPECT_TRUE(seen[0].hasError());
    EXPECT_TRUE(seen[1].showsError());
    EXPECT_EQ(ConsoleCapture::lines().size(), 1);

    // A retry once the service is back loads the configuration.
    service.clearScripts();
    EXPECT_TRUE(refresh());
    ASSERT_TRUE(state().showsData());
    EXPECT_EQ(state().value().config.apiBase, kx::normalizeHttpsBase(origin));
    EXPECT_EQ(base(), *kx::normalizeHttpsBase(origin));
}

TEST_F(AppConfigHolderTest, ColdStartWaitsForTheFetchAndCachesTheExactText) {
    devservice::DevService& first = startService();
    devservice::DevService& second = startService();
    first.script("GET", "/api/v1/config", DevReply::error(503, "UNAVAILABLE", "Bảo trì"));
    holderOver(repository({first.origin(), {second.origin()}, {}}));

    EXPECT_TRUE(state().isLoading());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsData());
    EXPECT_EQ(state().value().config.apiBase, kx::normalizeHttpsBase(second.origin()));
    // The service client's next request goes to the loaded base.
    EXPECT_EQ(base(), *kx::normalizeHttpsBase(second.origin()));
    // No background refresh follows a fetch.
    kxtest::runFor(100);
    EXPECT_EQ(configGets(), 2);
    EXPECT_EQ(cachedText(), servedText(second.origin() + "/api/v1/config"));
}

TEST_F(AppConfigHolderTest, ACacheExpiredTenDaysAgoShowsAtOnceAndSurvivesAFailedRefresh) {
    devservice::DevService& service = startService();
    service.script("GET", "/api/v1/config", DevReply::error(503, "UNAVAILABLE", "Bảo trì"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString cached = kxtest::envelopeFor(now.addDays(-20), now.addDays(-10), service.origin());
    putCache(cached);
    holderOver(repository({service.origin(), {}, {}}));

    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsData());
    const LoadedConfig fromCache = state().value();
    EXPECT_EQ(fromCache.config.expiresAt.daysTo(now), 10);
    EXPECT_EQ(configGets(), 0);  // shown before any request went out

    // The background refresh runs on a later turn, fails, and changes nothing; so does a
    // retry.
    std::vector<State> seen;
    kx::ProviderSubscription subscription =
        container->listen(kx::appConfigProvider, [&seen](const State& s) { seen.push_back(s); });
    ASSERT_TRUE(runUntil([&] { return configGets() == 1; }, 30000));
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(state().value(), fromCache);
    EXPECT_EQ(cachedText(), cached);
}

// The first page needs no fresh configuration: the background refresh waits until it is
// on screen, then goes out, and a newer configuration replaces the cached one.
TEST_F(AppConfigHolderTest, TheBackgroundRefreshWaitsForTheFirstPage) {
    devservice::DevService& service = startService();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    putCache(kxtest::envelopeFor(now.addDays(-1), now.addDays(1), service.origin()));
    auto firstPageShown = kx::Completion::make();
    container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
        kx::configRepositoryProvider.overrideWithValue(repository({service.origin(), {}, {}})),
        kx::firstPageShownProvider.overrideWithValue(firstPageShown)});

    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsData());
    const QDateTime cachedIssue = state().value().config.issuedAt;
    kxtest::runFor(300);
    EXPECT_EQ(configGets(), 0);

    firstPageShown->complete();
    ASSERT_TRUE(runUntil([&] { return configGets() == 1; }, 30000));
    ASSERT_TRUE(runUntil([&] { return state().value().config.issuedAt > cachedIssue; }, 30000));
}

TEST_F(AppConfigHolderTest, ACacheExpiredThirtyOneDaysAgoWaitsForTheFetch) {
    devservice::DevService& service = startService();
    const QString served = slowConfiguration(service, 300);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    putCache(kxtest::envelopeFor(now.addDays(-40), now.addDays(-31), service.origin()));
    holderOver(repository({service.origin(), {}, {}}));

    EXPECT_TRUE(state().isLoading());
    ASSERT_TRUE(runUntil([&] { return configGets() == 1; }, 30000));
    EXPECT_TRUE(state().isLoading());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsData());
    EXPECT_EQ(state().value().config.issuedAt.daysTo(now), 0);
    EXPECT_EQ(cachedText(), served);
}

TEST_F(AppConfigHolderTest, ARetryDuringTheBackgroundRefreshJoinsIt) {
    devservice::DevService& service = startService();
    const QString served = slowConfiguration(service, 400);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    putCache(kxtest::envelopeFor(now.addDays(-1), now.addDays(1), service.origin()));
    holderOver(repository({service.origin(), {}, {}}));

    ASSERT_TRUE(settle());
    ASSERT_TRUE(state().showsData());
    const QDateTime cachedIssue = state().value().config.issuedAt;
    ASSERT_TRUE(runUntil([&] { return configGets() == 1; }, 30000));  // the background refresh is out

    EXPECT_TRUE(refresh());
    EXPECT_EQ(configGets(), 1);
    // The newer configuration replaced the cached one, in the holder and in the store.
    EXPECT_GT(state().value().config.issuedAt, cachedIssue);
    EXPECT_EQ(cachedText(), served);
    kxtest::runFor(200);
    EXPECT_EQ(configGets(), 1);
}

TEST_F(AppConfigHolderTest, AHolderDisposedDuringTheFetchDropsItsOutcome) {
    devservice::DevService& service = startService();
    slowConfiguration(service, 200);
    holderOver(repository({service.origin(), {}, {}}));
    EXPECT_TRUE(state().isLoading());
    ASSERT_TRUE(runUntil([&] { return configGets() == 1; }, 30000));
    container.reset();
    kxtest::runFor(500);  // the answer arrives with nobody left to take it
    EXPECT_EQ(configGets(), 1);
}

TEST_F(AppConfigHolderTest, TheProvidersAreBuiltFromTheIdentityTheDatabaseAndTheBuildLists) {
    QTemporaryDir folder;
    const kx::DeviceIdentity identity("device-1234567890ab", kx::DeviceKind::desktop, "macOS", "Máy", "1.2.3", 45,
                                      "14.5");
    kx::ProviderContainer providers({
        kx::deviceIdentityProvider.overrideWithValue(identity),
        kx::databaseFoldersProvider.overrideWithValue({.support = folder.path()}),
    });
    const std::shared_ptr<kx::ConfigRepository> repo = providers.read(kx::configRepositoryProvider);
    EXPECT_EQ(repo->sources().serviceOrigin, kx::builtInServiceOrigin());
    const kx::http::BaseOptions& options = repo->httpClient().options();
    EXPECT_EQ(options.headers.value("User-Agent"), identity.userAgent());
    EXPECT_EQ(options.responseType, kx::http::ResponseType::text);
    EXPECT_EQ(options.redirects.maxRedirects, 3);
    EXPECT_EQ(options.timeouts.connect, std::chrono::seconds(5));
    EXPECT_EQ(options.timeouts.send, std::chrono::seconds(5));
    EXPECT_EQ(options.timeouts.receive, std::chrono::seconds(8));
    EXPECT_EQ(repo, providers.read(kx::configRepositoryProvider));
    EXPECT_EQ(&repo->httpClient(), providers.read(kx::configHttpClientProvider).get());
}

}  // namespace
