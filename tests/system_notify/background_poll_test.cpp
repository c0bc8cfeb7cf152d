// One background poll against the stand-in service: its own marks, a rejected mark
// dropped once, and what counts as success for the scheduler.
#include "../account_data/account_service_fixture.h"
#include "core/config/app_config_provider.h"
#include "core/config/config_http_client.h"
#include "core/network/token_store.h"
#include "core/notify/background_poll.h"
#include "core/notify/background_poll_task.h"
#include "core/storage/memory_secure_store.h"
#include "data/db/app_database.h"
#include "data/repositories/notification_repository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using devservice::DevReply;
using kxtest::await;

const QString kBgPollPath = QStringLiteral("/api/v1/notifications/poll");
const QString kBgMark = QStringLiteral("2025-05-01T00:00:00.000Z");

class BackgroundPollTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        database = kx::AppDatabase::open(kx::DatabaseFolders{tmp.filePath(QStringLiteral("support")), QString()});
        repository = std::make_shared<kx::NotificationRepository>(client);
        service->clearLog();
        service->clearScripts();
    }
    bool run() {
        return await(kx::runBackgroundPoll(
            database, [this](const QList<kx::AppNotification>& items) { handed.append(items); }, repository));
    }
    std::optional<QString> stored(const QString& key) { return await(database->getValue(key)); }

    QTemporaryDir tmp;
    std::shared_ptr<kx::AppDatabase> database;
    std::shared_ptr<kx::NotificationRepository> repository;
    QList<kx::AppNotification> handed;
};

TEST_F(BackgroundPollTest, AnEmptyServerTimeKeepsTheMarkAndTheUnreadCountIsWritten) {
    await(database->setValue(kx::backgroundPollSinceKey, kBgMark));
    service->script("GET", kBgPollPath,
                    DevReply::json(QJsonObject{{QStringLiteral("serverTime"), QString()},
                                    {QStringLiteral("unread"), 4},
                                    {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}}}}}));
    EXPECT_TRUE(run());
    EXPECT_EQ(sentTo(QStringLiteral("/notifications/poll")).value(0).queryValue(QStringLiteral("since")), kBgMark);
    EXPECT_EQ(stored(kx::backgroundPollSinceKey), kBgMark);
    EXPECT_EQ(stored(kx::backgroundPollUnreadKey), QStringLiteral("4"));
    EXPECT_EQ(await(kx::readBackgroundUnread(database)), 4);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].id, QStringLiteral("n1"));
}

TEST_F(BackgroundPollTest, ARejectedMarkIsDroppedAndAskedOnceWithout) {
    for (int rejections : {1, 2}) {
        SCOPED_TRACE(rejections);
        service->clearLog();
        service->clearScripts();
        await(database->setValue(kx::backgroundPollSinceKey, kBgMark));
        service->script("GET", kBgPollPath,
                        DevReply::error(400, QStringLiteral("INVALID_SINCE"), QStringLiteral("Mốc sai.")), rejections);
        EXPECT_EQ(run(), rejections == 1);
        const auto sent = sentTo(QStringLiteral("/notifications/poll"));
        ASSERT_EQ(sent.size(), 2);
        EXPECT_TRUE(sent[1].query.isEmpty());
        EXPECT_NE(stored(kx::backgroundPollSinceKey), kBgMark);
    }
}

TEST_F(BackgroundPollTest, RefusedSignInIsSuccessAndOtherFailuresAskForARetry) {
    for (const auto& [status, expected] : {std::pair{401, true}, std::pair{403, true}, std::pair{500, false}}) {
        SCOPED_TRACE(status);
        service->clearScripts();
        service->script("GET", kBgPollPath, DevReply::error(status, QStringLiteral("X"), QStringLiteral("x")));
        EXPECT_EQ(run(), expected);
    }
}

TEST_F(BackgroundPollTest, AStoredCountThatIsNotAWholeNumberReadsAsNone) {
    EXPECT_EQ(await(kx::readBackgroundUnread(database)), std::nullopt);
    await(database->setValue(kx::backgroundPollUnreadKey, QStringLiteral("abc")));
    EXPECT_EQ(await(kx::readBackgroundUnread(database)), std::nullopt);
    EXPECT_FALSE(kx::showUnreadIfIncreased(4, false));
}

// The task body as a scheduler would run it: its own key store, database and client;
// the configuration's address answers nothing, so the poll goes to the base given here.
class BackgroundPollTaskTest : public BackgroundPollTest {
protected:
    bool runTask() {
        const QString origin = service->origin();
        auto config = std::make_shared<kx::ConfigRepository>(
            kx::makeConfigHttpClient(QStringLiteral("KORVANTA/test"), kxtest::testTransport()),
            kx::DbConfigCache(database), kx::ConfigVerifier({}),
            kx::ConfigSourceLists{QStringLiteral("https://127.0.0.1:1"), {}, {}});
        return await(kx::runBackgroundPollTask(kx::BackgroundPollTaskSetup{
            .secureStore = keys,
            .transport = kxtest::testTransport(),
            .overrides = {kx::appDatabaseProvider.overrideWithValue(database),
                          kx::configRepositoryProvider.overrideWithValue(config),
                          kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([origin] { return origin; }))},
        }));
    }

    std::shared_ptr<kx::MemorySecureStore> keys = std::make_shared<kx::MemorySecureStore>();
};

TEST_F(BackgroundPollTaskTest, WithoutStoredTokensItSucceedsWithoutARequest) {
    EXPECT_TRUE(runTask());
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_EQ(stored(kx::backgroundPollUnreadKey), std::nullopt);
}

TEST_F(BackgroundPollTaskTest, ASignedInUserIsPolledWithTheStoredTokenAndNothingIsRefreshed) {
    kx::TokenStore saved(keys);
    kxtest::storeAccessToken(saved, QStringLiteral("sample-access-token"));
    service->script("GET", kBgPollPath,
                    DevReply::json(QJsonObject{{QStringLiteral("serverTime"), kBgMark},
                                               {QStringLiteral("unread"), 2},
                                               {QStringLiteral("items"), QJsonArray{}}}));
    EXPECT_TRUE(runTask());
    ASSERT_EQ(sentTo(QStringLiteral("/notifications/poll")).size(), 1);
    EXPECT_EQ(stored(kx::backgroundPollSinceKey), kBgMark);
    EXPECT_EQ(stored(kx::backgroundPollUnreadKey), QStringLiteral("2"));

    // An expired token is neither refreshed nor forgotten in the background: the run
    // counts as done and the stored pair stays for the app.
    service->clearLog();
    service->script("GET", kBgPollPath, DevReply::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("x")));
    EXPECT_TRUE(runTask());
    EXPECT_TRUE(sentTo(QStringLiteral("/auth/refresh")).isEmpty());
    EXPECT_NE(await(keys->read(QString::fromLatin1(kx::TokenStore::storageKey))), std::nullopt);
}

}  // namespace
