/*
 * Gathers what the TV download screens need, and holds helpers to delete a batch and to count the
 * bytes still to come. tvLoadDownloads() reads places, records and settings one after another into
 * one snapshot. Places or settings that settle without a usable value leave the snapshot's
 * defaults, but an error from the record store passes to the caller.
 */
#include "features/downloads/tv/tv_download_loading.h"

#include "core/offline/offline_store.h"
#include "features/downloads/tv/tv_download_actions.h"
#include "services/catalog/home_settled_value.h"
#include "platform/provider/provider_container.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcTvDownloads, "korvanta.downloads.tv")
}  // namespace

QCoro::Task<TvDownloadSnapshot> tvLoadDownloads(ProviderContainer* container) {
    TvDownloadSnapshot snapshot;
    // Invalidated first so that the free space is read afresh.
    container->invalidate(storageLocationsProvider);
    QCoro::Task<std::optional<AsyncValue<QList<StorageLocation>>>> listing =
        settledValueOf(*container, storageLocationsProvider);
    const auto places = co_await std::move(listing);
    if (places && !places->hasError() && places->hasValue())
        snapshot.locations = places->value();
    else
        qCWarning(lcTvDownloads) << "storage places unreadable";

    std::shared_ptr<OfflineStore> store = container->read(offlineStoreProvider);
    QCoro::Task<QList<OfflineItem>> reading = store->all();
    snapshot.records = co_await std::move(reading);

    QCoro::Task<std::optional<AsyncValue<DownloadSettings>>> settling =
        settledValueOf(*container, downloadSettingsProvider);
    const auto settings = co_await std::move(settling);
    // Unlike unreadable places, unreadable settings are replaced by the defaults without a log
    // line.
    if (settings && !settings->hasError() && settings->hasValue())
        snapshot.settings = settings->value();
    co_return snapshot;
}

// Deletes one item at a time. A failure is logged and the loop goes on, so the caller is not told
// which items remain. The list is taken by value because the loop refers into it across
// suspensions.
QCoro::Task<> tvDeleteAll(ProviderContainer* container, QList<OfflineItem> items) {
    std::shared_ptr<TvDownloadActions> actions = container->read(tvDownloadActionsProvider);
    for (const OfflineItem& item : items) {
        try {
            QCoro::Task<> deleting = actions->deleteItem(item.id());
            co_await std::move(deleting);
        } catch (const std::exception& error) {
            qCWarning(lcTvDownloads) << "could not delete" << item.id() << error.what();
        } catch (...) {
            qCWarning(lcTvDownloads) << "could not delete" << item.id();
        }
    }
}

qint64 tvRemainingBytes(const OfflineItem& item) {
    // With 700 bytes in total and 200 stored, 500 remain; a total of 0 with 50 stored gives 0
    // instead of -50.
    return std::max<qint64>(0, item.sizeBytes - item.downloadedBytes);
}

}  // namespace kx
