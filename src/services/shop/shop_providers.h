// The shop state the shop pages watch: the user's own shop state and the catalogue. Both
// are dropped when no page watches them and fetched again for another signed-in user.
#pragma once

#include "data/models/shop.h"
#include "platform/provider/provider.h"

#include <optional>

namespace kx {

// GET /shop/me for the signed-in user; none at once when nobody is signed in.
extern const FutureProvider<std::optional<ShopMe>> shopMeProvider;
// GET /shop/items; per caller, so its ownership and balance follow the signed-in user.
extern const FutureProvider<ShopCatalog> shopCatalogProvider;

}  // namespace kx
