#include "services/downloads/download_queue_provider.h"

#include "core/netquality/data_meter_providers.h"
#include "core/offline/download_progress_hub.h"
#include "core/offline/download_queue.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_api.h"
#include "core/offline/offline_download_client.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "core/offline/offline_store_lock.h"
#include "data/db/db_location.h"
#include "services/settings/app_settings.h"
#include "services/downloads/downloads_service.h"
#include "platform/async/spawn.h"

namespace kx {

namespace {

// Removes the watched downloads once the settings are loaded, when the user asked for it.
QCoro::Task<> queueProviderAutoDelete(ProviderContainer* container, std::shared_ptr<OfflineStore> store,
                                      std::shared_ptr<OfflineItemRemover> remover) {
    QCoro::Task<AppSettings> loading = container->notifier(appSettingsProvider).loaded();
    const AppSettings settings = co_await std::move(loading);
    if (!settings.autoDeleteWatched())
        co_return;
    QCoro::Task<int> deleting = deleteWatchedDownloads(store, [remover](QString id) { return remover->deleteItem(id); });
    co_await std::move(deleting);
}

}  // namespace

const Provider<std::shared_ptr<DownloadQueue>> downloadQueueProvider(
    "downloadQueueProvider", [](Ref& ref) {
        std::shared_ptr<OfflineStore> store = ref.watch(offlineStoreProvider);
        std::shared_ptr<http::HttpClient> client = ref.watch(offlineDownloadClientProvider);
        std::shared_ptr<FreeSpaceProvider> freeSpace = ref.watch(freeSpaceProvider);
        std::shared_ptr<DownloadProgressHub> hub = ref.watch(downloadProgressHubProvider);
        std::shared_ptr<OfflineApi> api = ref.watch(offlineApiProvider);
        std::shared_ptr<NetworkKindProvider> networkKind = ref.watch(networkKindProvider);
        const AsyncValue<AppSettings> settings = ref.read(appSettingsProvider);
        const bool wifiOnly = settings.hasValue() ? settings.value().wifiOnlyDownloads() : true;
        // The meter counts the downloads' bytes on a metered network into the month's
        // data use; it lives as long as the queue.
        ref.listen(offlineDataMeterProvider, [](const std::shared_ptr<DownloadDataMeter>&) {});
        ref.read(offlineDataMeterProvider);

        auto remover = std::make_shared<OfflineItemRemover>(store);
        DownloadTaskFactory factory = [store, api, client, freeSpace, hub](const QString& id) {
            auto task = std::make_unique<DownloadTask>(id, store, api, client, freeSpace,
                                                       [hub](const DownloadProgress& progress) { hub->add(progress); });
            return queueDownloadTaskOf(std::move(task));
        };
        std::shared_ptr<DownloadQueue> queue = DownloadQueue::create(store, factory, networkKind, remover, wifiOnly);
        // Settings still loading when the queue is made: until they are read the queue keeps
        // to Wi-Fi, then takes a saved "not only on Wi-Fi" once. Later changes come through
        // the settings page.
        if (!settings.hasValue()) {
            auto applied = std::make_shared<bool>(false);
            std::weak_ptr<DownloadQueue> weakQueue = queue;
            ref.listen(appSettingsProvider, [weakQueue, applied](const AsyncValue<AppSettings>& loaded) {
                const std::shared_ptr<DownloadQueue> held = weakQueue.lock();
                if (*applied || !held || !loaded.hasValue())
                    return;
                *applied = true;
                // Only ever lifted here: a queue already let onto mobile data stays so.
                if (held->wifiOnly() && !loaded.value().wifiOnlyDownloads())
                    spawnDetached(held->setWifiOnly(false));
            });
        }
        // One writer per store: the lock lives beside the database the records are in.
        const DatabaseFolders folders = ref.watch(databaseFoldersProvider);
        if (!folders.support.isEmpty())
            queue->guardWith(joinPath(folders.support, offlineStoreLockFileName));
        ref.onDispose([queue] { spawnDetached(queue->dispose()); });
        // Watched downloads go when the queue is made, in practice at start-up.
        spawnDetached(queueProviderAutoDelete(&ref.container(), store, remover));
        return queue;
    });

}  // namespace kx
