/*
 * Fetches the payment history through a repository built on the API client and puts its orders in
 * display order before any page sees them.
 */
#include "features/vip/history/payment_history_providers.h"

#include "core/network/api_client.h"
#include "features/vip/history/payment_history_rules.h"

namespace kx {

const Provider<std::shared_ptr<PaymentHistoryRepository>> paymentHistoryRepositoryProvider(
    "paymentHistoryRepositoryProvider",
    [](Ref& ref) { return std::make_shared<PaymentHistoryRepository>(ref.watch(apiClientProvider)); });

const FutureProvider<PaymentHistory> paymentHistoryProvider(
    "paymentHistoryProvider",
    [](Ref& ref) -> QCoro::Task<PaymentHistory> {
        std::shared_ptr<PaymentHistoryRepository> repository = ref.watch(paymentHistoryRepositoryProvider);
        QCoro::Task<PaymentHistory> request = repository->history();
        PaymentHistory history = co_await std::move(request);
        // Only the orders are replaced; the other fields stay as the repository gave them. A
        // failed request throws at the await above, so nothing is sorted.
        history.orders = payment_history::sortPaymentOrders(history.orders);
        co_return history;
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
