// The payment history as the history page watches it.
#pragma once

#include "data/models/payment.h"
#include "data/repositories/payment_repository.h"
#include "platform/provider/provider.h"

#include <memory>

namespace kx {

// The history repository over the service client.
extern const Provider<std::shared_ptr<PaymentHistoryRepository>> paymentHistoryRepositoryProvider;
// GET "/payments/history?include=all" with the orders newest first; dropped when no page
// watches it, so every visit fetches again. A failure stays until invalidated.
extern const FutureProvider<PaymentHistory> paymentHistoryProvider;

}  // namespace kx
