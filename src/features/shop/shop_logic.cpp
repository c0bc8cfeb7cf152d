/*
 * Works out what the shop pages show from the catalogue, the user's shop state and plain numbers.
 * A page builds its tabs, settles the selected key against them and asks for that key's sections;
 * each item is then judged by shopItemView against the balance shopShownBalance picked. Absent
 * input, such as a null catalogue, no balance or an infinite width, has a fallback here.
 */
#include "features/shop/shop_logic.h"

#include "core/network/api_exception.h"
#include "data/format.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kx {

// The first matching case wins, so their order is the rule: ownership, then tu vi, then stones,
// then the service's own block. With 200 tu vi and 300 stones, an item asking 1000 and 500 yields
// needTuvi, yet enoughStone is false too, so both lines turn coral.
ShopItemView shopItemView(const ShopItem& item, const std::optional<ShopBalance>& balance) {
    // With nothing to judge against, both flags stay true and no line turns coral.
    if (!balance)
        return {ShopAction::login, QStringLiteral("Đăng nhập"), true, true, std::nullopt};
    const bool stonesOk = balance->linhthach >= item.price;
    const bool tuviOk = balance->tuvi >= item.requiredTuvi;
    // Stackable items can be bought again, so owning one does not stop here. Unknown ownership
    // counts as not owned.
    if (!item.stackable && item.owned.value_or(false))
        return {ShopAction::owned, QStringLiteral("Đã sở hữu"), stonesOk, tuviOk,
                QStringLiteral("Bạn đã sở hữu vật phẩm này.")};
    if (!tuviOk)
        return {ShopAction::needTuvi, QStringLiteral("Chưa đủ tu vi"), stonesOk, false,
                QStringLiteral("Cần %1 tu vi (%2).").arg(formatThousands(item.requiredTuvi), item.requiredRealm)};
    if (!stonesOk)
        return {ShopAction::needStone, QStringLiteral("Thiếu linh thạch"), false, true,
                QStringLiteral("Cần %1 linh thạch.").arg(formatThousands(item.price))};
    // An absent canBuy counts as allowed. Both balance tests have passed by now, hence the literal
    // true flags.
    if (!item.canBuy.value_or(true)) {
        // A missing reason and an empty one both end in the general text.
        const QString reason = item.reason.value_or(QString());
        return {ShopAction::blocked, QStringLiteral("Không thể mua"), true, true,
                reason.isEmpty() ? QStringLiteral("Hiện chưa mua được vật phẩm này.") : reason};
    }
    return {ShopAction::buy, item.isEquippable() ? QStringLiteral("Luyện hóa") : QStringLiteral("Sử dụng"), true,
            true, std::nullopt};
}

// A known code beats the network test, and the service's message is the last resort.
QString shopErrorMessage(const ApiException& error) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("NOT_ENOUGH_LINHTHACH"), QStringLiteral("Bạn chưa đủ linh thạch.")},
        {QStringLiteral("NOT_ENOUGH_TUVI"), QStringLiteral("Bạn chưa đủ tu vi để mua vật phẩm này.")},
        {QStringLiteral("ALREADY_OWNED"), QStringLiteral("Bạn đã sở hữu vật phẩm này.")},
        {QStringLiteral("ITEM_NOT_FOUND"), QStringLiteral("Vật phẩm không còn trong Tụ Bảo Các.")},
        {QStringLiteral("NOT_OWNED"), QStringLiteral("Bạn chưa sở hữu vật phẩm này.")},
        {QStringLiteral("NOT_EQUIPPABLE"), QStringLiteral("Vật phẩm này không thể mặc.")},
        {QStringLiteral("CONFLICT"), QStringLiteral("Giao dịch bị trùng, hãy thử lại.")},
    };
    const auto known = texts.constFind(error.code());
    if (known != texts.constEnd())
        return *known;
    if (error.isNetwork())
        return QStringLiteral("Không có mạng, hãy thử lại.");
    return error.message();
}

QList<ShopSection> shopSections(const ShopCategory& category) {
    QList<ShopSection> sections;
    if (!category.items.isEmpty())
        sections.append({std::nullopt, category.items});
    for (const ShopCategory& child : category.children) {
        if (!child.items.isEmpty())
            sections.append({child.title, child.items});
    }
    return sections;
}

// A null catalogue still gives the fixed tabs, so the list is never empty: signed out, it holds
// just the top tab.
QList<ShopTab> shopTabs(const ShopCatalog* catalog, bool signedIn) {
    QList<ShopTab> tabs;
    if (catalog) {
        for (const ShopCategory& category : catalog->categories)
            tabs.append({category.id, category.title});
    }
    if (signedIn)
        tabs.append({QString::fromUtf16(shopInventoryTabKey), QStringLiteral("Túi đồ")});
    tabs.append({QString::fromUtf16(shopTopTabKey), QStringLiteral("Top Cường Giả")});
    return tabs;
}

// A remembered inventory key lapses on sign-out, as shopTabs no longer lists it.
QString selectedShopTab(const QList<ShopTab>& tabs, const std::optional<QString>& remembered) {
    if (remembered) {
        for (const ShopTab& tab : tabs) {
            if (tab.key == *remembered)
                return tab.key;
        }
    }
    return tabs.isEmpty() ? QString() : tabs.first().key;
}

QList<ShopSection> shopSectionsForKey(const ShopCatalog& catalog, const QString& key) {
    for (const ShopCategory& category : catalog.categories) {
        if (category.id == key)
            return shopSections(category);
    }
    return {};
}

std::optional<ShopBalance> shopShownBalance(bool signedIn, const std::optional<ShopMe>& me,
                                            const ShopCatalog* catalog) {
    if (!signedIn)
        return std::nullopt;
    if (me)
        return ShopBalance{me->tuvi, me->linhthach};
    return catalog ? catalog->balance : std::nullopt;
}

// Both the next threshold and its name are needed; with either missing, the top-realm line is
// shown.
QString realmProgressText(qint64 tuvi, const Realm& realm) {
    if (realm.nextAt && realm.nextName)
        return QStringLiteral("Tu vi %1 / %2 tới %3")
            .arg(formatThousands(tuvi), formatThousands(*realm.nextAt), *realm.nextName);
    return QStringLiteral("Tu vi %1 · đã đạt cảnh giới cao nhất").arg(formatThousands(tuvi));
}

double realmProgressFraction(const Realm& realm) {
    // std::clamp would let NaN through, so it is caught first. A percent of 45 gives 0.45, and 130
    // gives 1.
    if (!std::isfinite(realm.percent))
        return 0;
    return std::clamp(realm.percent / 100.0, 0.0, 1.0);
}

std::optional<bool> swipeForward(std::optional<double> velocity) {
    const double speed = velocity.value_or(0);
    // Written as a negated comparison so that NaN is dropped as well. Exactly 350 counts; -500
    // returns true, the next tab.
    if (!(std::abs(speed) >= 350))
        return std::nullopt;
    return speed < 0;
}

std::optional<QString> adjacentShopTab(const QStringList& keys, const QString& current, bool forward) {
    const qsizetype at = keys.indexOf(current);
    if (at < 0)
        return std::nullopt;
    const qsizetype next = forward ? at + 1 : at - 1;
    if (next < 0 || next >= keys.size())
        return std::nullopt;
    return keys.at(next);
}

int shopCatalogColumns(double width, bool desktop) {
    const double gap = desktop ? 16 : 10;
    const double minimum = desktop ? 220 : 140;
    // n cards need only n - 1 gaps, so one gap is added to the width before dividing. Desktop at
    // 1000: 1016 / 236 = 4.3, so 4 columns.
    const double fits = std::isfinite(width) ? std::trunc((width + gap) / (minimum + gap)) : 0;
    return int(std::clamp(fits, desktop ? 1.0 : 2.0, 12.0));
}

int shopStatusColumns(double width) {
    // 254 is a 240 card plus its 14 gap. A width of 494 just fits two: 508 / 254 = 2.
    const double fits = std::isfinite(width) ? std::trunc((width + 14) / 254) : 0;
    return int(std::clamp(fits, 1.0, 3.0));
}

QString shopActionName(ShopAction action) {
    switch (action) {
    case ShopAction::login: return QStringLiteral("login");
    case ShopAction::buy: return QStringLiteral("buy");
    case ShopAction::owned: return QStringLiteral("owned");
    case ShopAction::blocked: return QStringLiteral("blocked");
    case ShopAction::needStone: return QStringLiteral("needStone");
    case ShopAction::needTuvi: return QStringLiteral("needTuvi");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("login");
}

}  // namespace kx
