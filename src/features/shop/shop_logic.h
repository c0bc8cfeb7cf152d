// What the phone, desktop and TV shop pages share: what an item card offers, the shop's
// error texts, the tabs and sections of the catalogue, the balance handed to the cards,
// the realm progress line and the swipe rule between tabs. Pure functions, no state.
#pragma once

#include "data/models/shop.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

class ApiException;

enum class ShopAction { login, buy, owned, blocked, needStone, needTuvi };

// What an item card shows and does.
struct ShopItemView {
    ShopAction action = ShopAction::login;
    QString label;            // the card's action button
    bool enoughStone = true;  // price line in gold, else coral
    bool enoughTuvi = true;   // requirement line in gold, else coral
    std::optional<QString> hint;  // shown when the action is no purchase

    friend bool operator==(const ShopItemView&, const ShopItemView&) = default;
};

// One group of a category tab; an untitled one holds the category's own items.
struct ShopSection {
    std::optional<QString> title;
    QList<ShopItem> items;

    friend bool operator==(const ShopSection&, const ShopSection&) = default;
};

struct ShopTab {
    QString key;
    QString label;

    friend bool operator==(const ShopTab&, const ShopTab&) = default;
};

inline constexpr char16_t shopInventoryTabKey[] = u"__inventory";
inline constexpr char16_t shopTopTabKey[] = u"__top";

// No balance means signed out: every card offers sign-in.
ShopItemView shopItemView(const ShopItem& item, const std::optional<ShopBalance>& balance);

// The shop's own text for the service's refusals, else the service's message.
QString shopErrorMessage(const ApiException& error);

// The category's own items untitled, then each child with items under its title;
// grandchildren are not visited.
QList<ShopSection> shopSections(const ShopCategory& category);

// One tab per top-level category, then "Túi đồ" when signed in, then "Top Cường Giả".
QList<ShopTab> shopTabs(const ShopCatalog* catalog, bool signedIn);
// The remembered key while it is among the tabs, else the first tab's key.
QString selectedShopTab(const QList<ShopTab>& tabs, const std::optional<QString>& remembered);
// The sections a category key shows; empty for a key no top-level category has.
QList<ShopSection> shopSectionsForKey(const ShopCatalog& catalog, const QString& key);

// The balance the cards are judged against: none signed out; else the user's shop state
// when one was ever loaded; else the catalogue's own.
std::optional<ShopBalance> shopShownBalance(bool signedIn, const std::optional<ShopMe>& me,
                                            const ShopCatalog* catalog);

// "Tu vi 1.200 / 5.000 tới Trúc Cơ", or the top-realm line.
QString realmProgressText(qint64 tuvi, const Realm& realm);
// The realm bar's fill, 0..1.
double realmProgressFraction(const Realm& realm);

// A fling slower than 350 px/s changes nothing; to the left means the next tab.
std::optional<bool> swipeForward(std::optional<double> velocity);
// The neighbouring key; none off either end or when current is not listed.
std::optional<QString> adjacentShopTab(const QStringList& keys, const QString& current, bool forward);

// Catalogue grid columns for an available width: cards at least 220 (desktop) or 140
// (phone) wide, 16 or 10 apart; 1..12 columns on the desktop, 2..12 on the phone.
int shopCatalogColumns(double width, bool desktop);

// Desktop status cards per row: at least 240 wide, 14 apart, 1..3.
int shopStatusColumns(double width);

// The action's name for the views: "login", "buy", "owned", "blocked", "needStone", "needTuvi".
QString shopActionName(ShopAction action);

}  // namespace kx
