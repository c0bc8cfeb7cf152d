// The shop state, the nested catalogue and the leaderboard read from the service's
// answers.
#include "data/models/shop.h"
#include "json_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace kx;
using kxtest::js;
using kxtest::jsonObject;

// Feeds JSON texts to the readers of the shop data and checks what each field becomes, without a
// service or a repository. The helpers js and jsonObject parse the text, fromJson turns the result
// into plain structs, and these are compared by field or as a whole. Reading is lenient: a missing
// or wrongly typed value becomes a default or an empty optional, and list elements that are not
// objects are left out. Some numbers may also arrive as text, others may not, and the tests pin
// down which. The tests share no state and can run in any order.
TEST(ShopMe, RealmAndInventory) {
    const ShopMe bare = ShopMe::fromJson(jsonObject(R"({"tuvi": "1500", "linhthach": 30})"));
    EXPECT_EQ(bare.tuvi, 1500);
    EXPECT_EQ(bare.linhthach, 30);
    EXPECT_EQ(bare.realm.name, QString());
    EXPECT_FALSE(bare.realm.nextName.has_value());
    EXPECT_FALSE(bare.realm.nextAt.has_value());
    EXPECT_EQ(bare.realm.percent, 0.0);
    EXPECT_TRUE(bare.inventory.isEmpty());

    const ShopMe me = ShopMe::fromJson(jsonObject(
        R"({"realm": {"name": "Trúc Cơ", "nextName": "Kết Đan", "nextAt": 500.9, "percent": "37.5", "level": 2},
            "inventory": [{"id": "", "title": "Linh kiếm", "equipped": true}, 4,
                          {"id": "p2", "title": "Hồ lô", "image": "https://x/p2.png", "equipped": "true"}]})"));
    EXPECT_EQ(me.realm.name, QStringLiteral("Trúc Cơ"));
    EXPECT_EQ(me.realm.nextName, QStringLiteral("Kết Đan"));
    // The fraction is cut off, not rounded: 500.9 gives 500.
    EXPECT_EQ(me.realm.nextAt, 500);
    EXPECT_EQ(me.realm.percent, 37.5);
    // Of the three elements the bare 4 is dropped, while the item with an empty id stays.
    ASSERT_EQ(me.inventory.size(), 2);
    EXPECT_EQ(me.inventory[0].id, QString());
    EXPECT_TRUE(me.inventory[0].equipped);
    // The text "true" is not a JSON boolean, so it reads as not equipped.
    EXPECT_FALSE(me.inventory[1].equipped);

    // Unlike tuvi and percent, nextAt takes a JSON number and no text.
    EXPECT_FALSE(Realm::fromJson(jsonObject(R"({"nextAt": "500"})")).nextAt.has_value());
    // A realm sent as a bare text is not taken as its name. It gives the default realm.
    EXPECT_EQ(Realm::fromJson(js("\"Trúc Cơ\"")), Realm{});
    // A single object in place of the list is not treated as a list of one.
    EXPECT_TRUE(InventoryItem::listFrom(js("{\"id\": \"x\"}")).isEmpty());
}

TEST(Realm, PercentIsAlwaysAFiniteNumber) {
    // The account reader lets texts such as "NaN" through; a realm takes 0 for them, so a
    // bar never gets a width that is no number and a realm always equals itself.
    for (const char* percent : {R"("NaN")", R"("-nan")", R"("Infinity")", R"(" -Infinity ")", R"("1e999")"}) {
        // The percent strings carry their own quotes, so they land in the JSON as texts. That
        // matters because JSON has no number for NaN or infinity.
        const QJsonObject json = jsonObject(QByteArray(R"({"name": "Trúc Cơ", "percent": )") + percent + "}");
        const Realm realm = Realm::fromJson(json);
        // "1e999" is well formed but too large for a double, so it counts as not finite and gives
        // 0 like the others.
        EXPECT_EQ(realm.percent, 0.0) << percent;
        // NaN is unequal to itself, so this comparison would fail if one got through.
        EXPECT_EQ(realm, Realm::fromJson(json)) << percent;
        EXPECT_EQ(ShopMe::fromJson(QJsonObject{{"realm", json}}).realm.percent, 0.0) << percent;
    }
    // Finite values are not limited to 0 to 100: -12.5 and 1e300 come through as they are, and
    // code that draws a bar has to allow for that.
    EXPECT_EQ(Realm::fromJson(jsonObject(R"({"percent": "-12.5"})")).percent, -12.5);
    EXPECT_EQ(Realm::fromJson(jsonObject(R"({"percent": 1e300})")).percent, 1e300);
}

TEST(ShopCatalog, BalanceOnlyFromAnObject) {
    EXPECT_FALSE(ShopCatalog::fromJson({}).balance.has_value());
    EXPECT_FALSE(ShopCatalog::fromJson(jsonObject(R"({"balance": null})")).balance.has_value());
    // An empty object is a balance of zeros, while null or a missing field means no balance is
    // known.
    EXPECT_EQ(ShopCatalog::fromJson(jsonObject(R"({"balance": {}})")).balance, (ShopBalance{0, 0}));
    EXPECT_EQ(ShopCatalog::fromJson(jsonObject(R"({"balance": {"tuvi": 9, "linhthach": "3"}})")).balance,
              (ShopBalance{9, 3}));
}

TEST(ShopCatalog, CategoriesNest) {
    const ShopCatalog catalog = ShopCatalog::fromJson(jsonObject(R"({"categories": [
        {"id": "c1", "title": "Pháp bảo", "items": [{"id": "i1", "title": "Kiếm"}],
         "children": [{"id": "c1a", "title": "Kiếm", "children": [{"id": "c1a1", "title": "Kiếm cổ",
                        "items": [{"id": "i2"}, "x"]}]}, "not a category"]},
        {"id": "c2", "children": {"id": "not a list"}}]})"));
    // The second category has an object where its children list should be. It is kept and simply
    // has no children.
    ASSERT_EQ(catalog.categories.size(), 2);
    const ShopCategory& top = catalog.categories[0];
    // The text "not a category" beside c1a is dropped.
    ASSERT_EQ(top.children.size(), 1);
    ASSERT_EQ(top.children[0].children.size(), 1);
    const ShopCategory& grandchild = top.children[0].children[0];
    EXPECT_EQ(grandchild.id, QStringLiteral("c1a1"));
    ASSERT_EQ(grandchild.items.size(), 1);
    EXPECT_EQ(grandchild.items[0].id, QStringLiteral("i2"));
    EXPECT_TRUE(grandchild.children.isEmpty());
    EXPECT_TRUE(catalog.categories[1].children.isEmpty());

    // Deep nesting within what the JSON decoder accepts reads to the bottom.
    QByteArray deep = R"({"id": "leaf"})";
    for (int level = 0; level < 200; ++level)
        deep = R"({"id": "c", "children": [)" + deep + "]}";
    // Each round wraps the text in one object and one list, so 200 rounds around the leaf give 401
    // nested JSON values.
    const ShopCategory root = ShopCategory::fromJson(jsonObject(deep));
    // Walks down the first child of each category. The pointer leads into root, which has to stay
    // alive and unchanged meanwhile.
    const ShopCategory* node = &root;
    int depth = 0;
    while (!node->children.isEmpty()) {
        node = &node->children[0];
        ++depth;
    }
    // One step for each of the 200 rounds, so no level was lost or cut off.
    EXPECT_EQ(depth, 200);
    EXPECT_EQ(node->id, QStringLiteral("leaf"));
}

TEST(ShopItem, OptionalFlagsAndEquippable) {
    const ShopItem item = ShopItem::fromJson(jsonObject(
        R"({"id": "i1", "title": "Tụ Linh Đan", "kind": "dan-duoc", "price": "120", "requiredTuvi": 300,
            "requiredRealm": "Trúc Cơ", "stackable": true, "owned": "true", "canBuy": false,
            "reason": "Chưa đủ tu vi", "effectTuvi": 50, "equipped": true})"));
    // The text "true" leaves owned empty, meaning unknown, rather than false.
    EXPECT_FALSE(item.owned.has_value());
    // An empty optional does not equal false, so this also proves that a value was read.
    EXPECT_EQ(item.canBuy, false);
    EXPECT_EQ(item.reason, QStringLiteral("Chưa đủ tu vi"));
    EXPECT_EQ(item.price, 120);
    EXPECT_TRUE(item.stackable);
    EXPECT_FALSE(item.isEquippable());

    // The kind must match "phap-bao" exactly: other letter cases and a trailing space are not
    // accepted.
    const struct {
        const char* kind;
        bool equippable;
    } kinds[] = {{"phap-bao", true}, {"Phap-Bao", false}, {"PHAP-BAO", false}, {"phap-bao ", false}, {"", false}};
    for (const auto& c : kinds) {
        ShopItem other;
        other.kind = QString::fromLatin1(c.kind);
        EXPECT_EQ(other.isEquippable(), c.equippable) << c.kind;
    }
    EXPECT_EQ(ShopItem::fromJson(jsonObject(R"({"owned": true, "reason": ""})")).owned, true);
    // An empty reason counts as no reason, so a caller need not check for an empty text as well.
    EXPECT_FALSE(ShopItem::fromJson(jsonObject(R"({"reason": ""})")).reason.has_value());
    EXPECT_EQ(ShopBuyResult::fromJson(jsonObject(R"({"message": "Đã mua Kiếm.", "tuvi": 5})")).message,
              QStringLiteral("Đã mua Kiếm."));
}

TEST(LeaderboardEntry, ItemsCountEveryElementButKeepOnlyTitledPets) {
    const LeaderboardEntry entry = LeaderboardEntry::fromJson(jsonObject(
        R"({"rank": 1, "name": "Diệp Phàm", "tuvi": 99000, "realm": "Hóa Thần",
            "items": [{"id": "a", "title": "Kỳ Lân"}, {"id": "b", "title": ""}, 7],
            "pet": {"id": "p", "title": "  ", "image": "https://x/p.png"}})"));
    // The count covers the untitled pet and the bare 7 too, so it can be higher than the number of
    // items kept.
    EXPECT_EQ(entry.itemCount, 3);
    ASSERT_EQ(entry.items.size(), 1);
    EXPECT_EQ(entry.items[0], (LeaderboardPet{"a", "Kỳ Lân", ""}));
    ASSERT_TRUE(entry.pet.has_value());
    // Just an empty title drops a pet. A title of two spaces is kept untrimmed.
    EXPECT_EQ(entry.pet->title, QStringLiteral("  "));
    EXPECT_FALSE(entry.isMe);

    // The field items may also be a plain count, as a number or as text, with a fraction cut off.
    // There is then no list to read.
    for (const char* count : {"4", "\"4\"", "4.6"}) {
        const LeaderboardEntry counted = LeaderboardEntry::fromJson(jsonObject(QByteArray("{\"items\": ") + count + "}"));
        EXPECT_EQ(counted.itemCount, 4) << count;
        EXPECT_TRUE(counted.items.isEmpty()) << count;
    }
    EXPECT_FALSE(LeaderboardPet::fromJson(js("\"Kỳ Lân\"")).has_value());
    // A pet without a title is no pet, even when it has an id.
    EXPECT_FALSE(LeaderboardPet::fromJson(js(R"({"id": "x"})")).has_value());
}

TEST(Leaderboard, MeIsAlwaysMarked) {
    const Leaderboard board = Leaderboard::fromJson(jsonObject(
        R"({"items": [{"rank": 1, "name": "A", "isMe": false}, {"rank": 2, "name": "B", "isMe": true}, "c"],
            "me": {"rank": 2, "name": "B", "isMe": false}})"));
    ASSERT_EQ(board.items.size(), 2);
    EXPECT_FALSE(board.items[0].isMe);
    EXPECT_TRUE(board.items[1].isMe);
    ASSERT_TRUE(board.me.has_value());
    // The answer says false here, but a row under "me" is the user's by its place, so the reader
    // sets the flag. Rows in the list keep the flag they came with.
    EXPECT_TRUE(board.me->isMe);
    EXPECT_EQ(board.me->rank, 2);

    EXPECT_FALSE(Leaderboard::fromJson(jsonObject(R"({"me": null})")).me.has_value());
    EXPECT_FALSE(Leaderboard::fromJson(jsonObject(R"({"me": [1]})")).me.has_value());
    // Even an empty object gives a marked row, while null or a list gives none.
    EXPECT_TRUE(Leaderboard::fromJson(jsonObject(R"({"me": {}})")).me->isMe);
}

}  // namespace
