// The account area of the stand-in: profile, VIP, VIP payments, donations and the shop,
// all for one signed-in sample user (account_store.h).
#pragma once

#include "devservice/account_store.h"
#include "devservice/dev_service.h"

#include <memory>

namespace devservice {

// Registers every route of the area over one shared state.
void addAccountRoutes(DevService& service);

// The parts, each over the shared state.
void addProfileRoutes(DevService& service, const std::shared_ptr<AccountStore>& store);
void addPaymentRoutes(DevService& service, const std::shared_ptr<AccountStore>& store);
void addDonateRoutes(DevService& service, const std::shared_ptr<AccountStore>& store);
void addShopRoutes(DevService& service, const std::shared_ptr<AccountStore>& store);

}  // namespace devservice
