/*
 * Works out from the download records and the places' free space what fits where, and words the
 * result for the TV screens. planLocations names each place, sums what its waiting downloads still
 * need and lets planLocation judge it; preferredPlan and primaryPlan then choose among the plans.
 * tvSpaceSummary measures a single place, and tvSpaceAlert turns that summary into a warning.
 * Nothing is remembered between calls, so the answers are as fresh as the lists passed in. Plans
 * and summary share the size estimate, the reserve and the folder matching, but only plans
 * subtract waiting downloads.
 */
#include "features/downloads/tv_download_plan.h"

#include "core/offline/download_progress.h"
#include "core/offline/download_window.h"
#include "features/downloads/downloads_display.h"

#include <algorithm>

namespace kx {

namespace {

const QString tvPlanUsbName = QStringLiteral("Ổ USB / thẻ nhớ");

// A missing or non-numeric entry reads as 0, which isWatched treats as unknown.
double tvPlanMetaNumber(const OfflineItem& item, const QString& key) {
    return item.meta.value(key).toDouble();
}

QString tvPlanSlashed(QString folder) {
    return folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The place's folder as a prefix: "/" ended (so "/mnt/usb" does not hold "/mnt/usb2"),
// written with "/" only. Worked out once per place, not per record.
QString tvPlanFolderPrefix(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return tvPlanSlashed(folder);
    return tvPlanSlashed(folder + QLatin1Char('/'));
}

// The equality test is needed because `prefix` ends in "/": a record lying directly in "/mnt/usb"
// does not start with "/mnt/usb/". `prefix` must come from tvPlanFolderPrefix for the same folder.
bool tvPlanInFolder(const OfflineItem& item, const QString& folder, const QString& prefix) {
    if (item.dirPath == folder)
        return true;
    // Only a path with a backslash is rewritten, which spares a copy for the others: "D:\phim\a"
    // becomes "D:/phim/a" and matches the prefix "D:/phim/".
    if (item.dirPath.contains(QLatin1Char('\\')))
        return tvPlanSlashed(item.dirPath).startsWith(prefix);
    return item.dirPath.startsWith(prefix);
}

// Either the folder or the id is enough, so a saved place is still found when just one of the two
// has changed. With neither saved, nothing matches.
bool tvPlanMatchesSaved(const TvLocationPlan& plan, const std::optional<QString>& savedFolder,
                        const std::optional<QString>& savedLocationId) {
    return (savedFolder && plan.location.folder == *savedFolder) ||
           (savedLocationId && plan.location.id == *savedLocationId);
}

// The first match in list order wins; a folder match has no priority over an id match. The pointer
// leads into `plans`, so it must not outlive that list.
const TvLocationPlan* tvPlanSaved(const QList<TvLocationPlan>& plans, const std::optional<QString>& savedFolder,
                                  const std::optional<QString>& savedLocationId) {
    for (const TvLocationPlan& plan : plans) {
        if (tvPlanMatchesSaved(plan, savedFolder, savedLocationId))
            return &plan;
    }
    return nullptr;
}

}  // namespace

bool isWatched(const OfflineItem& item) {
    const double position = tvPlanMetaNumber(item, QStringLiteral("positionSec"));
    const double watched = tvPlanMetaNumber(item, QStringLiteral("watchedDurationSec"));
    // The duration noted while watching is preferred over the record's general one, which serves
    // only when the former is missing or 0.
    const double duration = watched > 0 ? watched : tvPlanMetaNumber(item, QStringLiteral("durationSec"));
    // Position 2600 of 2700 s is 0.963 and counts as watched; 2500 of 2700 s is 0.926 and does
    // not. The 10 s floor keeps a very short duration from counting almost at once, and the
    // duration test guards the division.
    return position >= 10 && duration > 0 && position / duration >= 0.95;
}

bool itemOnLocation(const OfflineItem& item, const StorageLocation& location) {
    return tvPlanInFolder(item, location.folder, tvPlanFolderPrefix(location.folder));
}

QList<OfflineItem> watchedOn(const QList<OfflineItem>& items, const StorageLocation& location) {
    const QString prefix = tvPlanFolderPrefix(location.folder);
    QList<OfflineItem> watched;
    for (const OfflineItem& item : items) {
        if (item.status == OfflineStatus::completed && isWatched(item) && tvPlanInFolder(item, location.folder, prefix))
            watched.append(item);
    }
    // A record without a completion time sorts by its creation time. The sort is stable, so
    // records with equal times keep their order from `items`.
    std::stable_sort(watched.begin(), watched.end(), [](const OfflineItem& a, const OfflineItem& b) {
        return a.completedAt.value_or(a.createdAt) < b.completedAt.value_or(b.createdAt);
    });
    return watched;
}

qint64 pendingBytesOn(const QList<OfflineItem>& items, const StorageLocation& location,
                      const std::optional<QString>& exceptId) {
    const QString prefix = tvPlanFolderPrefix(location.folder);
    qint64 pending = 0;
    for (const OfflineItem& item : items) {
        // Paused and failed records reserve nothing, so resuming one later takes space that no
        // plan made meanwhile has set aside.
        if (item.status != OfflineStatus::queued && item.status != OfflineStatus::downloading)
            continue;
        if (!tvPlanInFolder(item, location.folder, prefix) || (exceptId && item.id() == *exceptId))
            continue;
        // A record whose size is unknown (0) or smaller than what has already arrived adds 0
        // instead of lowering the sum.
        pending += std::max<qint64>(item.sizeBytes - item.downloadedBytes, 0);
    }
    return pending;
}

// Counts places that are not internal up to the wanted id. For internal, USB A, USB B the answers
// are 1, 1 and 2; the internal place's count of 0 is raised to 1, and tvLocationName ignores the
// index for it anyway.
int removableIndexOf(const QList<StorageLocation>& locations, const StorageLocation& location) {
    int count = 0;
    for (const StorageLocation& each : locations) {
        if (each.kind != StorageKind::internal)
            ++count;
        if (each.id == location.id)
            return std::max(count, 1);
    }
    return 1;
}

QString tvLocationName(const StorageLocation& location, int index) {
    if (location.kind == StorageKind::internal)
        return QStringLiteral("Bộ nhớ trong của TV");
    // The first removable place carries no number, so a TV with a single drive shows the plain
    // name.
    return index > 1 ? tvPlanUsbName + QLatin1Char(' ') + QString::number(index) : tvPlanUsbName;
}

QString tvLocationShort(const StorageLocation& location, int index) {
    if (location.kind == StorageKind::internal)
        return QStringLiteral("Bộ nhớ trong");
    return tvLocationName(location, index);
}

qint64 typicalEpisodeBytes(const QList<OfflineItem>& items, qint64 fallback) {
    qint64 total = 0;
    qint64 count = 0;
    for (const OfflineItem& item : items) {
        // Records of size 0 are left out, as they would pull the mean down. Completed sizes of 2
        // and 4 GiB give 3 GiB.
        if (item.status == OfflineStatus::completed && item.sizeBytes > 0) {
            total += item.sizeBytes;
            ++count;
        }
    }
    if (count > 0)
        return total / count;
    return fallback > 0 ? fallback : tvDefaultEpisodeBytes;
}

QList<TvLocationPlan> planLocations(qint64 episodeBytes, const QList<OfflineItem>& items,
                                    const QList<StorageLocation>& locations, const std::optional<QString>& exceptId) {
    // Until something has completed, the episode being planned is the estimate itself: a 2 GiB
    // episode gives 2 GiB, one of unknown size gives 3 GiB.
    const qint64 typical = typicalEpisodeBytes(items, episodeBytes > 0 ? episodeBytes : tvDefaultEpisodeBytes);
    QList<TvLocationPlan> plans;
    plans.reserve(locations.size());
    for (const StorageLocation& location : locations) {
        const int index = removableIndexOf(locations, location);
        plans.append(planLocation(typical, episodeBytes, location, tvLocationName(location, index),
                                  pendingBytesOn(items, location, exceptId), tvLocationShort(location, index)));
    }
    return plans;
}

// Judges one place. With 12 GiB free, 2 GiB pending and a 3 GiB episode, 10 GiB is usable and 7
// GiB remains; above the 1 GiB reserve that holds two more 3 GiB episodes, so the tone is ok. With
// 11 GiB free only one more fits and the tone is warn.
TvLocationPlan planLocation(qint64 typicalBytes, qint64 episodeBytes, const StorageLocation& location,
                            const QString& name, qint64 pendingBytes, const QString& shortName) {
    TvLocationPlan plan;
    plan.location = location;
    plan.name = name;
    plan.shortName = shortName;
    // Unreadable free space does not block the download. Both byte fields stay empty, which
    // callers must expect even though `ok` is true.
    if (!location.freeBytes) {
        plan.ok = true;
        plan.tone = TvPlanTone::unknown;
        plan.message = QStringLiteral("Không đọc được chỗ trống. Nếu hết chỗ giữa chừng, app sẽ tạm dừng và báo.");
        return plan;
    }
    const qint64 free = std::max<qint64>(*location.freeBytes - std::max<qint64>(pendingBytes, 0), 0);
    const qint64 after = free - episodeBytes;
    plan.freeBytes = free;
    plan.bytesAfter = after;
    // Ending exactly on the reserve is still allowed; it then reports that no further episode
    // fits.
    if (after < tvSystemReserveBytes) {
        plan.ok = false;
        plan.tone = TvPlanTone::block;
        plan.message = QStringLiteral("Không đủ chỗ: cần ") + formatSize(episodeBytes) +
                       QStringLiteral(" và giữ lại 1 GB cho hệ thống");
        return plan;
    }
    const qint64 episode = typicalBytes > 0 ? typicalBytes : tvDefaultEpisodeBytes;
    // `episodeBytes` decides whether this episode fits, while the typical size only estimates how
    // many could follow. The division rounds down.
    const qint64 more = std::max<qint64>((after - tvSystemReserveBytes) / episode, 0);
    plan.ok = true;
    plan.tone = more < 2 ? TvPlanTone::warn : TvPlanTone::ok;
    plan.message = QStringLiteral("Tải xong còn ") + formatSize(after);
    if (more >= 2)
        plan.message += QStringLiteral(", đủ thêm khoảng %1 tập").arg(more);
    else if (more == 1)
        plan.message += QStringLiteral(", chỉ đủ thêm khoảng 1 tập nữa");
    else
        plan.message += QStringLiteral(", không đủ thêm tập nào nữa");
    return plan;
}

std::optional<TvLocationPlan> preferredPlan(const QList<TvLocationPlan>& plans,
                                            const std::optional<QString>& savedFolder,
                                            const std::optional<QString>& savedLocationId) {
    // A saved place that is blocked is passed over here, unlike in primaryPlan, and the search
    // below takes over.
    if (const TvLocationPlan* saved = tvPlanSaved(plans, savedFolder, savedLocationId); saved && saved->ok)
        return *saved;
    const TvLocationPlan* best = nullptr;
    for (const TvLocationPlan& plan : plans) {
        if (!plan.ok)
            continue;
        // A usable place with unreadable space ranks as -1, below every measured one, since a
        // measured usable place has at least the reserve left. On a tie the earlier place stays.
        if (!best || plan.bytesAfter.value_or(-1) > best->bytesAfter.value_or(-1))
            best = &plan;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

std::optional<TvLocationPlan> primaryPlan(const QList<TvLocationPlan>& plans,
                                          const std::optional<QString>& savedFolder,
                                          const std::optional<QString>& savedLocationId) {
    if (plans.isEmpty())
        return std::nullopt;
    // Returned even when blocked: the caller reads `ok` from it to decide whether to open the
    // no-space dialog.
    if (const TvLocationPlan* saved = tvPlanSaved(plans, savedFolder, savedLocationId))
        return *saved;
    return plans.first();
}

QList<OfflineItem> pickWatchedToFree(const QList<OfflineItem>& watched, qint64 freeBytes, qint64 neededBytes) {
    const qint64 target = neededBytes + tvSystemReserveBytes;
    if (freeBytes >= target)
        return {};
    QList<OfflineItem> pick;
    qint64 free = freeBytes;
    for (const OfflineItem& item : watched) {
        pick.append(item);
        free += item.sizeBytes;
        if (free >= target)
            return pick;
    }
    // Deleting all of them would still not make room: delete none.
    return {};
}

bool isNoSpacePause(const OfflineItem& item) {
    return item.status == OfflineStatus::paused && item.errorCode == QStringLiteral("NO_SPACE");
}

QString tvQueueLine(const OfflineItem& item, const std::optional<StorageLocation>& location,
                    const std::optional<DownloadProgress>& progress, QueueWait wait) {
    if (!isNoSpacePause(item))
        return queueLine(item, progress, wait);
    // The need is what is still missing, not the full size: bytes already downloaded are
    // subtracted, and the result never drops below 0.
    const QString need = QStringLiteral("Cần ") + formatSize(std::max<qint64>(item.sizeBytes - item.downloadedBytes, 0));
    if (!location || !location->freeBytes)
        return need + QStringLiteral(" · hết chỗ trống");
    const QString place = location->kind == StorageKind::internal ? QStringLiteral("TV") : tvPlanUsbName;
    return need + QStringLiteral(" · ") + place + QStringLiteral(" còn ") + formatSize(*location->freeBytes);
}

QString tvQueueHeader(const QList<OfflineItem>& items, QueueWait wait, const std::optional<DownloadWindow>& window) {
    // One record paused for space outranks everything else in the header, even while others are
    // downloading, because it needs the user to act.
    if (std::any_of(items.begin(), items.end(), isNoSpacePause))
        return QStringLiteral("ĐANG CHỜ · TẠM DỪNG VÌ HẾT CHỖ");
    // The number shown is the length of the whole list, including records that are still waiting.
    if (std::any_of(items.begin(), items.end(),
                    [](const OfflineItem& item) { return item.status == OfflineStatus::downloading; }))
        return QStringLiteral("ĐANG TẢI · %1 TẬP").arg(items.size());
    switch (wait) {
    case QueueWait::waitingWifi:
        return QStringLiteral("ĐANG CHỜ · CHỜ WI-FI");
    case QueueWait::noNetwork:
        return QStringLiteral("ĐANG CHỜ · CHỜ CÓ MẠNG");
    case QueueWait::waitingWindow:
        return window ? QStringLiteral("ĐANG CHỜ · TẢI BAN ĐÊM ") + window->label()
                      : QStringLiteral("ĐANG CHỜ · CHỜ GIỜ TẢI BAN ĐÊM");
    case QueueWait::none:
        break;
    }
    return QStringLiteral("ĐANG CHỜ · %1 TẬP").arg(items.size());
}

// The note about automatic deletion appears only for a watched record with the setting on; an
// unwatched one shows its watch text either way.
QString tvDoneLine(const OfflineItem& item, bool autoDeleteWatched) {
    QString state;
    if (isWatched(item))
        state = autoDeleteWatched ? QStringLiteral("đã xem xong, sẽ tự xóa") : QStringLiteral("đã xem xong");
    else
        state = watchText(item);
    return formatSize(item.sizeBytes) + QStringLiteral(" · ") + state;
}

QString tvNightValue(const std::optional<DownloadWindow>& window) {
    return window ? window->label() : QStringLiteral("Tắt");
}

QString TvSpaceSummary::freeLine() const {
    if (!freeBytes)
        return QStringLiteral("Chưa đọc được chỗ trống");
    return QStringLiteral("Còn trống ") + formatSize(*freeBytes) + QStringLiteral(", đủ khoảng %1 tập").arg(episodesFit);
}

TvSpaceSummary tvSpaceSummary(const QList<OfflineItem>& items, const StorageLocation& location) {
    TvSpaceSummary summary;
    summary.episodeBytes = typicalEpisodeBytes(items);
    const QString prefix = tvPlanFolderPrefix(location.folder);
    for (const OfflineItem& item : items) {
        // An unfinished record counts only the bytes that have arrived, a completed one its full
        // size.
        if (tvPlanInFolder(item, location.folder, prefix))
            summary.usedBytes += item.status == OfflineStatus::completed ? item.sizeBytes : item.downloadedBytes;
    }
    // The level stays unknown here, so tvSpaceAlert gives no warning, yet the used bytes are
    // already filled in.
    if (!location.freeBytes)
        return summary;
    const qint64 episode = summary.episodeBytes > 0 ? summary.episodeBytes : tvDefaultEpisodeBytes;
    // The place's own figure: downloads still waiting are not subtracted here.
    summary.freeBytes = location.freeBytes;
    // With 3 GiB episodes, 8 GiB free fits 2 (ok), 6 GiB fits 1 (low) and 3 GiB fits 0 (full). The
    // lower bound of 0 matters when free space is under the reserve and the division could turn
    // negative.
    summary.episodesFit = std::max<qint64>((*location.freeBytes - tvSystemReserveBytes) / episode, 0);
    summary.level = summary.episodesFit == 0 ? TvSpaceLevel::full
                     : summary.episodesFit == 1 ? TvSpaceLevel::low
                                                : TvSpaceLevel::ok;
    return summary;
}

std::optional<TvSpaceAlert> tvSpaceAlert(const TvSpaceSummary& summary, const StorageLocation& location,
                                         bool anotherPlaceExists) {
    if (!summary.freeBytes || (summary.level != TvSpaceLevel::full && summary.level != TvSpaceLevel::low))
        return std::nullopt;
    const bool internal = location.kind == StorageKind::internal;
    const QString place = internal ? QStringLiteral("Bộ nhớ TV") : tvPlanUsbName;
    // Plugging in a USB drive is suggested only when the internal memory is the sole place.
    const QString hint = internal && !anotherPlaceExists ? QStringLiteral("cắm ổ USB") : QStringLiteral("chọn nơi lưu khác");
    if (summary.level == TvSpaceLevel::full) {
        return TvSpaceAlert{place + QStringLiteral(" gần đầy"),
                            QStringLiteral("Còn ") + formatSize(*summary.freeBytes) +
                                QStringLiteral(", không đủ cho thêm một tập 4K (khoảng ") +
                                formatSize(summary.episodeBytes) + QStringLiteral("). Xóa tập đã xem hoặc ") + hint +
                                QStringLiteral(" để tải tiếp."),
                            true};
    }
    return TvSpaceAlert{place + QStringLiteral(" sắp đầy"),
                        QStringLiteral("Còn ") + formatSize(*summary.freeBytes) +
                            QStringLiteral(", chỉ đủ khoảng %1 tập 4K nữa. Nên xóa tập đã xem hoặc ").arg(summary.episodesFit) +
                            hint + QStringLiteral("."),
                        false};
}

}  // namespace kx
