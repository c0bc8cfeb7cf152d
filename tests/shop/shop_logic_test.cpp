// The shop's shared rules: what each card offers, error texts, sections and tabs, the
// balance the cards are judged against, the realm line and swiping between tabs.
#include "features/shop/shop_logic.h"
#include "core/network/api_exception.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using kx::ShopAction;

// Runs kx functions on values built in memory, with no page, service or event loop, so a failure
// here lies in the rules themselves. Several tests walk a table of cases and stream the case's
// name, so that the failing row can be told from the output. shopTestItem makes the items: the
// caller sets the price and the required tu vi, the rest is fixed, which lets expected texts such
// as "Cần 1.000 tu vi (Trúc Cơ)." be written out in full. Fields it leaves alone, such as canBuy
// and owned, keep the defaults of ShopItem.
kx::ShopItem shopTestItem(qint64 price, qint64 tuvi) {
    kx::ShopItem item;
    item.id = QStringLiteral("kiem");
    item.title = QStringLiteral("Thanh Phong Kiếm");
    item.kind = QStringLiteral("phap-bao");
    item.price = price;
    item.requiredTuvi = tuvi;
    item.requiredRealm = QStringLiteral("Trúc Cơ");
    return item;
}

// The rows pin an order of checks: ownership comes before a shortage, missing tu vi before missing
// linh thạch, and a shortage before a refusal by the service. Moving one check past another
// changes which button and text a card gets.
TEST(ShopItemView, TheFirstMatchingRowDecides) {
    struct Case {
        const char* name;
        kx::ShopItem item;
        std::optional<kx::ShopBalance> balance;
        kx::ShopItemView view;
    };
    kx::ShopItem owned = shopTestItem(500, 0);
    owned.owned = true;
    // Owning a stackable item does not stop a further purchase. Both kind and stackable differ
    // from the base item here, so this row alone does not show which of them turns the label into
    // "Sử dụng".
    kx::ShopItem stackableOwned = shopTestItem(500, 0);
    stackableOwned.kind = QStringLiteral("dan-duoc");
    stackableOwned.stackable = true;
    stackableOwned.owned = true;
    // Refused by the service and also too dear: 9000 against a balance of 5000. The shortage is
    // expected to be the one reported, since it tells the user more than a general refusal.
    kx::ShopItem refusedShort = shopTestItem(9000, 0);
    refusedShort.canBuy = false;
    kx::ShopItem refused = shopTestItem(500, 0);
    refused.canBuy = false;
    // Copied after canBuy was cleared, so both variants below stay refused and differ in the
    // reason alone.
    kx::ShopItem refusedWithReason = refused;
    refusedWithReason.reason = QStringLiteral("Chỉ dành cho VIP.");
    kx::ShopItem refusedEmptyReason = refused;
    // An empty reason counts as none: the card falls back to the general text instead of showing a
    // blank line.
    refusedEmptyReason.reason = QString();
    // Tu vi comes first and linh thạch second, the reverse of shopTestItem, which takes the price
    // first.
    const kx::ShopBalance rich{5000, 5000};
    // In "short of both" the balance is one below each demand, 999 against 1000 tu vi and 1199
    // against 1200 linh thạch, and just the tu vi is named.
    const Case cases[] = {
        {"signed out", shopTestItem(500, 0), std::nullopt, {ShopAction::login, "Đăng nhập", true, true, std::nullopt}},
        {"owned", owned, kx::ShopBalance{0, 0},
         {ShopAction::owned, "Đã sở hữu", false, true, QStringLiteral("Bạn đã sở hữu vật phẩm này.")}},
        // An equal balance and an equal tu vi are enough.
        {"exactly enough", shopTestItem(500, 1000), kx::ShopBalance{1000, 500},
         {ShopAction::buy, "Luyện hóa", true, true, std::nullopt}},
        {"stackable owned", stackableOwned, rich, {ShopAction::buy, "Sử dụng", true, true, std::nullopt}},
        {"short of both", shopTestItem(1200, 1000), kx::ShopBalance{999, 1199},
         {ShopAction::needTuvi, "Chưa đủ tu vi", false, false, QStringLiteral("Cần 1.000 tu vi (Trúc Cơ).")}},
        {"refused and short", refusedShort, rich,
         {ShopAction::needStone, "Thiếu linh thạch", false, true, QStringLiteral("Cần 9.000 linh thạch.")}},
        {"refused", refused, rich,
         {ShopAction::blocked, "Không thể mua", true, true, QStringLiteral("Hiện chưa mua được vật phẩm này.")}},
        {"refused, empty reason", refusedEmptyReason, rich,
         {ShopAction::blocked, "Không thể mua", true, true, QStringLiteral("Hiện chưa mua được vật phẩm này.")}},
        {"refused with reason", refusedWithReason, rich,
         {ShopAction::blocked, "Không thể mua", true, true, QStringLiteral("Chỉ dành cho VIP.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::shopItemView(c.item, c.balance), c.view) << c.name;
}

// A code with a text of its own hides what the service said. FORBIDDEN stands for the codes
// without one, where the service's message is passed on.
TEST(ShopErrorMessage, KnownCodesFirstThenTheNetworkThenTheService) {
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"NOT_ENOUGH_LINHTHACH", "Bạn chưa đủ linh thạch."},
        {"NOT_ENOUGH_TUVI", "Bạn chưa đủ tu vi để mua vật phẩm này."},
        {"ALREADY_OWNED", "Bạn đã sở hữu vật phẩm này."},
        {"ITEM_NOT_FOUND", "Vật phẩm không còn trong Tụ Bảo Các."},
        {"NOT_OWNED", "Bạn chưa sở hữu vật phẩm này."},
        {"NOT_EQUIPPABLE", "Vật phẩm này không thể mặc."},
        {"CONFLICT", "Giao dịch bị trùng, hãy thử lại."},
        {"NETWORK", "Không có mạng, hãy thử lại."},
        {"TIMEOUT", "Không có mạng, hãy thử lại."},
        {"FORBIDDEN", "lời của dịch vụ"},
    };
    // Each exception carries the same service message, so a known code that lost its mapping would
    // show that message and fail its row.
    for (const Case& c : cases)
        EXPECT_EQ(kx::shopErrorMessage(kx::ApiException(c.code, QStringLiteral("lời của dịch vụ"))),
                  QString::fromUtf8(c.text))
            << c.code;
}

TEST(ShopSections, OwnItemsThenChildrenWithItemsGrandchildrenSkipped) {
    // The grandchild holds an item, but its parent has none of its own. That separates "no items
    // directly inside" from "nothing anywhere below".
    kx::ShopCategory grandchild{"co", "Kiếm cổ", {shopTestItem(1, 0)}, {}};
    kx::ShopCategory emptyChild{"trong", "Trống", {}, {grandchild}};
    kx::ShopCategory child{"kiem", "Kiếm", {shopTestItem(2, 0)}, {}};

    // The single child has no direct items, so it yields no section, and its grandchild's item is
    // not lifted up in its place.
    EXPECT_TRUE(kx::shopSections({"a", "A", {}, {emptyChild}}).isEmpty());
    // The items share one id, so the differing prices, 3 for the category's own and 2 for the
    // child's, show which item landed in which section.
    const QList<kx::ShopSection> sections = kx::shopSections({"a", "A", {shopTestItem(3, 0)}, {emptyChild, child}});
    ASSERT_EQ(sections.size(), 2);
    // The category's own items get no heading, as the tab already carries the category's title.
    EXPECT_EQ(sections[0].title, std::nullopt);
    EXPECT_EQ(sections[0].items.first().price, 3);
    EXPECT_EQ(sections[1].title, QStringLiteral("Kiếm"));
    EXPECT_EQ(sections[1].items.first().price, 2);
}

TEST(ShopTabs, CategoriesThenTheBagWhenSignedInThenTheTopList) {
    kx::ShopCatalog catalog;
    // The second category has no items and still gets a tab: tabs follow the categories, not their
    // contents.
    catalog.categories = {{"phap-bao", "Pháp bảo", {shopTestItem(1, 0)}, {}}, {"dan", "Đan dược", {}, {}}};
    // An empty catalogue and a null one, which stands for loading, are expected to give the same
    // tabs.
    const kx::ShopCatalog none;
    struct Case {
        const char* name;
        const kx::ShopCatalog* catalog;
        bool signedIn;
        QStringList keys;
        QString selected;
    } cases[] = {
        {"signed out", &catalog, false, {"phap-bao", "dan", "__top"}, "phap-bao"},
        {"signed in", &catalog, true, {"phap-bao", "dan", "__inventory", "__top"}, "phap-bao"},
        {"no categories, signed out", &none, false, {"__top"}, "__top"},
        {"no categories, signed in", &none, true, {"__inventory", "__top"}, "__inventory"},
        {"still loading", nullptr, true, {"__inventory", "__top"}, "__inventory"},
    };
    for (const Case& c : cases) {
        const QList<kx::ShopTab> tabs = kx::shopTabs(c.catalog, c.signedIn);
        QStringList keys;
        for (const kx::ShopTab& tab : tabs)
            keys.append(tab.key);
        EXPECT_EQ(keys, c.keys) << c.name;
        // With no tab picked yet the first one is selected, so the result shifts with what is in
        // front: the bag when signed in without categories, the top list when signed out.
        EXPECT_EQ(kx::selectedShopTab(tabs, std::nullopt), c.selected) << c.name;
    }
    const QList<kx::ShopTab> tabs = kx::shopTabs(&catalog, false);
    EXPECT_EQ(tabs.last().label, QStringLiteral("Top Cường Giả"));
    EXPECT_EQ(kx::selectedShopTab(tabs, QStringLiteral("dan")), "dan");
    // The bag remembered from before signing out is gone: back to the first tab.
    EXPECT_EQ(kx::selectedShopTab(tabs, QStringLiteral("__inventory")), "phap-bao");
    // The keys with leading underscores name tabs that are not categories, so they have no
    // sections and the result is empty rather than an error.
    EXPECT_EQ(kx::shopSectionsForKey(catalog, "phap-bao").size(), 1);
    EXPECT_TRUE(kx::shopSectionsForKey(catalog, "__top").isEmpty());
}

TEST(ShopShownBalance, TheUsersStateWinsOverTheCatalogue) {
    kx::ShopCatalog withBalance;
    withBalance.balance = kx::ShopBalance{10, 20};
    const kx::ShopCatalog without;
    kx::ShopMe me;
    me.tuvi = 1;
    me.linhthach = 2;
    // Being signed out outweighs both sources, even though each of them holds an amount here.
    EXPECT_EQ(kx::shopShownBalance(false, me, &withBalance), std::nullopt);
    // The two sources differ, 1 and 2 against 10 and 20, so the result shows which was used.
    EXPECT_EQ(kx::shopShownBalance(true, me, &withBalance), (kx::ShopBalance{1, 2}));
    EXPECT_EQ(kx::shopShownBalance(true, std::nullopt, &withBalance), (kx::ShopBalance{10, 20}));
    // Signed in, nothing loaded that says how much: every card offers sign-in.
    EXPECT_EQ(kx::shopShownBalance(true, std::nullopt, &without), std::nullopt);
    // A null catalogue, as while loading, must be accepted and gives no balance.
    EXPECT_EQ(kx::shopShownBalance(true, std::nullopt, nullptr), std::nullopt);
}

TEST(RealmProgress, NextRealmNeedsBothItsPointsAndName) {
    kx::Realm realm;
    // A threshold without a name still reads as the highest realm. The name set two lines on turns
    // the same 1250 points into "1.250 / 3.000".
    realm.nextAt = 3000;
    EXPECT_EQ(kx::realmProgressText(1250, realm), "Tu vi 1.250 · đã đạt cảnh giới cao nhất");
    realm.nextName = QStringLiteral("Kết Đan");
    EXPECT_EQ(kx::realmProgressText(1250, realm), "Tu vi 1.250 / 3.000 tới Kết Đan");
    // Percent becomes a fraction held within 0 and 1: 42 gives 0.42, while -5 and 250 stop at the
    // ends, so a bar can't be drawn outside its track.
    const std::pair<double, double> fills[] = {{-5, 0}, {42, 0.42}, {250, 1}};
    for (const auto& [percent, fill] : fills) {
        realm.percent = percent;
        EXPECT_DOUBLE_EQ(kx::realmProgressFraction(realm), fill) << percent;
    }
}

TEST(ShopSwipe, OnlyAFastFlingMovesAndNeverWraps) {
    // The limit of 350 is itself a swipe, 349.9 is not. A negative velocity, a fling to the left,
    // moves forward, and a drag without a velocity does nothing.
    const std::pair<std::optional<double>, std::optional<bool>> swipes[] = {
        {349, std::nullopt}, {-349.9, std::nullopt}, {std::nullopt, std::nullopt}, {-350, true}, {350, false}};
    for (const auto& [velocity, forward] : swipes)
        EXPECT_EQ(kx::swipeForward(velocity), forward) << velocity.value_or(0);

    const QStringList keys{"phap-bao", "__inventory", "__top"};
    EXPECT_EQ(kx::adjacentShopTab(keys, "phap-bao", true), "__inventory");
    EXPECT_EQ(kx::adjacentShopTab(keys, "__top", false), "__inventory");
    EXPECT_EQ(kx::adjacentShopTab(keys, "__top", true), std::nullopt);
    EXPECT_EQ(kx::adjacentShopTab(keys, "phap-bao", false), std::nullopt);
    // A key that is no longer among the tabs has no neighbour, so nothing is selected in its
    // place.
    EXPECT_EQ(kx::adjacentShopTab(keys, "gone", true), std::nullopt);
}

// The narrow cases show the lower limits, two columns on the phone and one on the desktop. At 5000
// the desktop stops at twelve, and 1240 lies between the limits with five.
TEST(ShopCatalogColumns, FitTheWidthWithinTheLayoutsLimits) {
    struct Case {
        double width;
        bool desktop;
        int columns;
    } cases[] = {{300, false, 2}, {100, false, 2}, {1240, true, 5}, {200, true, 1}, {5000, true, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(kx::shopCatalogColumns(c.width, c.desktop), c.columns) << c.width;
}

}  // namespace
