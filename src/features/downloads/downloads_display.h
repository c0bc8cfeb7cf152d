// Texts the downloads screens show for download records; plain functions of their
// arguments. Sizes count in powers of 1024.
#pragma once

#include "core/offline/download_progress.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

// How a storage judgement is coloured: green, gold, coral, grey.
enum class StorageTone { ok, warn, block, unknown };

struct StorageVerdict {
    StorageTone tone = StorageTone::unknown;
    QString message;
    bool blocking = false;  // the download must not start
    // Free bytes the place keeps once the planned and the other unfinished downloads are
    // done, reserve not subtracted; may be negative. None when nothing is selected or the
    // free space is unknown.
    std::optional<qint64> bytesAfter;
};

// The finished episodes of one title, in display order.
struct MovieGroup {
    QString title;
    QList<OfflineItem> items;
    qint64 totalBytes() const;
};

// Number pieces shared by every downloads text.
// Nearest whole number, halves away from zero.
qint64 roundHalfAway(double value);
// Exactly one decimal with a comma for the point: 1.5 gives "1,5".
QString decimal1(double value);
// Drops a trailing ",0": "2,0" gives "2".
QString trim0(const QString& text);
// At least two digits, padded with "0": 5 gives "05".
QString twoDigits(qint64 value);

// Empty when not above 0 or not a finite number; "12 MB/giây" from 10 MB/s, "1,5 MB/giây"
// (no ",0") from 1 MB/s, else whole KB/giây, at least 1.
QString formatSpeed(double bytesPerSecond);
// Empty without anything left or a speed; "còn dưới 1 phút", "còn 5 phút", "còn 1 giờ",
// "còn 1 giờ 5 phút" (minutes rounded up).
QString formatEta(qint64 remainingBytes, double bytesPerSecond);
// "350 / 700 MB": done (clamped to the total) in the total's unit over the total; just
// the size of done when the total is unknown.
QString formatPartOf(qint64 doneBytes, qint64 totalBytes);
// Done of total, speed and remaining time, the empty ones left out, joined by " · ".
QString progressLine(qint64 doneBytes, qint64 totalBytes, double bytesPerSecond);
// The status line of a queue row; the event, when given, overrides the record's bytes.
QString queueLine(const OfflineItem& item, const std::optional<DownloadProgress>& progress, QueueWait wait);

// Whether the record belongs to the account. False when either side is empty: without a
// signed-in account nothing counts as anyone's own.
bool ownedBy(const OfflineItem& item, const QString& userId);
// What a record takes on the disk: its file size when completed, else what is written.
qint64 onDiskBytes(const OfflineItem& item);
// The record count plus the summed file sizes of the completed records and the written
// bytes (plus one) of those paused for lack of space: it changes when a record comes or
// goes, a download completes or pauses for space, never with progress alone.
qint64 snapshotSignature(const QList<OfflineItem>& items);
// "<movie title> · <episode title>".
QString fullTitleOf(const OfflineItem& item);
// The first run of digits in the text; none without digits or when they do not fit.
std::optional<qint64> episodeNumber(const QString& text);
// "chưa xem", "đã xem" from 95 %, else "xem dở 40%".
QString watchText(const OfflineItem& item);

// Queued, downloading, paused or failed.
bool isInQueue(const OfflineItem& item);
// The queue's records, downloading first, then queued, paused and failed; each rank
// keeps the given (store) order.
QList<OfflineItem> sortQueue(const QList<OfflineItem>& items);
// Completed records grouped by title, newest group first; episodes by number when both
// have one, else by creation time.
QList<MovieGroup> groupDone(const QList<OfflineItem>& items);
// Whether a queued record may move to the front: something else downloads, or a queued
// record stands before it.
bool canPrioritize(const OfflineItem& item, const QList<OfflineItem>& items);

// Whether the selected episodes fit on a place, keeping 1 GB free. A typical size below
// 1 counts as 3 GB; `pendingBytes` is what the other unfinished downloads there still need.
StorageVerdict storageVerdict(qint64 episodeBytes, int count, std::optional<qint64> freeBytes,
                              const QString& placeName, qint64 pendingBytes, qint64 selectedBytes);

// "0 GB" below one byte; whole GB from 100 GB; GB with one decimal comma ("1,5 GB")
// from 1 GB; whole MB from 1 MB; else whole KB, at least 1.
QString formatSize(qint64 bytes);

struct OfflineItem;

// The meta value under `key` when it is a text, else "".
QString metaString(const OfflineItem& item, const QString& key);
// The meta value under `key` when it is a number, else 0.
double metaDouble(const OfflineItem& item, const QString& key);
// The account that downloaded the record: meta "userId" when it is a text, else "".
QString ownerOf(const OfflineItem& item);
// Meta "movieTitle" when not empty, else "Phim đã tải".
QString movieTitleOf(const OfflineItem& item);
// Meta "episodeTitle" when not empty, else "Tập " and the episode id's last six characters.
QString episodeTitleOf(const OfflineItem& item);
// Where offline playback resumes, whole seconds: 0 under 10 s or from 95 % of the watched
// duration (else of the source's duration), otherwise the saved position.
qint64 resumeSecOf(const OfflineItem& item);

}  // namespace kx
