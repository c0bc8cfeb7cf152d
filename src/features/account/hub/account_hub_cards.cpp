/*
 * Gathers the session, the feature switches and the shop state into one map for the cards, and
 * subscribes to the same three sources. The two functions must stay in step: a provider read in
 * the first but not followed in the second would leave the cards stale. Signed in or out, the map
 * has the same keys.
 */
#include "features/account/hub/account_hub_cards.h"

#include "features/account/account_data.h"
#include "features/account/widgets/account_card_views.h"
#include "services/session/session_controller.h"

namespace kx {

QVariantMap accountHubCards(ProviderContainer& container) {
    const std::optional<SignedIn> signedIn = container.read(signedInProvider);
    if (!signedIn) {
        // Signed out, the hub is about to leave: blank cards rather than none, so that
        // the views still bound to them get values of their own type.
        return {
            {QStringLiteral("user"), QVariant::fromValue(AccountUserView{})},
            {QStringLiteral("vip"), QVariant::fromValue(AccountVipView{})},
            {QStringLiteral("realm"), QVariant::fromValue(AccountRealmView{})},
            {QStringLiteral("realmLoading"), false},
            {QStringLiteral("shopEnabled"), false},
            {QStringLiteral("payments"), false},
            {QStringLiteral("offline"), false},
            {QStringLiteral("tvLogin"), false},
        };
    }
    const ConfigFeatures features = container.read(accountFeaturesProvider);
    const AsyncValue<ShopMe> shop = container.read(accountShopMeProvider);
    // A failed or loading shop state leaves the user's own balances, without a realm.
    const std::optional<ShopMe> shown = shop.showsData() ? std::optional<ShopMe>(shop.value()) : std::nullopt;
    // `realmLoading` comes from the shop state itself rather than from `shown`, which is empty for
    // a loading and a failed shop alike. The payments switch is used twice: it shapes the VIP card
    // and is passed on under its own key.
    return {
        {QStringLiteral("user"), QVariant::fromValue(AccountUserView::of(signedIn->user))},
        {QStringLiteral("vip"), QVariant::fromValue(AccountVipView::of(vipCardModel(signedIn->vip, features.payments)))},
        {QStringLiteral("realm"), QVariant::fromValue(AccountRealmView::of(RealmView::from(signedIn->user, shown)))},
        {QStringLiteral("realmLoading"), shop.isLoading()},
        {QStringLiteral("shopEnabled"), features.shop},
        {QStringLiteral("payments"), features.payments},
        {QStringLiteral("offline"), features.offline},
        {QStringLiteral("tvLogin"), features.tvLogin},
    };
}

void followAccountHubCards(ProviderContainer& container, std::vector<ProviderSubscription>& subs,
                           const std::function<void()>& changed) {
    // The generic lambda fits three providers with different value types; it drops the value, as
    // the caller reads everything again. `changed` is captured by copy because the reference may
    // not outlive this call, while the subscriptions do.
    const auto again = [changed](const auto&) { changed(); };
    subs.push_back(container.listen(signedInProvider, again));
    subs.push_back(container.listen(accountFeaturesProvider, again));
    subs.push_back(container.listen(accountShopMeProvider, again));
}

}  // namespace kx
