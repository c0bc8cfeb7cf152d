#include "core/notify/background_poll_task.h"

#include "core/config/app_config_provider.h"
#include "core/device/device_identity.h"
#include "core/network/api_client.h"
#include "core/network/cert_pinning.h"
#include "core/network/token_store.h"
#include "core/notify/background_poll.h"
#include "core/storage/secure_store.h"
#include "data/db/app_database.h"
#include "data/repositories/account_providers.h"
#include "platform/async/await_at_most.h"
#include "platform/async/completion.h"
#include "platform/provider/provider_container.h"
#include "platform/secure_store/keychain_thread.h"

#include <QCoreApplication>

#include <iterator>

namespace kx {

namespace {

// The client of the task: it sends the stored token as it is and never refreshes or
// forgets tokens, so a run in the background cannot sign the user out.
Override passiveApiClient(std::shared_ptr<http::HttpTransport> transport) {
    return apiClientProvider.overrideWith([transport](Ref& ref) {
        const ApiClientIdentity identity = ref.watch(apiClientIdentityProvider);
        std::shared_ptr<http::HttpTransport> adapter =
            transport ? transport : std::make_shared<PinningSwitchAdapter>(ref.watch(tlsPinningEnabledProvider));
        return std::make_shared<ApiClient>(ref.watch(apiBaseResolverProvider), identity.deviceId,
                                           ref.watch(tokenStoreProvider), identity.userAgent, adapter, true);
    });
}

}  // namespace

QCoro::Task<bool> runBackgroundPollTask(BackgroundPollTaskSetup setup) {
    std::unique_ptr<ProviderContainer> container;
    try {
        // The task may run without the app's start-up: it needs the event loop, and the
        // key store's own thread.
        if (!QCoreApplication::instance())
            co_return false;
        startKeychainThread();
        std::shared_ptr<SecureStore> store =
            setup.secureStore ? setup.secureStore : std::shared_ptr<SecureStore>(std::make_shared<KeychainSecureStore>());
        QCoro::Task<DeviceIdentity> loadingIdentity = DeviceIdentity::load(store);
        const DeviceIdentity identity = co_await std::move(loadingIdentity);

        std::vector<Override> overrides{
            secureStoreProvider.overrideWithValue(store),
            deviceIdentityProvider.overrideWithValue(identity),
            passiveApiClient(setup.transport),
        };
        std::move(setup.overrides.begin(), setup.overrides.end(), std::back_inserter(overrides));
        container = std::make_unique<ProviderContainer>(std::move(overrides));

        QCoro::Task<std::optional<TokenPair>> loadingTokens = container->read(tokenStoreProvider)->load();
        const std::optional<TokenPair> tokens = co_await std::move(loadingTokens);
        if (!tokens) {
            container.reset();
            co_return true;
        }

        // The configuration supplies the service's base; without it in time the client
        // uses its built-in one.
        const std::shared_ptr<Completion> settled = Completion::make();
        {
            ProviderSubscription watching = container->listen(
                appConfigProvider,
                [settled](const AsyncValue<LoadedConfig>& state) {
                    if (!state.isLoading() && !settled->isCompleted())
                        settled->complete();
                },
                true);
            QCoro::Task<> waiting = awaitAtMost(completionOf(settled), backgroundPollConfigWait);
            co_await std::move(waiting);
        }

        const std::shared_ptr<AppDatabase> db = container->read(appDatabaseProvider);
        // Nothing is done with the polled items on this desktop.
        QCoro::Task<bool> polling =
            runBackgroundPoll(db, [](const QList<AppNotification>&) {}, container->read(notificationRepositoryProvider));
        const bool result = co_await std::move(polling);
        QCoro::Task<std::optional<qint64>> reading = readBackgroundUnread(db);
        const std::optional<qint64> unread = co_await std::move(reading);
        showUnreadIfIncreased(unread, false);
        container.reset();
        co_return result;
    } catch (...) {
        container.reset();
        co_return false;
    }
}

BackgroundTaskBody callbackDispatcher() {
    return [] { return runBackgroundPollTask(); };
}

}  // namespace kx
