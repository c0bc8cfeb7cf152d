// The item shop against the stand-in service: the user's state, the catalogue with and
// without a token, buying, equipping and the leaderboard.
#include "account_service_fixture.h"
#include "data/repositories/shop_repository.h"

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// Runs the shop repository against a local service that keeps the user's balance, bag and equipped
// items while a test runs. A test buys or equips through the repository, then reads the state,
// catalogue or leaderboard again to see that the change was stored. Refusals are told apart by the
// error code that apiErrorOf takes from the failed call. Catalogue and leaderboard are also read
// after signOut, when they must still answer but know nothing of the user.
class ShopRepositoryTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        repository = std::make_unique<ShopRepository>(client);
    }

    // Searches a category's own items first, then its children by recursion, and returns the first
    // match or nullptr. The pointer leads into the list passed in, so the catalogue must outlive
    // it and must not be a temporary.
    const ShopItem* findItem(const QList<ShopCategory>& categories, const QString& id) {
        for (const ShopCategory& category : categories) {
            for (const ShopItem& item : category.items) {
                if (item.id == id)
                    return &item;
            }
            if (const ShopItem* found = findItem(category.children, id))
                return found;
        }
        return nullptr;
    }

    std::unique_ptr<ShopRepository> repository;
};

TEST_F(ShopRepositoryTest, TheUsersShopState) {
    const ShopMe me = await(repository->me());
    EXPECT_EQ(me.tuvi, 1850);
    EXPECT_EQ(me.linhthach, 6400);
    EXPECT_EQ(me.realm.name, QStringLiteral("Trúc Cơ"));
    EXPECT_EQ(me.realm.nextName, QStringLiteral("Kết Đan"));
    EXPECT_EQ(me.realm.nextAt, 3000);
    EXPECT_DOUBLE_EQ(me.realm.percent, 42.5);
    ASSERT_EQ(me.inventory.size(), 2);
    EXPECT_EQ(me.inventory[0].title, QStringLiteral("Thanh Phong Kiếm"));
    EXPECT_TRUE(me.inventory[0].equipped);
    EXPECT_EQ(me.inventory[0].image, service->origin() + "/media/shop/thanh-phong-kiem.svg");
}

TEST_F(ShopRepositoryTest, TheCatalogueNestsAndKnowsTheUserOnlyWithAToken) {
    const ShopCatalog catalog = await(repository->items());
    EXPECT_EQ(lastTo("/shop/items").header("authorization"), "Bearer sample-access-token");
    ASSERT_EQ(catalog.categories.size(), 3);
    const ShopCategory& treasures = catalog.categories[0];
    ASSERT_EQ(treasures.children.size(), 1);
    ASSERT_EQ(treasures.children[0].children.size(), 1);
    EXPECT_EQ(treasures.children[0].children[0].title, QStringLiteral("Kiếm cổ"));
    // The same tuvi and linhthach as in the user's shop state, sent along with the catalogue.
    EXPECT_EQ(catalog.balance, (ShopBalance{1850, 6400}));

    const ShopItem* sword = findItem(catalog.categories, "thanh-phong-kiem");
    ASSERT_TRUE(sword);
    EXPECT_TRUE(sword->isEquippable());
    EXPECT_EQ(sword->owned, true);
    // Already owned, so it cannot be bought again.
    EXPECT_EQ(sword->canBuy, false);
    const ShopItem* ancient = findItem(catalog.categories, "tru-tien-kiem");
    ASSERT_TRUE(ancient);
    EXPECT_EQ(ancient->canBuy, false);
    EXPECT_EQ(ancient->reason, QStringLiteral("Cần cảnh giới Nguyên Anh"));
    const ShopItem* pill = findItem(catalog.categories, "tu-linh-dan");
    ASSERT_TRUE(pill);
    EXPECT_TRUE(pill->stackable);
    EXPECT_EQ(pill->canBuy, true);
    // An item that can be bought carries no reason. The one above that cannot be bought names the
    // realm it needs.
    EXPECT_FALSE(pill->reason);

    // The same catalogue is now read without a session. The pointers found above stay valid
    // because they lead into the first catalogue.
    signOut();
    const ShopCatalog anonymous = await(repository->items());
    // The header is left out altogether, not sent with an empty token.
    EXPECT_FALSE(lastTo("/shop/items").hasHeader("authorization"));
    EXPECT_FALSE(anonymous.balance);
    const ShopItem* unknownOwner = findItem(anonymous.categories, "thanh-phong-kiem");
    ASSERT_TRUE(unknownOwner);
    // Without a user, owned and canBuy are empty rather than false: the service cannot know them.
    // For the signed-in user above, canBuy held an actual false.
    EXPECT_FALSE(unknownOwner->owned);
    EXPECT_FALSE(unknownOwner->canBuy);
}

TEST_F(ShopRepositoryTest, BuyingAndItsRefusals) {
    const ShopBuyResult bought = await(repository->buy(QStringLiteral("bach-ho")));
    EXPECT_EQ(lastTo("/shop/buy").jsonBody(), (QJsonObject{{"itemId", "bach-ho"}}));
    EXPECT_EQ(bought.message, QStringLiteral("Đã mua Bạch Hổ. Tu vi +30."));
    const ShopMe me = await(repository->me());
    // The price of 2500 is taken off the sample balance, which leaves 3900.
    EXPECT_EQ(me.linhthach, 6400 - 2500);
    // The 30 named in the message are added to the 1850 from the sample.
    EXPECT_EQ(me.tuvi, 1880);

    // The first row depends on the purchase above: bach-ho is refused because the user now owns
    // it.
    const struct {
        const char* item;
        const char* code;
    } refusals[] = {
        {"bach-ho", "ALREADY_OWNED"},
        {"xich-diem-kiem", "NOT_ENOUGH_TUVI"},
        {"kim-ngoc-ky-lan", "NOT_ENOUGH_LINHTHACH"},
        {"khong-co", "ITEM_NOT_FOUND"},
    };
    for (const auto& c : refusals)
        EXPECT_EQ(apiErrorOf(repository->buy(QString::fromLatin1(c.item))).code(), QString::fromLatin1(c.code)) << c.item;
}

// A pill is used up as it is bought; a treasure goes to the bag and counts on the
// user's own leaderboard row.
TEST_F(ShopRepositoryTest, APillIsUsedUpAndATreasureJoinsTheBagAndTheRow) {
    // Lists the ids in bag order, so comparing two results checks the order as well as the
    // contents.
    const auto ids = [](const ShopMe& me) {
        QStringList list;
        for (const InventoryItem& item : me.inventory)
            list << item.id;
        return list;
    };
    const ShopMe before = await(repository->me());
    const int rowBefore = await(repository->leaderboard()).me->itemCount;
    // The user's row counts the whole bag, so the two numbers have to start equal for the
    // comparisons below to mean anything.
    EXPECT_EQ(rowBefore, int(before.inventory.size()));

    await(repository->buy(QStringLiteral("tu-linh-dan")));
    const ShopMe afterPill = await(repository->me());
    // The pill works at once: tuvi rises by 50, and the bag and the row count stay as they were.
    EXPECT_EQ(afterPill.tuvi, before.tuvi + 50);
    EXPECT_EQ(ids(afterPill), ids(before));
    EXPECT_EQ(await(repository->leaderboard()).me->itemCount, rowBefore);

    await(repository->buy(QStringLiteral("ho-than-ngoc")));
    // The new treasure must come last, after the items that were there before.
    EXPECT_EQ(ids(await(repository->me())), ids(before) << QStringLiteral("ho-than-ngoc"));
    EXPECT_EQ(await(repository->leaderboard()).me->itemCount, rowBefore + 1);
}

TEST_F(ShopRepositoryTest, UseEquipsAndTakesOff) {
    // The result is the item's new state, not a sign of success, so false is the right answer to
    // taking it off.
    EXPECT_FALSE(await(repository->use(QStringLiteral("thanh-phong-kiem"), false)));
    EXPECT_EQ(lastTo("/shop/use").jsonBody(), (QJsonObject{{"itemId", "thanh-phong-kiem"}, {"equipped", false}}));
    // The state is read again from the service, which shows that the change was stored and not
    // just echoed. The sword starts out equipped in the samples.
    EXPECT_FALSE(await(repository->me()).inventory[0].equipped);
    EXPECT_TRUE(await(repository->use(QStringLiteral("thanh-phong-kiem"), true)));
    EXPECT_TRUE(await(repository->me()).inventory[0].equipped);

    // The pet has to be owned first. Otherwise the refusal could be about ownership and not about
    // its kind.
    await(repository->buy(QStringLiteral("bach-ho")));
    EXPECT_EQ(apiErrorOf(repository->use(QStringLiteral("bach-ho"), true)).code(), "NOT_EQUIPPABLE");
    EXPECT_EQ(apiErrorOf(repository->use(QStringLiteral("tru-tien-kiem"), true)).code(), "NOT_OWNED");

    // Only a JSON boolean counts: no "equipped" in the answer reads as taken off.
    for (const QJsonObject& answer : {QJsonObject{{"ok", true}}, QJsonObject{{"equipped", "true"}}}) {
        service->script("POST", "/api/v1/shop/use", DevReply::json(answer), 1);
        EXPECT_FALSE(await(repository->use(QStringLiteral("thanh-phong-kiem"), true)));
    }
}

TEST_F(ShopRepositoryTest, TheLeaderboardMarksTheUsersOwnRow) {
    const Leaderboard board = await(repository->leaderboard());
    EXPECT_EQ(lastTo("/shop/leaderboard").header("authorization"), "Bearer sample-access-token");
    ASSERT_EQ(board.items.size(), 6);
    EXPECT_EQ(board.items[0].name, QStringLiteral("Hàn Lập"));
    EXPECT_EQ(board.items[0].realm, QStringLiteral("Hóa Thần"));
    // The count is 3 for the whole row. The pet is a separate field that may be missing, hence the
    // ASSERT before it is read.
    EXPECT_EQ(board.items[0].itemCount, 3);
    ASSERT_TRUE(board.items[0].pet);
    EXPECT_EQ(board.items[0].pet->title, QStringLiteral("Kim Ngọc Kỳ Lân"));
    ASSERT_TRUE(board.me);
    EXPECT_TRUE(board.me->isMe);
    EXPECT_EQ(board.me->rank, 5);
    EXPECT_EQ(board.me->name, QStringLiteral("Lâm Phong"));
    // Ranks start at 1 and indexes at 0, so the user's rank 5 is row 4 of the list.
    EXPECT_TRUE(board.items[4].isMe);
    EXPECT_FALSE(board.items[0].isMe);

    signOut();
    // The leaderboard still answers without a session. It just has no row for the user.
    const Leaderboard anonymous = await(repository->leaderboard());
    EXPECT_FALSE(lastTo("/shop/leaderboard").hasHeader("authorization"));
    EXPECT_FALSE(anonymous.me);
}

TEST_F(ShopRepositoryTest, SignedOutCallsFailBeforeSending) {
    // Catalogue and leaderboard are not in this test because they work without a token. The three
    // calls here need the user.
    signOut();
    EXPECT_EQ(apiErrorOf(repository->me()).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(repository->buy(QStringLiteral("bach-ho"))).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(repository->use(QStringLiteral("bach-ho"), true)).code(), "UNAUTHORIZED");
    // The refusals came before any request was made, so a signed-out purchase cannot reach the
    // service.
    EXPECT_TRUE(service->requestLog().isEmpty());
}

}  // namespace
