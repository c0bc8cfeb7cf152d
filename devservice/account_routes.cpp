#include "devservice/account_routes.h"

namespace devservice {

void addAccountRoutes(DevService& service) {
    const auto store = std::make_shared<AccountStore>(service);
    addProfileRoutes(service, store);
    addPaymentRoutes(service, store);
    addDonateRoutes(service, store);
    addShopRoutes(service, store);
}

}  // namespace devservice
