// The configuration holder the whole app reads: loading, then the verified configuration
// (from the cache at once when it is usable, else from the network), or the error that
// lists every address tried. A background refresh and the gate's retry share one fetch.
//
//   const AsyncValue<LoadedConfig> state = ref.watch(appConfigProvider);
//   if (state.hasValue()) ... state.value().config.features.flag("tlsPinning") ...
#pragma once

#include "core/config/config_repository.h"
#include "core/config/loaded_config.h"
#include "platform/http/http_client.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kx {

class Completion;
template <typename T>
class SharedTask;

class AppConfigNotifier : public AsyncNotifier<LoadedConfig> {
public:
    AppConfigNotifier();
    ~AppConfigNotifier() override;

    // The cached configuration at once (refreshed in the background once the first page is
    // on screen), or the result of a fetch when there is no usable cache.
    QCoro::Task<LoadedConfig> build(Ref& ref) override;

    // Fetches again (joining a fetch already running). With a configuration held the state
    // stays data and is replaced only by a newer one; without one it goes through loading
    // to data or error. Answers whether a configuration is held afterwards.
    QCoro::Task<bool> refresh();

private:
    // Once `firstPageShown` completes, refreshes unless the build of `current` is stale.
    QCoro::Task<bool> refreshOnceShown(std::shared_ptr<Completion> firstPageShown, std::shared_ptr<bool> current,
                                       std::shared_ptr<ConfigRepository> repository, LoadedConfig config);
    QCoro::Task<bool> refreshKeepingData(std::shared_ptr<ConfigRepository> repository, LoadedConfig current);
    // One fetch at a time: a call while one runs gets that fetch's outcome, even when it
    // was started from another configuration.
    QCoro::Task<LoadedConfig> fetchOnce(const std::shared_ptr<ConfigRepository>& repository,
                                        const std::optional<LoadedConfig>& current);

    // False once this notifier is gone; coroutines check it after each await.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // True while the latest build is current; false once rebuilt or disposed.
    std::shared_ptr<bool> m_current = std::make_shared<bool>(false);
    std::shared_ptr<SharedTask<LoadedConfig>> m_inFlight;
};

// The configuration fetch's own HTTP client (no interceptors, never pinned).
extern const Provider<std::shared_ptr<http::HttpClient>> configHttpClientProvider;
// The configuration sources over that client, the local database and the build's lists.
extern const Provider<std::shared_ptr<ConfigRepository>> configRepositoryProvider;
// The loaded configuration; the container never retries a failed build by itself.
extern const AsyncNotifierProvider<AppConfigNotifier> appConfigProvider;

}  // namespace kx
