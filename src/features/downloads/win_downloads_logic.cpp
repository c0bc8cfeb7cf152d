/*
 * Turns download records and live progress into what the downloads screen shows: Vietnamese texts
 * for sizes, speed, time left and state, the action of a queue row, totals, and the second where
 * playback resumes. The functions work on their arguments and keep no state. Where live progress
 * exists it goes before the stored record, through one helper that queueFraction and queueMeta
 * share, so both use the same numbers. The longer texts are put together from the smaller
 * formatters.
 */
#include "features/downloads/win_downloads_logic.h"

#include "core/offline/download_progress.h"
#include "features/downloads/downloads_display.h"

#include <algorithm>
#include <cmath>

namespace kx::win_downloads {

namespace {

constexpr double winDownloadsKb = 1024.0;
constexpr double winDownloadsMb = 1024.0 * 1024.0;
constexpr double winDownloadsGb = 1024.0 * 1024.0 * 1024.0;

double winDownloadsMetaNumber(const OfflineItem& item, const QString& key) {
    return item.meta.value(key).toDouble();
}

QString winDownloadsMetaText(const OfflineItem& item, const QString& key) {
    return item.meta.value(key).toString();
}

double winDownloadsPosition(const OfflineItem& item) {
    return winDownloadsMetaNumber(item, QStringLiteral("positionSec"));
}

// watchedDurationSec goes first when it is above 0; otherwise durationSec is used, which gives 0
// when it is missing too, and callers take that as unknown.
double winDownloadsDuration(const OfflineItem& item) {
    const double watched = winDownloadsMetaNumber(item, QStringLiteral("watchedDurationSec"));
    return watched > 0 ? watched : winDownloadsMetaNumber(item, QStringLiteral("durationSec"));
}

struct WinDownloadsBytes {
    qint64 done = 0;
    qint64 total = 0;
};

// The two numbers are chosen separately. With 500 of 1000 bytes stored and progress of 700 bytes
// with size 0, the result is 700 of 1000, so a size not yet known does not wipe out the stored
// one.
WinDownloadsBytes winDownloadsBytesOf(const OfflineItem& item, const std::optional<DownloadProgress>& progress) {
    return {progress ? progress->downloadedBytes : item.downloadedBytes,
            progress && progress->sizeBytes >= 1 ? progress->sizeBytes : item.sizeBytes};
}

// A comparison with NaN is false, so the first test turns that away as well; the second rules out
// infinity.
bool winDownloadsUsableSpeed(double bytesPerSecond) {
    return bytesPerSecond > 0 && std::isfinite(bytesPerSecond);
}

}  // namespace

QString queueActionLabel(QueueAction action) {
    switch (action) {
    case QueueAction::pause:
        return QStringLiteral("Tạm dừng");
    case QueueAction::resume:
        return QStringLiteral("Tiếp tục");
    case QueueAction::retry:
        return QStringLiteral("Thử lại");
    case QueueAction::prioritize:
        return QStringLiteral("Tải trước");
    }
    return {};
}

// Kilobytes round up, so 1 byte reads 1 KB rather than 0, and 1500 bytes read 2 KB. Zero and
// negative sizes read 0 GB.
QString formatGb(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 GB");
    const double size = static_cast<double>(bytes);
    if (size >= 100 * winDownloadsGb)
        return QString::number(roundHalfAway(size / winDownloadsGb)) + QStringLiteral(" GB");
    if (size >= winDownloadsGb)
        return decimal1(size / winDownloadsGb) + QStringLiteral(" GB");
    if (size < winDownloadsMb)
        return QString::number(static_cast<qint64>(std::ceil(size / winDownloadsKb))) + QStringLiteral(" KB");
    return QString::number(roundHalfAway(size / winDownloadsMb)) + QStringLiteral(" MB");
}

// The total picks the unit for both numbers, so the first goes without one: 1500 of 10000 bytes
// gives 2 / 10 KB. With no total, only the done bytes are shown.
QString formatProgressBytes(qint64 doneBytes, qint64 totalBytes) {
    if (totalBytes < 1)
        return formatGb(doneBytes);
    const double done = static_cast<double>(doneBytes);
    const double total = static_cast<double>(totalBytes);
    QString first;
    if (total < winDownloadsMb)
        first = QString::number(static_cast<qint64>(std::ceil(done / winDownloadsKb)));
    else if (total < winDownloadsGb)
        first = QString::number(roundHalfAway(done / winDownloadsMb));
    else
        first = decimal1(done / winDownloadsGb);
    return first + QStringLiteral(" / ") + formatGb(totalBytes);
}

QString formatSpeed(double bytesPerSecond) {
    if (!winDownloadsUsableSpeed(bytesPerSecond))
        return QStringLiteral("0 KB/giây");
    if (bytesPerSecond >= 10 * winDownloadsMb)
        return QString::number(roundHalfAway(bytesPerSecond / winDownloadsMb)) + QStringLiteral(" MB/giây");
    if (bytesPerSecond >= winDownloadsMb)
        return decimal1(bytesPerSecond / winDownloadsMb) + QStringLiteral(" MB/giây");
    return QString::number(roundHalfAway(bytesPerSecond / winDownloadsKb)) + QStringLiteral(" KB/giây");
}

// Nothing left is tested before the speed, so it reads 0 seconds even when the speed is 0. An
// empty text means the time cannot be told, and queueMeta then leaves that part out.
QString formatEta(qint64 remainingBytes, double bytesPerSecond) {
    if (remainingBytes < 1)
        return QStringLiteral("còn 0 giây");
    if (!winDownloadsUsableSpeed(bytesPerSecond))
        return {};
    const auto seconds = static_cast<qint64>(std::ceil(static_cast<double>(remainingBytes) / bytesPerSecond));
    if (seconds < 60)
        return QStringLiteral("còn %1 giây").arg(seconds);
    // Rounds up: 60 seconds give 1 minute and 61 give 2. From 3541 seconds on the result is at
    // least 60 and the hours below take over.
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return QStringLiteral("còn %1 phút").arg(minutes);
    const qint64 hours = seconds / 3600;
    // Minutes beyond the full hours, rounded up as well, so they can reach 60. For 7199 seconds,
    // hours is 1 and rest is 60, shown as 2 hours; 5400 seconds give 1 hour 30 minutes.
    const qint64 rest = (seconds - 3600 * hours + 59) / 60;
    if (rest == 60)
        return QStringLiteral("còn %1 giờ").arg(hours + 1);
    if (rest == 0)
        return QStringLiteral("còn %1 giờ").arg(hours);
    return QStringLiteral("còn %1 giờ %2 phút").arg(hours).arg(rest);
}

bool isActive(const OfflineItem& item) {
    return item.status == OfflineStatus::queued || item.status == OfflineStatus::downloading;
}

bool isQueueItem(const OfflineItem& item) {
    return isActive(item) || item.status == OfflineStatus::paused || item.status == OfflineStatus::failed;
}

// A queued record that canPrioritize turns down gets pause, as does a downloading one.
QueueAction queueActionOf(const OfflineItem& item, const QList<OfflineItem>& items) {
    if (item.status == OfflineStatus::paused)
        return QueueAction::resume;
    if (item.status == OfflineStatus::failed)
        return QueueAction::retry;
    if (item.status == OfflineStatus::queued && canPrioritize(item, items))
        return QueueAction::prioritize;
    return QueueAction::pause;
}

DownloadStats computeStats(const QList<OfflineItem>& items) {
    DownloadStats stats;
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::completed)
            continue;
        ++stats.count;
        stats.totalBytes += item.sizeBytes;
    }
    return stats;
}

// Titles made of blanks count as missing: a movie A without an episode title gives "A · Tập đã
// tải", and without a movie title the episode stands alone.
QString itemTitle(const OfflineItem& item) {
    const QString movie = winDownloadsMetaText(item, QStringLiteral("movieTitle")).trimmed();
    QString episode = winDownloadsMetaText(item, QStringLiteral("episodeTitle")).trimmed();
    if (episode.isEmpty())
        episode = QStringLiteral("Tập đã tải");
    return movie.isEmpty() ? episode : movie + QStringLiteral(" · ") + episode;
}

std::optional<QString> itemImage(const OfflineItem& item) {
    for (const QString& key : {QStringLiteral("thumb"), QStringLiteral("poster")}) {
        const QString image = winDownloadsMetaText(item, key);
        if (!image.isEmpty())
            return image;
    }
    return std::nullopt;
}

// Up to 5 seconds count as not watched. With 1200 seconds in all, 300 give 25% and 1080, exactly
// nine tenths, count as watched. Without a duration no percentage can be given.
QString watchedLabel(const OfflineItem& item) {
    const double position = winDownloadsPosition(item);
    const double duration = winDownloadsDuration(item);
    if (position <= 5)
        return QStringLiteral("chưa xem");
    if (!(duration > 0))
        return QStringLiteral("xem dở");
    if (position / duration >= 0.9)
        return QStringLiteral("đã xem");
    return QStringLiteral("xem dở %1%").arg(roundHalfAway(100 * position / duration));
}

QString doneMeta(const OfflineItem& item) {
    return formatGb(item.sizeBytes) + QStringLiteral(" · ") + watchedLabel(item);
}

// The cut is at 95 percent, later than the 90 of watchedLabel: at 1100 of 1200 seconds the item is
// labelled watched but still resumes at 1100, since the cut lies at 1140. Without a duration there
// is no cut. Fractions of a second are dropped.
qint64 desktopResumeSecOf(const OfflineItem& item) {
    const double position = winDownloadsPosition(item);
    const double duration = winDownloadsDuration(item);
    // Also catches a position that is not a number.
    if (!(position > 5))
        return 0;
    if (duration > 0 && position >= 0.95 * duration)
        return 0;
    return static_cast<qint64>(std::floor(position));
}

// Clamped because live done bytes may exceed a total taken from the stored record; an unknown
// total gives 0 rather than a division by zero.
double queueFraction(const OfflineItem& item, const std::optional<DownloadProgress>& progress) {
    const WinDownloadsBytes bytes = winDownloadsBytesOf(item, progress);
    if (bytes.total < 1)
        return 0;
    return std::clamp(static_cast<double>(bytes.done) / static_cast<double>(bytes.total), 0.0, 1.0);
}

QString queueMeta(const OfflineItem& item, const std::optional<DownloadProgress>& progress, bool downloadingNow,
                  QueueWait wait) {
    Q_UNUSED(downloadingNow);
    const WinDownloadsBytes bytes = winDownloadsBytesOf(item, progress);
    const bool hasBytes = bytes.total > 0 || bytes.done > 0;
    const QString byteText = hasBytes ? formatProgressBytes(bytes.done, bytes.total) : QString();
    const QString error = item.errorMessage.value_or(QString());
    switch (item.status) {
    case OfflineStatus::failed:
        return !error.isEmpty() ? error : QStringLiteral("Tải không được. Bấm Thử lại.");
    case OfflineStatus::paused: {
        const QString head = error.isEmpty() ? QStringLiteral("Đã tạm dừng") : error;
        return hasBytes ? head + QStringLiteral(" · ") + byteText : head;
    }
    case OfflineStatus::queued: {
        QString label;
        switch (wait) {
        case QueueWait::none:
            label = QStringLiteral("Đang chờ");
            break;
        case QueueWait::waitingWifi:
            label = QStringLiteral("Đang chờ Wi-Fi hoặc mạng dây");
            break;
        case QueueWait::noNetwork:
            label = QStringLiteral("Đang chờ có mạng");
            break;
        case QueueWait::waitingWindow:
            label = QStringLiteral("Đang chờ khung giờ tải");
            break;
        }
        // A known size alone adds nothing here; at least one byte must have arrived.
        if (bytes.done >= 1 && hasBytes)
            label += QStringLiteral(" · đã tải ") + byteText;
        return label;
    }
    case OfflineStatus::downloading: {
        if (!hasBytes)
            return QStringLiteral("Đang chuẩn bị…");
        const double speed = progress ? progress->bytesPerSecond : 0.0;
        if (!(speed > 0))
            return byteText + QStringLiteral(" · đang kết nối");
        QStringList parts{byteText, formatSpeed(speed)};
        // The time left needs a total: 5 of 10 MB done at 1 MB a second leaves 5 seconds.
        if (bytes.total > 0) {
            const QString eta = formatEta(bytes.total - bytes.done, speed);
            if (!eta.isEmpty())
                parts.append(eta);
        }
        return parts.join(QStringLiteral(" · "));
    }
    case OfflineStatus::completed:
        break;
    }
    return byteText;
}

// Without a free-space figure the drive is left out as well. Three episodes and 5 MB free on D:
// give "3 tập · ổ D: còn trống 5 MB"; a name starting with two backslashes is called a network
// drive.
QString statsSubline(int count, const std::optional<QString>& driveName, std::optional<qint64> freeBytes) {
    QString line = QStringLiteral("%1 tập").arg(count);
    if (!freeBytes)
        return line;
    QString place;
    if (!driveName || driveName->isEmpty())
        place = QStringLiteral("ổ đĩa");
    else if (driveName->startsWith(QStringLiteral("\\\\")))
        place = QStringLiteral("ổ mạng ") + *driveName;
    else
        place = QStringLiteral("ổ ") + *driveName;
    return line + QStringLiteral(" · ") + place + QStringLiteral(" còn trống ") + formatGb(*freeBytes);
}

}  // namespace kx::win_downloads
