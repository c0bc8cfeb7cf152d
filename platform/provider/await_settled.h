// Waits until an asynchronous provider has finished loading and answers its state (data
// or error). The provider is kept alive while waiting.
//
//   const AsyncValue<QList<StoryVoice>> voices = co_await awaitSettled(container, storyVoicesProvider);
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>

namespace kx {

template <typename P>
auto awaitSettled(ProviderContainer& container, const P& provider) -> QCoro::Task<decltype(container.read(provider))> {
    using State = decltype(container.read(provider));
    State current = container.read(provider);
    if (!current.isLoading())
        co_return current;
    auto settled = Completion::make();
    State last = current;
    ProviderSubscription waiting = container.listen(provider, [settled, &last](const State& next) {
        if (!next.isLoading()) {
            last = next;
            settled->complete();
        }
    });
    co_await *settled;
    co_return last;
}

}  // namespace kx
