/*
 * Computes the figures behind the metered-data and download rows. Both providers take their
 * sources through ref.watch, so a replaced source makes them compute again, and both are
 * autoDispose. For downloads, the records are read first, then the free space of the first
 * record's folder, and summarizeDownloads() combines the two.
 */
#include "features/account/settings/settings_services.h"

#include "core/netquality/data_meter_providers.h"
#include "core/netquality/format_bytes_vi.h"
#include "core/netquality/monthly_data_usage.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_store.h"

namespace kx {

DownloadStorageSummary summarizeDownloads(const QList<OfflineItem>& items, std::optional<qint64> freeBytes) {
    DownloadStorageSummary summary;
    // A completed record of 300 bytes and an unfinished one with 50 of 200 bytes downloaded add up
    // to 350.
    for (const OfflineItem& item : items)
        summary.totalBytes += item.status == OfflineStatus::completed ? item.sizeBytes : item.downloadedBytes;
    summary.freeBytes = freeBytes;
    return summary;
}

QString downloadSummaryLine(const DownloadStorageSummary& summary) {
    QString line = QStringLiteral("Phim đã tải ") + formatBytesVi(summary.totalBytes);
    if (summary.freeBytes)
        line += QStringLiteral(" · còn trống ") + formatBytesVi(*summary.freeBytes);
    return line;
}

const FutureProvider<qint64> monthlyMeteredUsageProvider(
    "monthlyMeteredUsageProvider",
    [](Ref& ref) -> QCoro::Task<qint64> {
        const std::shared_ptr<MonthlyDataUsage> usage = ref.watch(monthlyDataUsageProvider);
        co_return co_await usage->read();
    },
    ProviderLifetime::autoDispose);

const FutureProvider<DownloadStorageSummary> downloadStorageSummaryProvider(
    "downloadStorageSummaryProvider",
    [](Ref& ref) -> QCoro::Task<DownloadStorageSummary> {
        const std::shared_ptr<OfflineStore> store = ref.watch(offlineStoreProvider);
        // Watched before the first wait: the ref is only good for dependencies until then.
        const std::shared_ptr<FreeSpaceProvider> freeSpace = ref.watch(freeSpaceProvider);
        const QList<OfflineItem> items = co_await store->all();
        std::optional<qint64> freeBytes;
        // Without records there is no folder to ask about, so the free space stays unknown and the
        // line shows only the total.
        if (!items.isEmpty()) {
            try {
                freeBytes = co_await freeSpace->freeBytes(items.first().dirPath);
            } catch (...) {
                freeBytes.reset();
            }
        }
        co_return summarizeDownloads(items, freeBytes);
    },
    ProviderLifetime::autoDispose);

}  // namespace kx
