/*
 * Provides the user's shop state and the catalogue as auto-disposed futures. Both watch the
 * signed-in user and the repository, so a change of either starts a new fetch.
 */
#include "services/shop/shop_providers.h"

#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/service_requests.h"
#include "data/repositories/shop_repository.h"

namespace kx {

namespace {

// Takes the shared pointer by value, so the suspended coroutine keeps the repository alive until
// the answer arrives.
QCoro::Task<std::optional<ShopMe>> shopMeOf(std::shared_ptr<ShopRepository> repository) {
    // Named, not a temporary inside the co_await: g++ 12 destroys such a temporary twice,
    // and with it the answer's shared lists.
    QCoro::Task<ShopMe> fetching = repository->me();
    co_return co_await std::move(fetching);
}

}  // namespace

const FutureProvider<std::optional<ShopMe>> shopMeProvider(
    "shopMeProvider",
    [](Ref& ref) -> QCoro::Task<std::optional<ShopMe>> {
        // Signed out, no request is made and the repository is not even watched; this lambda is no
        // coroutine and just hands back a task.
        if (!ref.watch(signedInUserIdProvider))
            return readyTask(std::optional<ShopMe>());
        return shopMeOf(ref.watch(shopRepositoryProvider));
    },
    ProviderLifetime::autoDispose);

const FutureProvider<ShopCatalog> shopCatalogProvider(
    "shopCatalogProvider",
    [](Ref& ref) -> QCoro::Task<ShopCatalog> {
        // Watched only for the refetch; the request itself takes no user id.
        ref.watch(signedInUserIdProvider);
        std::shared_ptr<ShopRepository> repository = ref.watch(shopRepositoryProvider);
        QCoro::Task<ShopCatalog> fetching = repository->items();
        co_return co_await std::move(fetching);
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
