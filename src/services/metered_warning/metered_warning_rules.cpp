/*
 * Decides whether the metered question is due and records what a watch answer changes.
 * meteredWarningNeeded() waits for the warning setting, checks the run's suppression, then looks
 * up the network and applies shouldShowMeteredWarning(). Failures lean two ways: an unreadable
 * setting leaves the warning on, while an unreadable network means no question. Because the
 * container is only borrowed, its lifetime is checked after each wait before it is used again.
 */
#include "services/metered_warning/metered_warning_rules.h"

#include "core/netquality/network_info_providers.h"
#include "services/settings/app_settings.h"
#include "platform/provider/provider_container.h"

#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <QCoro/QCoroFuture>

#include <memory>

namespace kx {

namespace {

QCoro::Task<bool> meteredWarningSettingOf(QCoro::Task<AppSettings> loading) {
    try {
        co_return (co_await std::move(loading)).meteredWarning();
    } catch (...) {
        co_return true;  // settings that cannot be loaded count as warning on
    }
}

// Gives the provider's catch branch the same task type as its normal path.
QCoro::Task<bool> meteredWarningOnWithoutSettings() {
    co_return true;
}

// The provider's next settled value; an error counts as warning on.
QFuture<bool> meteredWarnEnabledSettled(ProviderContainer& container) {
    // Shared by this function and the listener. If the last share goes before an answer is set,
    // QPromise cancels the future, which then ends without a result.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    auto settle = [promise](const AsyncValue<bool>& state) {
        // Only the first settled state counts; a second addResult would come after the promise has
        // finished.
        if (state.isLoading() || promise->future().isFinished())
            return false;
        // A value held alongside a shown error is not used; the answer is then true.
        promise->addResult(state.hasValue() && !state.showsError() ? state.value() : true);
        promise->finish();
        return true;
    };
    try {
        // A value that is already settled answers at once, with no listener made.
        if (settle(container.read(meteredWarnEnabledProvider)))
            return future;
        // The callback holds a share of its own subscription, so the listener outlives this
        // function and can release itself once it has an answer.
        auto subscription = std::make_shared<ProviderSubscription>();
        *subscription = container.listen(meteredWarnEnabledProvider, [settle, subscription](AsyncValue<bool> state) {
            // Let go of the listener after this call back has returned.
            if (settle(state))
                QTimer::singleShot(0, [subscription] { subscription->reset(); });
        });
    } catch (...) {
        // The failure may come after the promise was settled, so it is finished here only if still
        // open.
        if (!future.isFinished()) {
            promise->addResult(true);
            promise->finish();
        }
    }
    return future;
}

QCoro::Task<std::optional<NetworkInfo>> meteredCurrentNetwork(ProviderContainer& container) {
    try {
        const AsyncValue<NetworkInfo> known = container.read(networkInfoProvider);
        // The value the provider already has is enough; the source is asked directly only when
        // there is none.
        if (known.hasValue())
            co_return known.value();
        const std::shared_ptr<NetworkInfoSource> source = container.read(networkInfoSourceProvider);
        if (!source)
            co_return std::nullopt;
        QCoro::Task<NetworkInfo> current = source->current();
        co_return co_await std::move(current);
    } catch (...) {
        co_return std::nullopt;  // a failing source counts as no network
    }
}

}  // namespace

const FutureProvider<bool> meteredWarnEnabledProvider("meteredWarnEnabledProvider", [](Ref& ref) {
    try {
        // Watching the settings makes this follow every change.
        ref.watch(appSettingsProvider);
        // Failures while the settings load surface inside the awaited task and are handled there;
        // this try covers what throws before the task exists.
        return meteredWarningSettingOf(ref.container().notifier(appSettingsProvider).loaded());
    } catch (...) {
        return meteredWarningOnWithoutSettings();
    }
});

const NotifierProvider<MeteredWarnSuppressed> meteredWarnSuppressedProvider("meteredWarnSuppressedProvider");

const Provider<MeteredAskAgain> meteredAskAgainProvider("meteredAskAgainProvider", [](Ref& ref) {
    return ref.watch(appSettingsValueProvider).meteredAskAgain();
});

// A network of kind none never warns, even when it is flagged as metered.
bool shouldShowMeteredWarning(bool enabled, const std::optional<NetworkInfo>& network, bool suppressed) {
    return enabled && !suppressed && network && network->metered && network->kind != NetKind::none;
}

QCoro::Task<std::optional<NetworkInfo>> meteredWarningNeeded(ProviderContainer& container) {
    // Taken before the first wait, while the container is certain to exist.
    const std::weak_ptr<const bool> containerLives = container.lifetime();
    QFuture<bool> enabledLater = meteredWarnEnabledSettled(container);
    // Waited for as a void future: reading the answer of a cancelled one would crash.
    co_await QFuture<void>(enabledLater);
    // A container that went while this waited dropped its listener, and so the answer:
    // nobody is left to ask.
    if (containerLives.expired() || enabledLater.resultCount() == 0)
        co_return std::nullopt;
    const bool enabled = enabledLater.result();
    const bool suppressed = container.read(meteredWarnSuppressedProvider);
    // Leaves early so that the network is not looked up for a question that cannot come.
    if (!enabled || suppressed)
        co_return std::nullopt;
    QCoro::Task<std::optional<NetworkInfo>> current = meteredCurrentNetwork(container);
    const std::optional<NetworkInfo> network = co_await std::move(current);
    // The network lookup may have outlasted the container, and the next line reads from it.
    if (containerLives.expired())
        co_return std::nullopt;
    // The suppression is read a second time because another question may have been answered during
    // the lookup.
    if (!shouldShowMeteredWarning(enabled, network, container.read(meteredWarnSuppressedProvider)))
        co_return std::nullopt;
    co_return network;
}

void recordMeteredDecision(ProviderContainer& container, const std::optional<MeteredDecision>& decision,
                           bool dontAskAgain) {
    // The choices lighter and later leave no trace, so the next episode asks again.
    if (!decision || decision->choice != MeteredChoice::watch)
        return;
    bool everyLaunch = false;
    try {
        everyLaunch = container.read(meteredAskAgainProvider) == MeteredAskAgain::everyLaunch;
    } catch (...) {
        everyLaunch = false;  // an unreadable setting asks every episode
    }
    // A watch answer without either condition changes nothing: the question returns with the next
    // episode.
    if (dontAskAgain || everyLaunch)
        container.notifier(meteredWarnSuppressedProvider).suppress();
}

}  // namespace kx
