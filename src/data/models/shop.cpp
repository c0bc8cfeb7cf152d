/*
 * Reads the shop's answers into plain records: the user's state, the nested catalogue, a purchase
 * message and the leaderboard. Larger records hand their nested values to the readers of the
 * smaller ones. Balances and pets can be absent as a whole, so their readers return none instead
 * of a record of defaults, which lets a caller tell a missing balance from a balance of zero.
 */
#include "data/models/shop.h"

#include "data/models/account_json.h"
#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

#include <QJsonArray>

#include <cmath>

namespace kx {

using namespace account_json;
using json::at;
using json::listOf;

Realm Realm::fromJson(const QJsonValue& value) {
    const QJsonObject json = value.toObject();
    Realm realm;
    realm.name = jStr(at(json, "name"));
    realm.nextName = jStrOrNull(at(json, "nextName"));
    realm.nextAt = jNumInt(at(json, "nextAt"));
    // The account reader passes "NaN" and "Infinity" on; a share of the way is a finite number.
    const double percent = jDouble(at(json, "percent"));
    // A NaN would also break the defaulted equality, as it is unequal even to itself.
    realm.percent = std::isfinite(percent) ? percent : 0.0;
    return realm;
}

InventoryItem InventoryItem::fromJson(const QJsonObject& json) {
    InventoryItem item;
    item.id = jStr(at(json, "id"));
    item.title = jStr(at(json, "title"));
    item.image = jStr(at(json, "image"));
    item.equipped = jFlag(at(json, "equipped"));
    return item;
}

QList<InventoryItem> InventoryItem::listFrom(const QJsonValue& value) {
    return listOf<InventoryItem>(value);
}

ShopMe ShopMe::fromJson(const QJsonObject& json) {
    ShopMe me;
    me.tuvi = jInt(at(json, "tuvi"));
    me.linhthach = jInt(at(json, "linhthach"));
    me.realm = Realm::fromJson(at(json, "realm"));
    me.inventory = InventoryItem::listFrom(at(json, "inventory"));
    return me;
}

std::optional<ShopBalance> ShopBalance::tryFromJson(const QJsonValue& value) {
    // An empty object still counts as a balance; only a value of another type gives none.
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    return ShopBalance{jInt(at(json, "tuvi")), jInt(at(json, "linhthach"))};
}

bool ShopItem::isEquippable() const {
    // Exact, case-sensitive match on the kind sent by the service.
    return kind == QLatin1String("phap-bao");
}

ShopItem ShopItem::fromJson(const QJsonObject& json) {
    ShopItem item;
    item.id = jStr(at(json, "id"));
    item.title = jStr(at(json, "title"));
    item.image = jStr(at(json, "image"));
    item.description = jStr(at(json, "description"));
    item.kind = jStr(at(json, "kind"));
    item.price = jInt(at(json, "price"));
    item.requiredTuvi = jInt(at(json, "requiredTuvi"));
    item.requiredRealm = jStr(at(json, "requiredRealm"));
    item.stackable = jFlag(at(json, "stackable"));
    // These three stay optional so that an answer that says nothing about the user is not taken
    // for a "no".
    item.owned = jFlagOrNull(at(json, "owned"));
    item.canBuy = jFlagOrNull(at(json, "canBuy"));
    item.reason = jStrOrNull(at(json, "reason"));
    return item;
}

ShopCategory ShopCategory::fromJson(const QJsonObject& json) {
    ShopCategory category;
    category.id = jStr(at(json, "id"));
    category.title = jStr(at(json, "title"));
    category.items = listOf<ShopItem>(at(json, "items"));
    // The JSON decoder limits nesting, so this recursion is bounded too.
    category.children = listOf<ShopCategory>(at(json, "children"));
    return category;
}

ShopCatalog ShopCatalog::fromJson(const QJsonObject& json) {
    return ShopCatalog{listOf<ShopCategory>(at(json, "categories")), ShopBalance::tryFromJson(at(json, "balance"))};
}

ShopBuyResult ShopBuyResult::fromJson(const QJsonObject& json) {
    return ShopBuyResult{jStr(at(json, "message"))};
}

std::optional<LeaderboardPet> LeaderboardPet::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    LeaderboardPet pet{jStr(at(json, "id")), jStr(at(json, "title")), jStr(at(json, "image"))};
    // The title decides whether there is something to show; an empty id or image is accepted.
    if (pet.title.isEmpty())
        return std::nullopt;
    return pet;
}

LeaderboardEntry LeaderboardEntry::fromJson(const QJsonObject& json) {
    LeaderboardEntry entry;
    entry.rank = jInt(at(json, "rank"));
    entry.name = jStr(at(json, "name"));
    entry.avatar = jStr(at(json, "avatar"));
    entry.tuvi = jInt(at(json, "tuvi"));
    entry.realm = jStr(at(json, "realm"));
    const QJsonValue items = at(json, "items");
    // The "items" field comes in two forms: a list of the items, or just their number.
    if (items.isArray()) {
        const QJsonArray list = items.toArray();
        // Counts every element, including those dropped below. A list of three with one lacking a
        // title gives a count of 3 but two entries in items, so the two must not be assumed equal.
        entry.itemCount = list.size();
        for (const QJsonValue& element : list) {
            if (auto pet = LeaderboardPet::fromJson(element))
                entry.items.append(std::move(*pet));
        }
    } else {
        entry.itemCount = jInt(items);
    }
    // Read apart from the list above, so a row can have a pet without items and the other way
    // round.
    entry.pet = LeaderboardPet::fromJson(at(json, "pet"));
    entry.isMe = jFlag(at(json, "isMe"));
    return entry;
}

Leaderboard Leaderboard::fromJson(const QJsonObject& json) {
    Leaderboard board;
    board.items = listOf<LeaderboardEntry>(at(json, "items"));
    if (auto me = jMapOrNull(at(json, "me"))) {
        // Set before the row is read, replacing whatever the answer says, so this row is marked as
        // the user's own even when the flag is missing or false. Only the local copy of the object
        // changes.
        me->insert(QStringLiteral("isMe"), true);
        board.me = LeaderboardEntry::fromJson(*me);
    }
    return board;
}

}  // namespace kx
