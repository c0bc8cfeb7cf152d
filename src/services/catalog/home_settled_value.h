// Waiting for an asynchronous provider to finish its current load.
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

namespace kx {

namespace detail {
struct HomeSettleWait {
    std::shared_ptr<Completion> done = Completion::make();
    bool released = false;       // the waiter dropped its listener itself
    bool containerGone = false;  // the listener went with the container
};
// Held by the listener only: its end, unless the waiter released it, means the container
// (and the provider with it) is gone.
struct HomeSettleListenerGuard {
    std::shared_ptr<HomeSettleWait> wait;
    ~HomeSettleListenerGuard() {
        if (!wait || wait->released)
            return;
        wait->containerGone = true;
        if (!wait->done->isCompleted())
            wait->done->complete();
    }
};
}  // namespace detail

// The provider's value once it is no longer loading (at once when it is not); none when
// the container went away meanwhile.
template <typename P>
auto settledValueOf(ProviderContainer& container, const P& provider)
    -> QCoro::Task<std::optional<decltype(P::valueOf(std::declval<ProviderElement&>()))>> {
    auto current = container.read(provider);
    if (!current.isLoading())
        co_return current;
    auto wait = std::make_shared<detail::HomeSettleWait>();
    auto guard = std::make_shared<detail::HomeSettleListenerGuard>();
    guard->wait = wait;
    ProviderSubscription subscription = container.listen(provider, [guard](const auto& value) {
        if (!value.isLoading() && !guard->wait->done->isCompleted())
            guard->wait->done->complete();
    });
    guard.reset();
    co_await *wait->done;
    if (wait->containerGone)
        co_return std::nullopt;
    wait->released = true;
    subscription.reset();
    co_return container.read(provider);
}

}  // namespace kx
