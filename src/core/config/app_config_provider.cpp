/*
 * Loads the configuration for the app and keeps it fresh. A build answers from the cache and
 * queues a background refresh, or waits for the network when the cache gives nothing. Both ways,
 * and a refresh asked for by hand, meet in fetchOnce, which shares one running fetch. Since
 * coroutines can resume after a rebuild or after the notifier is gone, they hold shared flags and
 * check them before touching its state. The providers at the end build the HTTP client and
 * repository underneath.
 */
#include "core/config/app_config_provider.h"

#include "core/config/config_error_detail.h"
#include "core/config/config_http_client.h"
#include "core/device/device_identity.h"
#include "core/env.h"
#include "core/first_page_shown.h"
#include "data/db/app_database.h"
#include "platform/async/shared_task.h"

#include <QCoreApplication>
#include <QTimer>

namespace kx {

AppConfigNotifier::AppConfigNotifier() = default;

// The flags are shared with suspended coroutines and queued callbacks, so they outlive this object
// and tell those that it must no longer be touched.
AppConfigNotifier::~AppConfigNotifier() {
    *m_alive = false;
    *m_current = false;
}

QCoro::Task<LoadedConfig> AppConfigNotifier::build(Ref& ref) {
    // Watched before the first await, so a new repository rebuilds the holder.
    std::shared_ptr<ConfigRepository> repository = ref.watch(configRepositoryProvider);
    *m_current = false;
    // Each build gets a flag of its own. Resetting a single shared one to true would make
    // coroutines of an earlier build look current again.
    std::shared_ptr<bool> current = std::make_shared<bool>(true);
    m_current = current;
    ref.onDispose([current] { *current = false; });

    std::shared_ptr<Completion> firstPageShown = ref.read(firstPageShownProvider);
    const std::optional<LoadedConfig> cached = co_await repository->readCached();
    if (cached) {
        if (*current) {
            // The cache shows at once; a fresh copy is fetched on a later turn, once the
            // first page is on screen (the first page needs no network call of ours).
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [this, current, repository, firstPageShown, config = *cached] {
                                   // Tested again because a rebuild or disposal can happen between
                                   // queuing the timer and its turn. The flag comes first, since
                                   // `this` may be gone by then.
                                   if (*current)
                                       spawn(refreshOnceShown(firstPageShown, current, repository, config),
                                             [](bool) {}, &logConfigLoadError);
                               });
        }
        co_return *cached;
    }
    if (!*current)
        throw std::runtime_error("the configuration holder was rebuilt");  // dropped: a newer build runs

    std::exception_ptr failure;
    try {
        co_return co_await fetchOnce(repository, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    // A stale build still rethrows but does not log.
    if (*current)
        logConfigLoadError(failure);
    std::rethrow_exception(failure);
}

QCoro::Task<bool> AppConfigNotifier::refresh() {
    std::shared_ptr<ConfigRepository> repository = ref().read(configRepositoryProvider);
    const AsyncValue<LoadedConfig> before = state();
    if (before.hasValue())
        co_return co_await refreshKeepingData(std::move(repository), before.value());

    // Copied before the await: after a rebuild m_current points to the new build's flag, and
    // testing that one would let this old outcome overwrite the newer state.
    std::shared_ptr<bool> current = m_current;
    // The error stays at hand while loading, so the error page stays up during the retry.
    setState(before.asLoading());
    std::optional<LoadedConfig> loaded;
    std::exception_ptr failure;
    try {
        loaded = co_await fetchOnce(repository, std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!*current)
        co_return loaded.has_value();  // disposed or rebuilt meanwhile: the outcome is dropped
    if (loaded) {
        setState(AsyncValue<LoadedConfig>::data(*loaded));
    } else {
        logConfigLoadError(failure);
        setState(AsyncValue<LoadedConfig>::error(failure));
    }
    co_return loaded.has_value();
}

QCoro::Task<bool> AppConfigNotifier::refreshOnceShown(std::shared_ptr<Completion> firstPageShown,
                                                      std::shared_ptr<bool> current,
                                                      std::shared_ptr<ConfigRepository> repository,
                                                      LoadedConfig config) {
    // The parameters are held by value in the coroutine's frame, so this wait may last longer than
    // the build that queued it.
    co_await *firstPageShown;
    // `current` is false once this notifier is rebuilt or gone.
    if (!*current)
        co_return false;
    QCoro::Task<bool> refreshing = refreshKeepingData(std::move(repository), std::move(config));
    co_return co_await std::move(refreshing);
}

// Unlike the path without data, this one sets no loading state. Only ConfigUnavailableException is
// absorbed; other exceptions reach the caller with the state untouched.
QCoro::Task<bool> AppConfigNotifier::refreshKeepingData(std::shared_ptr<ConfigRepository> repository,
                                                        LoadedConfig current) {
    std::shared_ptr<bool> stillCurrent = m_current;
    std::optional<LoadedConfig> next;
    try {
        next = co_await fetchOnce(repository, current);
    } catch (const ConfigUnavailableException&) {
        // No source answered: keep running on the configuration held.
        next.reset();
    }
    if (!next || !*stillCurrent)
        co_return false;
    setState(AsyncValue<LoadedConfig>::data(*next));
    co_return true;
}

QCoro::Task<LoadedConfig> AppConfigNotifier::fetchOnce(const std::shared_ptr<ConfigRepository>& repository,
                                                       const std::optional<LoadedConfig>& current) {
    std::shared_ptr<SharedTask<LoadedConfig>> flight = m_inFlight;
    if (!flight) {
        flight = std::make_shared<SharedTask<LoadedConfig>>(
            repository->fetch(current ? std::optional<AppConfig>(current->config) : std::nullopt));
        // Stored before the hook is registered; if the hook ran at once for a finished fetch,
        // storing afterwards would leave that old outcome in place for later calls.
        m_inFlight = flight;
        // The hook holds the flight weakly, so the flight does not keep itself alive, and it
        // clears m_inFlight only if that is still the same flight. m_alive is read first because
        // the fetch can outlast the notifier.
        flight->onDone([this, alive = m_alive, done = std::weak_ptr(flight)] {
            if (*alive && m_inFlight == done.lock())
                m_inFlight.reset();
        });
    }
    return flight->result();
}

const Provider<std::shared_ptr<http::HttpClient>> configHttpClientProvider(
    "configHttpClientProvider", [](Ref& ref) {
        std::shared_ptr<http::HttpClient> client = makeConfigHttpClient(ref.watch(deviceIdentityProvider).userAgent());
        ref.onDispose([client] { client->close(true); });
        return client;
    });

// Watching, rather than reading, links the chain: a changed device identity gives a new client,
// then a new repository, and that reruns AppConfigNotifier::build.
const Provider<std::shared_ptr<ConfigRepository>> configRepositoryProvider(
    "configRepositoryProvider", [](Ref& ref) {
        std::shared_ptr<http::HttpClient> http = ref.watch(configHttpClientProvider);
        std::shared_ptr<AppDatabase> database = ref.watch(appDatabaseProvider);
        return std::make_shared<ConfigRepository>(
            std::move(http), DbConfigCache(std::move(database)), ConfigVerifier::withBuiltInKeys(),
            ConfigSourceLists{builtInServiceOrigin(), AppEnv::bootstrapFallbackApiBases(),
                              ConfigSources::staticConfigUrls()});
    });

const AsyncNotifierProvider<AppConfigNotifier> appConfigProvider("appConfigProvider");

}  // namespace kx
