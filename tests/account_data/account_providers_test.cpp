// The repository providers: built over the service client and the database the container
// gives, once per container.
#include "../storage/storage_fixture.h"
#include "account_service_fixture.h"
#include "data/repositories/account_providers.h"

namespace {

using namespace kx;
using kxtest::await;

// Reads the repository providers from a container whose client and database folder are replaced by
// the test's own, then makes one call through each repository to show it reaches the service. The
// base fixture must be set up first, since it creates the client that the override hands over.
class AccountProvidersTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // Holds the database files. The container is local to the test body, so it is destroyed before
    // this directory is removed.
    QTemporaryDir folder;
};

TEST_F(AccountProvidersTest, RepositoriesUseTheContainersClientAndDatabase) {
    ProviderContainer container({
        apiClientProvider.overrideWithValue(client),
        databaseFoldersProvider.overrideWithValue(DatabaseFolders{folder.path(), QString()}),
    });
    const auto me = container.read(meRepositoryProvider);
    EXPECT_EQ(me, container.read(meRepositoryProvider));
    EXPECT_EQ(await(me->patch(QStringLiteral("Hàn Lập"))).name, QStringLiteral("Hàn Lập"));
    EXPECT_EQ(await(container.read(vipRepositoryProvider)->status()).plans.size(), 3);
    EXPECT_FALSE(await(container.read(paymentRepositoryProvider)->create(1)).orderCode.isEmpty());
    EXPECT_EQ(await(container.read(donateRepositoryProvider)->progress()).goals.size(), 3);
    EXPECT_EQ(await(container.read(shopRepositoryProvider)->me()).tuvi, 1850);

    const auto reminders = container.read(vipReminderStoreProvider);
    await(reminders->markShown(QStringLiteral("vip-d7")));
    // Reading the raw row through the database provider shows that the reminder store writes to
    // that same database.
    EXPECT_EQ(await(container.read(appDatabaseProvider)->getValue(QStringLiteral("user.vip.reminders.shown.v1"))),
              QStringLiteral(R"(["vip-d7"])"));
}

}  // namespace
