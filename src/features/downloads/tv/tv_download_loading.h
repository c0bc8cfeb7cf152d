// What the TV download flows read afresh before each plan: the storage places (free
// space read anew), every record on the device whichever account made it, and the
// download settings; and the deletion of several records one after another.
#pragma once

#include "core/offline/offline_item.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/storage_locations.h"

#include <QCoro/QCoroTask>

namespace kx {

class ProviderContainer;

struct TvDownloadSnapshot {
    QList<StorageLocation> locations;  // none when they cannot be read
    QList<OfflineItem> records;
    DownloadSettings settings;  // the defaults when they cannot be read
};

// Fails only when the records cannot be read.
QCoro::Task<TvDownloadSnapshot> tvLoadDownloads(ProviderContainer* container);
// Deletes each record in turn; one that fails is skipped.
QCoro::Task<> tvDeleteAll(ProviderContainer* container, QList<OfflineItem> items);
// What the record still needs to finish, at least 0.
qint64 tvRemainingBytes(const OfflineItem& item);

}  // namespace kx
