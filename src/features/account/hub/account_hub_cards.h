// The values both layouts of the account hub draw in their top cards (user, VIP,
// cultivation) and the providers those values follow.
#pragma once

#include "platform/provider/provider_container.h"

#include <QVariantMap>

#include <functional>
#include <vector>

namespace kx {

// "user" (accountUserView), "vip" (accountVipView), "realm" (accountRealmView),
// "shopEnabled", "realmLoading", "payments", "offline", "tvLogin"; empty while no
// session is at hand.
QVariantMap accountHubCards(ProviderContainer& container);

// Calls `changed` whenever the session, the feature switches or the shop state change.
void followAccountHubCards(ProviderContainer& container, std::vector<ProviderSubscription>& subs,
                           const std::function<void()>& changed);

}  // namespace kx
