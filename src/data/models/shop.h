// The item shop of the cultivation currency: the user's shop state, the catalogue, a
// purchase's answer and the user leaderboard.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

// The user's cultivation realm.
struct Realm {
    QString name;
    std::optional<QString> nextName;  // none at the top realm
    std::optional<qint64> nextAt;     // points where the next realm begins; JSON numbers only
    double percent = 0;  // always finite: 0 for a value that is no finite number

    // Any JSON value; a value that is not an object gives an empty realm.
    static Realm fromJson(const QJsonValue& value);
    friend bool operator==(const Realm&, const Realm&) = default;
};

// An item the user owns.
struct InventoryItem {
    QString id;
    QString title;
    QString image;
    bool equipped = false;

    static InventoryItem fromJson(const QJsonObject& json);
    // Every object element of a list (empty ids included); anything else an empty list.
    static QList<InventoryItem> listFrom(const QJsonValue& value);
    friend bool operator==(const InventoryItem&, const InventoryItem&) = default;
};

// The signed-in user's shop state.
struct ShopMe {
    qint64 tuvi = 0;
    qint64 linhthach = 0;
    Realm realm;
    QList<InventoryItem> inventory;

    static ShopMe fromJson(const QJsonObject& json);
    friend bool operator==(const ShopMe&, const ShopMe&) = default;
};

// Points and stones as the catalogue reports them; also built after a purchase.
struct ShopBalance {
    qint64 tuvi = 0;
    qint64 linhthach = 0;

    // None unless the value is an object.
    static std::optional<ShopBalance> tryFromJson(const QJsonValue& value);
    friend bool operator==(const ShopBalance&, const ShopBalance&) = default;
};

// An item on sale.
struct ShopItem {
    QString id;
    QString title;
    QString image;
    QString description;
    QString kind;  // "phap-bao": equipped rather than used
    qint64 price = 0;  // stones
    qint64 requiredTuvi = 0;
    QString requiredRealm;  // empty when none
    bool stackable = false;
    std::optional<bool> owned;
    std::optional<bool> canBuy;  // the service's verdict for this user
    std::optional<QString> reason;  // why it can't be bought

    bool isEquippable() const;

    static ShopItem fromJson(const QJsonObject& json);
    friend bool operator==(const ShopItem&, const ShopItem&) = default;
};

// A catalogue category; categories nest to any depth.
struct ShopCategory {
    QString id;
    QString title;
    QList<ShopItem> items;
    QList<ShopCategory> children;

    static ShopCategory fromJson(const QJsonObject& json);
    friend bool operator==(const ShopCategory&, const ShopCategory&) = default;
};

struct ShopCatalog {
    QList<ShopCategory> categories;
    std::optional<ShopBalance> balance;

    static ShopCatalog fromJson(const QJsonObject& json);
    friend bool operator==(const ShopCatalog&, const ShopCatalog&) = default;
};

// The answer of a purchase: the service's confirmation text.
struct ShopBuyResult {
    QString message;

    static ShopBuyResult fromJson(const QJsonObject& json);
    friend bool operator==(const ShopBuyResult&, const ShopBuyResult&) = default;
};

// An item or pet shown on a leaderboard row.
struct LeaderboardPet {
    QString id;
    QString title;  // never empty
    QString image;

    // None unless the value is an object with a non-empty title.
    static std::optional<LeaderboardPet> fromJson(const QJsonValue& value);
    friend bool operator==(const LeaderboardPet&, const LeaderboardPet&) = default;
};

// One row of the leaderboard.
struct LeaderboardEntry {
    qint64 rank = 0;
    QString name;
    QString avatar;
    qint64 tuvi = 0;
    QString realm;  // the realm's name
    qint64 itemCount = 0;
    std::optional<LeaderboardPet> pet;
    QList<LeaderboardPet> items;
    bool isMe = false;

    static LeaderboardEntry fromJson(const QJsonObject& json);
    friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};

struct Leaderboard {
    QList<LeaderboardEntry> items;
    std::optional<LeaderboardEntry> me;  // always marked as the user's own row

    static Leaderboard fromJson(const QJsonObject& json);
    friend bool operator==(const Leaderboard&, const Leaderboard&) = default;
};

}  // namespace kx
