// What the metered-data and download groups of the settings show: the month's metered
// bytes and the space that downloads take.
#pragma once

#include "core/offline/offline_item.h"
#include "platform/provider/provider.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct DownloadStorageSummary {
    qint64 totalBytes = 0;
    // Of the volume holding the first record's folder; none without records or when unknown.
    std::optional<qint64> freeBytes;
    bool operator==(const DownloadStorageSummary&) const = default;
};

// A completed record counts its size, any other its downloaded bytes.
DownloadStorageSummary summarizeDownloads(const QList<OfflineItem>& items, std::optional<qint64> freeBytes);

// "Phim đã tải <total>", then " · còn trống <free>" when the free space is known.
QString downloadSummaryLine(const DownloadStorageSummary& summary);

// Bytes used on metered networks this month.
extern const FutureProvider<qint64> monthlyMeteredUsageProvider;
// Fails when the records cannot be read; an unknown free space only leaves it empty.
extern const FutureProvider<DownloadStorageSummary> downloadStorageSummaryProvider;

}  // namespace kx
