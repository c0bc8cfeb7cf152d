// Waiting for an asynchronous provider to finish its current load.
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

// The provider's value once it is no longer loading (at once when it is not). The
// container must outlive the wait.
template <typename P>
auto settledValueOf(ProviderContainer& container, const P& provider) -> QCoro::Task<decltype(P::valueOf(
                                                                             std::declval<ProviderElement&>()))> {
    auto current = container.read(provider);
    if (!current.isLoading())
        co_return current;
    std::shared_ptr<Completion> settled = Completion::make();
    ProviderSubscription subscription = container.listen(provider, [settled](const auto& value) {
        if (!value.isLoading() && !settled->isCompleted())
            settled->complete();
    });
    co_await *settled;
    subscription.reset();
    co_return container.read(provider);
}

}  // namespace kx
