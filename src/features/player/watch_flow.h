// How the watch screen runs the flows nobody awaits and waits for a provider's value.
#pragma once

#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace kx {

// Logs at most once a second, so a failing loop cannot flood the log.
void watchLogThrottled(const QString& what);

// Runs a flow nobody awaits; whatever it throws ends in the log.
void watchRunDetached(QCoro::Task<> task, const char* what);

// A provider's value once it finished loading (its error rethrown).
template <typename T, typename P>
QCoro::Task<T> watchLoaded(ProviderContainer* container, const P& provider) {
    AsyncValue<T> current = container->read(provider);
    if (current.isLoading()) {
        auto done = Completion::make();
        ProviderSubscription subscription = container->listen(provider, [done](const AsyncValue<T>& value) {
            if (!value.isLoading() && !done->isCompleted())
                done->complete();
        });
        co_await *done;
        subscription.reset();
        current = container->read(provider);
    }
    if (current.showsError())
        current.rethrow();
    co_return current.value();
}

}  // namespace kx
