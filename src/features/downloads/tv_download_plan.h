// The TV downloads screens' planning rules: whether an episode fits on each storage place
// (internal memory, USB drives, memory cards), which place to offer, which watched
// episodes to delete for room, the current place's space summary and warning, and the TV
// wording of the queue and finished lines.
#pragma once

#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"
#include "features/downloads/storage_locations.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct DownloadProgress;
struct DownloadWindow;

// What must stay free on a place after a download.
inline constexpr qint64 tvSystemReserveBytes = qint64(1) << 30;
// The episode size assumed without a better estimate.
inline constexpr qint64 tvDefaultEpisodeBytes = 3 * tvSystemReserveBytes;

enum class TvPlanTone { ok, warn, block, unknown };

struct TvLocationPlan {
    StorageLocation location;
    QString name;
    QString shortName;
    bool ok = false;
    TvPlanTone tone = TvPlanTone::unknown;
    QString message;
    // The place's free space less what downloads waiting there still need, at least 0.
    std::optional<qint64> freeBytes;
    // freeBytes less the episode; may be negative.
    std::optional<qint64> bytesAfter;
};

enum class TvSpaceLevel { ok, low, full, unknown };

struct TvSpaceSummary {
    TvSpaceLevel level = TvSpaceLevel::unknown;
    std::optional<qint64> freeBytes;
    qint64 usedBytes = 0;     // this app's downloads on the place
    qint64 episodeBytes = 0;  // the typical episode size of the estimate
    qint64 episodesFit = 0;   // more episodes that fit above the reserve

    // "Còn trống 12,0 GB, đủ khoảng 3 tập", or "Chưa đọc được chỗ trống".
    QString freeLine() const;
};

struct TvSpaceAlert {
    QString title;
    QString body;
    bool isFull = false;
};

// Position at least 10 s and at least 95 % of a known duration.
bool isWatched(const OfflineItem& item);
// Whether the record's folder lies in the place's folder ("\" and "/" alike; a sibling
// folder that merely starts with the same letters does not).
bool itemOnLocation(const OfflineItem& item, const StorageLocation& location);
// Completed, watched records on the place, oldest finished first.
QList<OfflineItem> watchedOn(const QList<OfflineItem>& items, const StorageLocation& location);
// What queued and downloading records on the place still need, leaving out `exceptId`.
qint64 pendingBytesOn(const QList<OfflineItem>& items, const StorageLocation& location,
                      const std::optional<QString>& exceptId);
// 1 for the first place that is not internal, 2 for the second, ...; 1 when not listed.
int removableIndexOf(const QList<StorageLocation>& locations, const StorageLocation& location);
// "Bộ nhớ trong của TV", "Ổ USB / thẻ nhớ", "Ổ USB / thẻ nhớ 2".
QString tvLocationName(const StorageLocation& location, int index);
// "Bộ nhớ trong", "Ổ USB / thẻ nhớ", "Ổ USB / thẻ nhớ 2".
QString tvLocationShort(const StorageLocation& location, int index);
// The truncated mean size of the completed records of known size; else the fallback,
// else 3 GiB.
qint64 typicalEpisodeBytes(const QList<OfflineItem>& items, qint64 fallback = tvDefaultEpisodeBytes);

// One plan per place, in the places' order. An episode of unknown size plans as 0 bytes.
QList<TvLocationPlan> planLocations(qint64 episodeBytes, const QList<OfflineItem>& items,
                                    const QList<StorageLocation>& locations,
                                    const std::optional<QString>& exceptId = std::nullopt);
TvLocationPlan planLocation(qint64 typicalBytes, qint64 episodeBytes, const StorageLocation& location,
                            const QString& name, qint64 pendingBytes, const QString& shortName);
// The saved place when it can take the episode, else the roomiest usable one; none
// when no place can.
std::optional<TvLocationPlan> preferredPlan(const QList<TvLocationPlan>& plans,
                                            const std::optional<QString>& savedFolder,
                                            const std::optional<QString>& savedLocationId);
// The saved place, usable or not, else the first; none without plans.
std::optional<TvLocationPlan> primaryPlan(const QList<TvLocationPlan>& plans,
                                          const std::optional<QString>& savedFolder,
                                          const std::optional<QString>& savedLocationId);
// The oldest watched records whose deletion makes room for `neededBytes` plus the reserve;
// empty when there is room already or when even all of them are not enough.
QList<OfflineItem> pickWatchedToFree(const QList<OfflineItem>& watched, qint64 freeBytes, qint64 neededBytes);

// Paused because the place ran out of space.
bool isNoSpacePause(const OfflineItem& item);
QString tvQueueLine(const OfflineItem& item, const std::optional<StorageLocation>& location,
                    const std::optional<DownloadProgress>& progress, QueueWait wait);
QString tvQueueHeader(const QList<OfflineItem>& items, QueueWait wait, const std::optional<DownloadWindow>& window);
QString tvDoneLine(const OfflineItem& item, bool autoDeleteWatched);
// "Tắt", or the window's label.
QString tvNightValue(const std::optional<DownloadWindow>& window);

TvSpaceSummary tvSpaceSummary(const QList<OfflineItem>& items, const StorageLocation& location);
// A warning when the place is full or nearly so; none otherwise.
std::optional<TvSpaceAlert> tvSpaceAlert(const TvSpaceSummary& summary, const StorageLocation& location,
                                         bool anotherPlaceExists);

}  // namespace kx
