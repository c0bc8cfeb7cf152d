// The item shop: the user's state, the catalogue (richer with a token), buying, equipping
// and the leaderboard, plus the items' pictures as small SVG images.
#include "devservice/account_routes.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace devservice {

namespace {

// The one kind that can be equipped; the use route refuses the others.
const QString equippableKind = QStringLiteral("phap-bao");

// Every item of the catalogue, found through the nested categories.
void collectItems(const QJsonArray& categories, QHash<QString, QJsonObject>& items) {
    // Goes depth first and replaces on a repeated id, so the copy met last stays: a child
    // category's item wins over its parent's. Missing "children" read as an empty array, which
    // ends the recursion.
    for (const QJsonValue& value : categories) {
        const QJsonObject category = value.toObject();
        for (const QJsonValue& item : category.value(QLatin1String("items")).toArray())
            items.insert(item.toObject().value(QLatin1String("id")).toString(), item.toObject());
        collectItems(category.value(QLatin1String("children")).toArray(), items);
    }
}

// A view of the shop that the handlers build for one request. The catalogue is held in m_data and
// indexed by id in m_items, while balances and inventory are read through m_store at each call, so
// a reply made after a purchase shows the new state. It must not outlive the store it refers to.
class Shop {
public:
    explicit Shop(AccountStore& store) : m_store(store), m_data(store.shopData()) {
        collectItems(m_data.value(QLatin1String("categories")).toArray(), m_items);
    }

    // An unknown id gives an empty object, which the buy and picture routes treat as not found.
    QJsonObject item(const QString& id) const { return m_items.value(id); }
    // Absolute address of the picture that the last route of addShopRoutes draws; that route cuts
    // the ".svg" off again to get the id.
    QString imageOf(const QString& id) const { return m_store.origin() + QStringLiteral("/media/shop/") + id + QStringLiteral(".svg"); }

    // The public face of an item: no colour or sale note, an image address instead
    // (an item whose sample gives its own "image" keeps it, even empty).
    QJsonObject itemJson(const QJsonObject& item) const {
        // Works on a copy, so the caller's raw item keeps "unavailable", which refusal needs.
        QJsonObject json = item;
        json.remove(QStringLiteral("color"));
        json.remove(QStringLiteral("unavailable"));
        if (!item.contains(QLatin1String("image")))
            json.insert(QStringLiteral("image"), imageOf(item.value(QLatin1String("id")).toString()));
        return json;
    }

    // Index of the last realm whose "min" is reached, so the list has to be sorted by rising
    // "min". With minimums 0, 100 and 400, a value of 250 gives 1. A value below the first minimum
    // gives 0, as an empty list does.
    int realmIndex(qint64 tuvi) const {
        const QJsonArray realms = m_data.value(QLatin1String("realms")).toArray();
        int index = 0;
        for (int i = 0; i < realms.size(); ++i) {
            if (tuvi >= realms[i].toObject().value(QLatin1String("min")).toInteger())
                index = i;
        }
        return index;
    }
    // Position by exact name, or -1. In refusal -1 is never above the user's index, so a required
    // realm that the list lacks blocks nobody.
    int realmIndexOf(const QString& name) const {
        const QJsonArray realms = m_data.value(QLatin1String("realms")).toArray();
        for (int i = 0; i < realms.size(); ++i) {
            if (realms[i].toObject().value(QLatin1String("name")).toString() == name)
                return i;
        }
        return -1;
    }
    QString realmName(qint64 tuvi) const {
        return m_data.value(QLatin1String("realms")).toArray().at(realmIndex(tuvi)).toObject().value(QLatin1String("name")).toString();
    }

    // The user's realm and the way to the next one. The level counts from 1, so the realm at index
    // 0 is level 1.
    QJsonObject realmJson(qint64 tuvi) const {
        const QJsonArray realms = m_data.value(QLatin1String("realms")).toArray();
        const int index = realmIndex(tuvi);
        const QJsonObject current = realms.at(index).toObject();
        const qint64 min = current.value(QLatin1String("min")).toInteger();
        // These values describe the highest realm: nothing follows, nothing remains, 100 percent.
        // They are replaced below when there is a next realm.
        QJsonObject json{{QStringLiteral("name"), current.value(QLatin1String("name"))},
                         {QStringLiteral("level"), index + 1},
                         {QStringLiteral("min"), min},
                         {QStringLiteral("nextName"), QJsonValue::Null},
                         {QStringLiteral("nextAt"), QJsonValue::Null},
                         {QStringLiteral("remaining"), 0},
                         {QStringLiteral("percent"), 100.0}};
        if (index + 1 < realms.size()) {
            const QJsonObject next = realms.at(index + 1).toObject();
            const qint64 nextAt = next.value(QLatin1String("min")).toInteger();
            json.insert(QStringLiteral("nextName"), next.value(QLatin1String("name")));
            json.insert(QStringLiteral("nextAt"), nextAt);
            json.insert(QStringLiteral("remaining"), nextAt - tuvi);
            // Progress within the realm, rounded to one decimal. With min 100, nextAt 400 and 200
            // tu vi, 100 * 1000 / 300 is 333.3, which rounds to 333 and gives 33.3. The next
            // minimum has to be larger than this one.
            json.insert(QStringLiteral("percent"), std::round((tuvi - min) * 1000.0 / (nextAt - min)) / 10.0);
        }
        return json;
    }

    // Points into the store's own inventory, so the use route can change the record through it;
    // null when the user has no such item. Adding to the inventory may move the records, so the
    // pointer must not be kept across a purchase.
    InventoryRecord* owned(const QString& id) {
        for (InventoryRecord& record : m_store.inventory()) {
            if (record.id == id)
                return &record;
        }
        return nullptr;
    }

    // Joins each record with its catalogue item by id: title and kind come from the catalogue,
    // count and equipped state from the record.
    QJsonArray inventoryJson() const {
        QJsonArray list;
        for (const InventoryRecord& record : m_store.inventory()) {
            const QJsonObject item = m_items.value(record.id);
            list.append(QJsonObject{{QStringLiteral("id"), record.id},
                                    {QStringLiteral("title"), item.value(QLatin1String("title"))},
                                    {QStringLiteral("image"), imageOf(record.id)},
                                    {QStringLiteral("kind"), item.value(QLatin1String("kind"))},
                                    {QStringLiteral("count"), record.count},
                                    {QStringLiteral("equipped"), record.equipped}});
        }
        return list;
    }

    // Why the user can't buy the item: the error code and status a purchase gets, the
    // message, and the short reason the catalogue shows. None when they can.
    struct Refusal {
        int status;
        QString code;
        QString message;
        QString reason;
    };
    // The first check that fails wins, so their order decides what the user is told. An item that
    // costs 500 and is also off sale answers NOT_ENOUGH_LINHTHACH to a user who has 300. The buy
    // route and the catalogue both ask here, so "canBuy" agrees with what a purchase would do at
    // the same balances.
    std::optional<Refusal> refusal(const QJsonObject& item) {
        const qint64 tuvi = m_store.balance("tuvi");
        // Owning an item rules out buying it only when it is not stackable.
        const InventoryRecord* have = owned(item.value(QLatin1String("id")).toString());
        if (have && !item.value(QLatin1String("stackable")).toBool())
            return Refusal{409, QStringLiteral("ALREADY_OWNED"), QStringLiteral("Bạn đã sở hữu vật phẩm này."),
                           QStringLiteral("Đã sở hữu")};
        // Compares positions in the realm list: an item that needs the realm at index 2 is refused
        // at index 1 and allowed from 2 on.
        const QString realm = item.value(QLatin1String("requiredRealm")).toString();
        if (!realm.isEmpty() && realmIndexOf(realm) > realmIndex(tuvi))
            return Refusal{400, QStringLiteral("NOT_ENOUGH_TUVI"), QStringLiteral("Cần cảnh giới %1.").arg(realm),
                           QStringLiteral("Cần cảnh giới ") + realm};
        // Missing numbers read as 0, so an item without "requiredTuvi" or "price" passes that
        // check at any balance from 0 up.
        const qint64 required = item.value(QLatin1String("requiredTuvi")).toInteger();
        if (tuvi < required)
            return Refusal{400, QStringLiteral("NOT_ENOUGH_TUVI"), QStringLiteral("Cần %1 tu vi.").arg(required),
                           QStringLiteral("Cần %1 tu vi").arg(required)};
        if (m_store.balance("linhthach") < item.value(QLatin1String("price")).toInteger())
            return Refusal{400, QStringLiteral("NOT_ENOUGH_LINHTHACH"), QStringLiteral("Không đủ linh thạch."),
                           QStringLiteral("Không đủ linh thạch")};
        // Not on sale to anyone, whatever the balances.
        const QString unavailable = item.value(QLatin1String("unavailable")).toString();
        // The note from the data is itself the answer: a purchase gets it with a full stop, the
        // catalogue without.
        if (!unavailable.isEmpty())
            return Refusal{403, QStringLiteral("NOT_AVAILABLE"), unavailable + u'.', unavailable};
        return std::nullopt;
    }

    // The catalogue; with the user's verdicts when signed in.
    QJsonArray categoriesJson(const QJsonArray& categories, bool signedIn) {
        // Rebuilds the tree level by level. Each category is copied and only its "items" and
        // "children" are replaced, so its other fields go out unchanged. Signed out, the items
        // lack the four verdict fields altogether.
        QJsonArray list;
        for (const QJsonValue& value : categories) {
            QJsonObject category = value.toObject();
            QJsonArray items;
            for (const QJsonValue& itemValue : category.value(QLatin1String("items")).toArray()) {
                QJsonObject item = itemJson(itemValue.toObject());
                if (signedIn) {
                    const InventoryRecord* have = owned(item.value(QLatin1String("id")).toString());
                    // Asks with the raw item: the converted one has lost "unavailable" and would
                    // look buyable.
                    const auto refused = refusal(itemValue.toObject());
                    item.insert(QStringLiteral("owned"), have != nullptr);
                    item.insert(QStringLiteral("equipped"), have && have->equipped);
                    item.insert(QStringLiteral("canBuy"), !refused);
                    item.insert(QStringLiteral("reason"), refused ? QJsonValue(refused->reason) : QJsonValue::Null);
                }
                items.append(item);
            }
            // Both keys are written even where the data lacks them, so a client finds an array at
            // every level.
            category.insert(QStringLiteral("items"), items);
            category.insert(QStringLiteral("children"),
                            categoriesJson(category.value(QLatin1String("children")).toArray(), signedIn));
            list.append(category);
        }
        return list;
    }

    // An id the catalogue does not know still gets an entry with its picture address, but without
    // a title.
    QJsonObject petJson(const QString& id) const {
        const QJsonObject item = m_items.value(id);
        return {{QStringLiteral("id"), id},
                {QStringLiteral("title"), item.value(QLatin1String("title"))},
                {QStringLiteral("image"), imageOf(id)}};
    }

    // Builds the sample rows and the user's own alike, so both carry the same fields. The id is
    // added by the callers, the rank and "isMe" by the leaderboard route. An empty pet goes out as
    // null.
    QJsonObject rowJson(const QString& name, const QString& avatar, qint64 tuvi, const QStringList& items,
                        const QString& pet) const {
        QJsonArray pets;
        for (const QString& id : items)
            pets.append(petJson(id));
        return {{QStringLiteral("name"), name},
                {QStringLiteral("avatar"), avatar},
                {QStringLiteral("tuvi"), tuvi},
                {QStringLiteral("realm"), realmName(tuvi)},
                {QStringLiteral("items"), pets},
                {QStringLiteral("pet"), pet.isEmpty() ? QJsonValue::Null : QJsonValue(petJson(pet))}};
    }

    // The store user's leaderboard row, made from the current balance. It lists the whole
    // inventory, equipped or not, and the first record of kind "linh-thu" is the pet.
    QJsonObject myRow() {
        QStringList items;
        QString pet;
        for (const InventoryRecord& record : m_store.inventory()) {
            items.append(record.id);
            if (pet.isEmpty() && m_items.value(record.id).value(QLatin1String("kind")).toString() == QLatin1String("linh-thu"))
                pet = record.id;
        }
        QJsonObject row = rowJson(m_store.user().value(QLatin1String("name")).toString(),
                                  m_store.user().value(QLatin1String("avatar")).toString(), m_store.balance("tuvi"),
                                  items, pet);
        row.insert(QStringLiteral("id"), m_store.user().value(QLatin1String("id")));
        return row;
    }

    QJsonObject data() const { return m_data; }

private:
    AccountStore& m_store;
    QJsonObject m_data;
    QHash<QString, QJsonObject> m_items;
};

DevReply itemNotFound() {
    return DevReply::error(404, QStringLiteral("ITEM_NOT_FOUND"), QStringLiteral("Không tìm thấy vật phẩm."));
}

}  // namespace

// Each handler holds the shared store, which keeps it alive as long as the routes and gives them
// all the same balances and inventory: a purchase shows in the next catalogue and leaderboard.
void addShopRoutes(DevService& service, const std::shared_ptr<AccountStore>& store) {
    service.route("GET", QStringLiteral("/api/v1/shop/me"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        Shop shop(*store);
        return DevReply::json(QJsonObject{{QStringLiteral("tuvi"), store->balance("tuvi")},
                                          {QStringLiteral("linhthach"), store->balance("linhthach")},
                                          {QStringLiteral("realm"), shop.realmJson(store->balance("tuvi"))},
                                          {QStringLiteral("inventory"), shop.inventoryJson()}});
    });

    service.route("GET", QStringLiteral("/api/v1/shop/items"), [store](const DevRequest& request) {
        Shop shop(*store);
        // The token is optional here; without one the catalogue goes out with neither verdicts nor
        // balance.
        const bool signedIn = hasBearer(request);
        QJsonObject answer{
            {QStringLiteral("categories"), shop.categoriesJson(shop.data().value(QLatin1String("categories")).toArray(), signedIn)}};
        if (signedIn) {
            answer.insert(QStringLiteral("balance"), QJsonObject{{QStringLiteral("tuvi"), store->balance("tuvi")},
                                                                 {QStringLiteral("linhthach"), store->balance("linhthach")}});
        }
        return DevReply::json(answer);
    });

    service.route("POST", QStringLiteral("/api/v1/shop/buy"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        Shop shop(*store);
        const QString id = request.jsonBody().value(QLatin1String("itemId")).toString();
        const QJsonObject item = shop.item(id);
        // Has to come before refusal, which would find nothing against an empty item: no owner, no
        // requirement and a price of 0.
        if (item.isEmpty())
            return itemNotFound();
        // Nothing has been changed up to here, so a refused purchase leaves balances and inventory
        // as they were.
        if (const auto refused = shop.refusal(item))
            return DevReply::error(refused->status, refused->code, refused->message);

        const qint64 gained = item.value(QLatin1String("effectTuvi")).toInteger();
        // refusal has already compared the price with the balance, so this does not take it below
        // zero.
        store->addBalance("linhthach", -item.value(QLatin1String("price")).toInteger());
        store->addBalance("tuvi", gained);
        // A stackable item (a pill) is used up as it is bought: it gives its tu vi and
        // never reaches the bag.
        if (!item.value(QLatin1String("stackable")).toBool())
            store->inventory().append({id, false, 1});
        QString message = QStringLiteral("Đã mua %1.").arg(item.value(QLatin1String("title")).toString());
        if (gained > 0)
            message += QStringLiteral(" Tu vi +%1.").arg(gained);
        // Balances and realm are read after both changes, since the gain can lift the user a
        // realm: 95 tu vi plus 10, with the next realm at 100, answers 105 and that next realm.
        return DevReply::json(QJsonObject{{QStringLiteral("message"), message},
                                          {QStringLiteral("itemId"), id},
                                          {QStringLiteral("tuviGained"), gained},
                                          {QStringLiteral("tuvi"), store->balance("tuvi")},
                                          {QStringLiteral("linhthach"), store->balance("linhthach")},
                                          {QStringLiteral("realm"), shop.realmJson(store->balance("tuvi"))},
                                          {QStringLiteral("inventory"), shop.inventoryJson()}});
    });

    service.route("POST", QStringLiteral("/api/v1/shop/use"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        Shop shop(*store);
        const QJsonObject body = request.jsonBody();
        const QString id = body.value(QLatin1String("itemId")).toString();
        const QJsonValue wanted = body.value(QLatin1String("equipped"));
        // Ownership is checked first, then the kind, then the body, so a request with several
        // faults gets the error of the first.
        InventoryRecord* have = shop.owned(id);
        if (!have)
            return DevReply::error(404, QStringLiteral("NOT_OWNED"), QStringLiteral("Bạn chưa sở hữu vật phẩm này."));
        if (shop.item(id).value(QLatin1String("kind")).toString() != equippableKind)
            return DevReply::error(400, QStringLiteral("NOT_EQUIPPABLE"), QStringLiteral("Vật phẩm này không thể trang bị."));
        // Only a JSON true or false counts. A missing field or the text "true" is refused here,
        // where toBool would read it as false and take the item off.
        if (!wanted.isBool())
            return DevReply::error(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Yêu cầu không hợp lệ."));
        // One treasure at a time: equipping one takes the others off.
        if (wanted.toBool()) {
            // This clears the chosen item too, so its own state has to be set after the loop.
            for (InventoryRecord& other : store->inventory()) {
                if (shop.item(other.id).value(QLatin1String("kind")).toString() == equippableKind)
                    other.equipped = false;
            }
        }
        // When taking an item off, this is the only record that changes.
        have->equipped = wanted.toBool();
        return DevReply::json(QJsonObject{{QStringLiteral("equipped"), have->equipped},
                                          {QStringLiteral("inventory"), shop.inventoryJson()}});
    });

    // Merges the sample rows with the store user's own, sorts them by tu vi and numbers what is
    // sent. Signed out, the user's row is left out and "me" stays null.
    service.route("GET", QStringLiteral("/api/v1/shop/leaderboard"), [store](const DevRequest& request) {
        Shop shop(*store);
        const bool signedIn = hasBearer(request);
        QList<QJsonObject> rows;
        for (const QJsonValue& value : shop.data().value(QLatin1String("leaderboard")).toArray()) {
            const QJsonObject sample = value.toObject();
            QStringList items;
            for (const QJsonValue& id : sample.value(QLatin1String("items")).toArray())
                items.append(id.toString());
            QJsonObject row = shop.rowJson(sample.value(QLatin1String("name")).toString(),
                                           sample.value(QLatin1String("avatar")).toString(),
                                           sample.value(QLatin1String("tuvi")).toInteger(), items,
                                           sample.value(QLatin1String("pet")).toString());
            row.insert(QStringLiteral("id"), sample.value(QLatin1String("id")));
            // Some servers send only how many items a user wears, others site-relative pictures.
            if (sample.value(QLatin1String("itemsAsCount")).toBool())
                row.insert(QStringLiteral("items"), items.size());
            // Replaces the absolute addresses from rowJson by ones without the origin, built again
            // from the item's id.
            if (sample.value(QLatin1String("relativeImages")).toBool()) {
                QJsonArray relative;
                for (const QJsonValue& item : row.value(QLatin1String("items")).toArray()) {
                    QJsonObject gear = item.toObject();
                    gear.insert(QStringLiteral("image"), QStringLiteral("/media/shop/") + gear.value(QLatin1String("id")).toString()
                                                             + QStringLiteral(".svg"));
                    relative.append(gear);
                }
                row.insert(QStringLiteral("items"), relative);
            }
            rows.append(row);
        }
        // Added last, and the sort is stable, so on a tie the user ranks behind the sample rows
        // with the same tu vi.
        rows.append(shop.myRow());
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QLatin1String("tuvi")).toInteger() > b.value(QLatin1String("tuvi")).toInteger();
        });
        const QJsonValue myId = store->user().value(QLatin1String("id"));
        QJsonArray items;
        QJsonValue me = QJsonValue::Null;
        for (QJsonObject& row : rows) {
            const bool mine = row.value(QLatin1String("id")) == myId;
            // The rank follows from the rows already sent, not from the position in rows, so a
            // skipped user leaves no gap: if the user's row stood third, the fourth row gets rank
            // 3.
            row.insert(QStringLiteral("rank"), items.size() + 1);
            row.insert(QStringLiteral("isMe"), signedIn && mine);
            if (mine) {
                if (!signedIn)
                    continue;  // without a token the user is nobody in particular
                // Copied after rank and "isMe" are set, so it equals the user's row in the list.
                me = row;
            }
            items.append(row);
        }
        return DevReply::json(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("me"), me}});
    });

    service.route("GET", QStringLiteral("/media/shop/<file>"), [store](const DevRequest& request) {
        QString id = request.params.value(QStringLiteral("file"));
        if (!id.endsWith(QLatin1String(".svg")))
            return itemNotFound();
        // Four characters for ".svg": "abc.svg" becomes the catalogue id "abc".
        id.chop(4);
        const QJsonObject item = Shop(*store).item(id);
        if (item.isEmpty())
            return itemNotFound();
        const QString title = item.value(QLatin1String("title")).toString();
        QString color = item.value(QLatin1String("color")).toString();
        // The colour goes into the markup unescaped, so only # with six hex digits gets through;
        // anything else, or no colour at all, becomes grey.
        if (!QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(color).hasMatch())
            color = QStringLiteral("#555555");
        // All three values go in with a single arg call, so a "%2" or "%3" inside an inserted text
        // is left alone, where chained calls would replace it. The title and its first character
        // are escaped because a "<" or "&" would break the XML.
        const QString svg = QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">"
            "<rect width=\"256\" height=\"256\" rx=\"32\" fill=\"#14161C\"/>"
            "<circle cx=\"128\" cy=\"112\" r=\"72\" fill=\"%1\"/>"
            "<text x=\"128\" y=\"136\" font-size=\"72\" text-anchor=\"middle\" fill=\"#F5E6B8\" "
            "font-family=\"sans-serif\">%2</text>"
            "<text x=\"128\" y=\"226\" font-size=\"22\" text-anchor=\"middle\" fill=\"#E8E8E8\" "
            "font-family=\"sans-serif\">%3</text></svg>")
                                .arg(color, title.left(1).toHtmlEscaped(), title.toHtmlEscaped());
        return DevReply::raw(200, "image/svg+xml", svg.toUtf8());
    });
}

}  // namespace devservice
