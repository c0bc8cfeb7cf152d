/*
 * Gives the four route groups the service's one account store, so they work on the same state.
 */
#include "devservice/account_routes.h"

namespace devservice {

void addAccountRoutes(DevService& service) {
    const std::shared_ptr<AccountStore> store = service.accountStore();
    addProfileRoutes(service, store);
    addPaymentRoutes(service, store);
    addDonateRoutes(service, store);
    addShopRoutes(service, store);
}

}  // namespace devservice
