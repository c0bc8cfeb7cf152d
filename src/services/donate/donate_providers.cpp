/*
 * Defines two auto-disposed providers that each fetch one piece of donation data through the
 * shared repository provider.
 */
#include "services/donate/donate_providers.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/donate_repository.h"

namespace kx {

const FutureProvider<DonateProgress> donateProgressProvider(
    "donateProgressProvider",
    [](Ref& ref) -> QCoro::Task<DonateProgress> {
        // The local shared_ptr lives in the coroutine's frame, so the repository stays alive while
        // the request is awaited.
        std::shared_ptr<DonateRepository> repository = ref.watch(donateRepositoryProvider);
        QCoro::Task<DonateProgress> request = repository->progress();
        co_return co_await std::move(request);
    },
    ProviderLifetime::autoDispose);

const FutureProvider<QList<DonorEntry>> donateDonorsProvider(
    "donateDonorsProvider",
    [](Ref& ref) -> QCoro::Task<QList<DonorEntry>> {
        // Held across the await for the same reason as in the progress load.
        std::shared_ptr<DonateRepository> repository = ref.watch(donateRepositoryProvider);
        QCoro::Task<QList<DonorEntry>> request = repository->donors();
        co_return co_await std::move(request);
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
