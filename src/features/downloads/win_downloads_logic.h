// The desktop downloads screen's rules: which action a queue row offers, the lines of
// the queue rows, finished cards and stats card, and the desktop's own number formats
// (which differ from the shared ones: "0 KB/giây", "2,0 MB/giây", seconds).
#pragma once

#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct DownloadProgress;

namespace win_downloads {

// The one action button of a queue row.
enum class QueueAction { pause, resume, retry, prioritize };
// "Tạm dừng", "Tiếp tục", "Thử lại", "Tải trước".
QString queueActionLabel(QueueAction action);

struct DownloadStats {
    int count = 0;  // completed records
    qint64 totalBytes = 0;
    friend bool operator==(const DownloadStats&, const DownloadStats&) = default;
};

// "0 GB" below one byte; whole GB from 100 GB; one decimal from 1 GB; KB rounded up below
// 1 MB; whole MB otherwise.
QString formatGb(qint64 bytes);
// "512 / 900 MB": done in the total's unit over the total; formatGb of done without a total.
QString formatProgressBytes(qint64 doneBytes, qint64 totalBytes);
// "0 KB/giây" without a finite positive speed; "2,0 MB/giây" keeps its ",0".
QString formatSpeed(double bytesPerSecond);
// "còn 0 giây" with nothing left; empty without a usable speed; then seconds, minutes or
// hours and minutes, rounded up.
QString formatEta(qint64 remainingBytes, double bytesPerSecond);

// Queued or downloading.
bool isActive(const OfflineItem& item);
// Queued, downloading, paused or failed; anything else is a finished card.
bool isQueueItem(const OfflineItem& item);
// The row action of a record within the account's full list.
QueueAction queueActionOf(const OfflineItem& item, const QList<OfflineItem>& items);
// Completed records and their summed size.
DownloadStats computeStats(const QList<OfflineItem>& items);

// "<movie> · <episode>", or the episode alone; "Tập đã tải" for a missing episode title.
QString itemTitle(const OfflineItem& item);
// The thumb, else the poster; none without either.
std::optional<QString> itemImage(const OfflineItem& item);
// "chưa xem" up to 5 s, "đã xem" from 90 %, else "xem dở 40%" ("xem dở" without a duration).
QString watchedLabel(const OfflineItem& item);
// "<size> · <watched label>".
QString doneMeta(const OfflineItem& item);
// Where the desktop player starts a finished episode, in whole seconds: 0 up to 5 s or
// from 95 % of the duration.
qint64 desktopResumeSecOf(const OfflineItem& item);

// The row's progress, 0..1; the event, when given, overrides the record's bytes.
double queueFraction(const OfflineItem& item, const std::optional<DownloadProgress>& progress);
// The row's status line. The text follows the record's status; `downloadingNow` is the
// row's own flag, true for a downloading record.
QString queueMeta(const OfflineItem& item, const std::optional<DownloadProgress>& progress, bool downloadingNow,
                  QueueWait wait);
// "12 tập", then " · ổ D còn trống 40,5 GB" when the free space is known.
QString statsSubline(int count, const std::optional<QString>& driveName, std::optional<qint64> freeBytes);

}  // namespace win_downloads
}  // namespace kx
