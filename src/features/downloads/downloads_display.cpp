/*
 * Turns download records and raw numbers into what the download screens show: sizes, speeds,
 * remaining time, status lines, ordered and grouped lists, and the storage verdict. The functions
 * keep no state and work on the values passed in. Longer lines are built from shorter ones:
 * queueLine() calls progressLine(), which joins formatPartOf(), formatSpeed() and formatEta().
 * Missing values are expected, and lead to an empty string, a default label or a fallback rather
 * than an error. Titles, owner and watch position are read from the record's meta.
 */
#include "features/downloads/downloads_display.h"

#include "core/offline/offline_item.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace kx {

namespace {

constexpr double downloadsDisplayKb = 1024.0;
constexpr double downloadsDisplayMb = 1024.0 * 1024.0;
constexpr double downloadsDisplayGb = 1024.0 * 1024.0 * 1024.0;
constexpr qint64 downloadsDisplayGbBytes = qint64(1) << 30;
constexpr qint64 downloadsDisplayDefaultEpisodeBytes = 3 * downloadsDisplayGbBytes;
bool downloadsDisplayHasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// Lower ranks come first in the queue. sortQueue() passes only records that isInQueue() accepts,
// so there the default branch means failed.
int downloadsDisplayQueueRank(OfflineStatus status) {
    switch (status) {
    case OfflineStatus::downloading:
        return 0;
    case OfflineStatus::queued:
        return 1;
    case OfflineStatus::paused:
        return 2;
    default:
        return 3;
    }
}

}  // namespace

qint64 MovieGroup::totalBytes() const {
    qint64 total = 0;
    for (const OfflineItem& item : items)
        total += item.sizeBytes;
    return total;
}

qint64 onDiskBytes(const OfflineItem& item) {
    return item.status == OfflineStatus::completed ? item.sizeBytes : item.downloadedBytes;
}

// Gives a number that changes when records are added, finish or stop for lack of space, but not
// while bytes merely arrive. Two records, one completed with 100 bytes and one stopped by NO_SPACE
// at 40, give 2 + 100 + 41 = 143. The extra 1 makes a stop at 0 bytes count too.
qint64 snapshotSignature(const QList<OfflineItem>& items) {
    qint64 signature = items.size();
    for (const OfflineItem& item : items) {
        if (item.status == OfflineStatus::completed)
            signature += item.sizeBytes;
        // A download that stopped for lack of space found the disk fuller than last read.
        else if (item.status == OfflineStatus::paused && item.errorCode == QLatin1String("NO_SPACE"))
            signature += item.downloadedBytes + 1;
    }
    return signature;
}

// Halves move away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 roundHalfAway(double value) {
    return std::llround(value);
}

// QString::number writes a point whatever the locale, so replacing it gives the decimal comma:
// 1.54 becomes "1,5".
QString decimal1(double value) {
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Expects text from decimal1(), with its comma: "2,0" becomes "2", while "2,5" stays.
QString trim0(const QString& text) {
    return text.endsWith(QStringLiteral(",0")) ? text.left(text.size() - 2) : text;
}

QString twoDigits(qint64 value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QString formatSpeed(double bytesPerSecond) {
    // An infinite speed would not round to a number.
    if (!(bytesPerSecond > 0) || !std::isfinite(bytesPerSecond))
        return {};
    // From 10 MB per second the decimal is dropped: 12.4 gives "12 MB/giây", 2.5 gives "2,5
    // MB/giây". Below 1 MB the result is at least 1 KB, so a slow but moving download never reads
    // as zero.
    if (bytesPerSecond >= 10 * downloadsDisplayMb)
        return QString::number(roundHalfAway(bytesPerSecond / downloadsDisplayMb)) + QStringLiteral(" MB/giây");
    if (bytesPerSecond >= downloadsDisplayMb)
        return trim0(decimal1(bytesPerSecond / downloadsDisplayMb)) + QStringLiteral(" MB/giây");
    return QString::number(std::max<qint64>(1, roundHalfAway(bytesPerSecond / downloadsDisplayKb))) +
           QStringLiteral(" KB/giây");
}

// Rounds up to whole minutes before splitting off hours, so the minutes part never reaches 60.
// 3550 seconds are 59.2 minutes, which become 60 and read "còn 1 giờ"; 5400 seconds read "còn 1
// giờ 30 phút". With nothing left or no speed the text is empty.
QString formatEta(qint64 remainingBytes, double bytesPerSecond) {
    if (remainingBytes < 1 || !(bytesPerSecond > 0))
        return {};
    const double seconds = static_cast<double>(remainingBytes) / bytesPerSecond;
    if (seconds < 60)
        return QStringLiteral("còn dưới 1 phút");
    const auto minutes = static_cast<qint64>(std::ceil(seconds / 60));
    if (minutes < 60)
        return QStringLiteral("còn %1 phút").arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("còn %1 giờ").arg(hours);
    return QStringLiteral("còn %1 giờ %2 phút").arg(hours).arg(rest);
}

// The unit comes from the total, so both figures share it: 512 MB of 2 GB reads "0,5 / 2,0 GB". An
// unknown total shows only the done part. That early return also keeps the clamp's upper bound
// above its lower one.
QString formatPartOf(qint64 doneBytes, qint64 totalBytes) {
    if (totalBytes < 1)
        return formatSize(doneBytes);
    const double done = static_cast<double>(std::clamp<qint64>(doneBytes, 0, totalBytes));
    QString first;
    if (totalBytes >= downloadsDisplayGbBytes)
        first = decimal1(done / downloadsDisplayGb);
    else if (totalBytes >= qint64(downloadsDisplayMb))
        first = QString::number(roundHalfAway(done / downloadsDisplayMb));
    else
        first = QString::number(roundHalfAway(done / downloadsDisplayKb));
    return first + QStringLiteral(" / ") + formatSize(totalBytes);
}

QString progressLine(qint64 doneBytes, qint64 totalBytes, double bytesPerSecond) {
    QStringList parts{formatPartOf(doneBytes, totalBytes), formatSpeed(bytesPerSecond)};
    if (totalBytes > 0)
        parts.append(formatEta(totalBytes - doneBytes, bytesPerSecond));
    // A missing speed or time arrives as an empty string and is removed before joining, so no
    // stray separators appear. 512 MB of 2 GB at 2 MB per second gives "0,5 / 2,0 GB · 2 MB/giây ·
    // còn 13 phút".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QString queueLine(const OfflineItem& item, const std::optional<DownloadProgress>& progress, QueueWait wait) {
    // Live progress wins over the stored record, but a progress that does not know the size yet
    // falls back to the record's size.
    const qint64 size = progress && progress->sizeBytes >= 1 ? progress->sizeBytes : item.sizeBytes;
    const qint64 done = progress ? progress->downloadedBytes : item.downloadedBytes;
    switch (item.status) {
    case OfflineStatus::completed:
        return formatSize(item.sizeBytes);
    case OfflineStatus::failed:
        return downloadsDisplayHasText(item.errorMessage) ? *item.errorMessage
                                                          : QStringLiteral("Tải lỗi. Bấm để thử lại.");
    case OfflineStatus::paused:
        if (downloadsDisplayHasText(item.errorMessage))
            return *item.errorMessage;
        if (size < 1)
            return QStringLiteral("Đã tạm dừng");
        return QStringLiteral("Đã tạm dừng · ") + formatPartOf(done, size);
    case OfflineStatus::downloading:
        return progressLine(done, size, progress ? progress->bytesPerSecond : 0.0);
    // Only a queued record leaves the switch; its label depends on what the queue is waiting for,
    // chosen below. The wait is ignored for the other statuses.
    case OfflineStatus::queued:
        break;
    }
    QString label;
    switch (wait) {
    case QueueWait::waitingWindow:
        label = QStringLiteral("Chờ giờ tải ban đêm");
        break;
    case QueueWait::noNetwork:
        label = QStringLiteral("Chờ có mạng");
        break;
    case QueueWait::waitingWifi:
        label = QStringLiteral("Chờ Wi-Fi");
        break;
    case QueueWait::none:
        // A failed attempt the queue will retry carries its error.
        label = downloadsDisplayHasText(item.errorMessage) ? QStringLiteral("Sẽ thử lại") : QStringLiteral("Đang chờ");
        break;
    }
    if (size >= 1)
        label += QStringLiteral(" · ") + formatPartOf(done, size);
    return label;
}

// An empty id matches nothing, so a record without an owner does not belong to a session without a
// user, although both strings are equal.
bool ownedBy(const OfflineItem& item, const QString& userId) {
    const QString owner = ownerOf(item);
    return !userId.isEmpty() && !owner.isEmpty() && owner == userId;
}

QString fullTitleOf(const OfflineItem& item) {
    return movieTitleOf(item) + QStringLiteral(" · ") + episodeTitleOf(item);
}

// Reads the first run of ASCII digits: "Tập 05 - 2" gives 5. Text without digits, or a run too
// long for 64 bits, gives none.
std::optional<qint64> episodeNumber(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && !(text[start] >= u'0' && text[start] <= u'9'))
        ++start;
    if (start == text.size())
        return std::nullopt;
    qsizetype end = start;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    bool parsed = false;
    const qint64 number = QStringView(text).mid(start, end - start).toLongLong(&parsed);
    if (!parsed)
        return std::nullopt;
    return number;
}

// Under 10 seconds, or without a known length, counts as not watched, and from 95% as watched.
// Between them the percentage is rounded down: 400 of 1200 seconds gives "xem dở 33%". The length
// stored with the watch position is preferred to the record's own.
QString watchText(const OfflineItem& item) {
    const double position = item.meta.value(QStringLiteral("positionSec")).toDouble();
    double duration = item.meta.value(QStringLiteral("watchedDurationSec")).toDouble();
    if (!(duration > 0))
        duration = item.meta.value(QStringLiteral("durationSec")).toDouble();
    if (position < 10 || !(duration > 0))
        return QStringLiteral("chưa xem");
    if (position / duration >= 0.95)
        return QStringLiteral("đã xem");
    return QStringLiteral("xem dở %1%").arg(static_cast<qint64>(std::floor(position / duration * 100)));
}

bool isInQueue(const OfflineItem& item) {
    return item.status == OfflineStatus::queued || item.status == OfflineStatus::downloading ||
           item.status == OfflineStatus::paused || item.status == OfflineStatus::failed;
}

QList<OfflineItem> sortQueue(const QList<OfflineItem>& items) {
    struct Entry {
        int rank;
        qsizetype position;
        // Points into the caller's list, which stays unchanged during the sort; the records are
        // copied only into the result.
        const OfflineItem* item;
        QString id;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(items.size()));
    std::unordered_map<QString, qsizetype> positions;
    positions.reserve(static_cast<std::size_t>(items.size()));
    for (const OfflineItem& item : items) {
        if (!isInQueue(item))
            continue;
        Entry entry{downloadsDisplayQueueRank(item.status), 0, &item, item.id()};
        // A repeated id keeps its last position, and the loop below gives that position to each of
        // its entries. Queued records A, B, A therefore come out as B, A, A.
        positions.insert_or_assign(entry.id, static_cast<qsizetype>(entries.size()));
        entries.push_back(std::move(entry));
    }
    for (Entry& entry : entries)
        entry.position = positions.at(entry.id);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.position < b.position;
    });
    QList<OfflineItem> sorted;
    sorted.reserve(static_cast<qsizetype>(entries.size()));
    for (const Entry& entry : entries)
        sorted.append(*entry.item);
    return sorted;
}

QList<MovieGroup> groupDone(const QList<OfflineItem>& items) {
    struct Episode {
        const OfflineItem* item;
        std::optional<qint64> number;
    };
    struct Group {
        QString title;
        std::vector<Episode> episodes;
        QDateTime latest;
    };
    std::unordered_map<QString, std::size_t> groupIndex;
    std::vector<Group> groups;
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::completed)
            continue;
        const QString movieId = item.meta.value(QStringLiteral("movieId")).toString();
        // The prefix keeps a title used as a key apart from a movieId with the same text. Records
        // with neither id nor title share the default title's group.
        const QString key = !movieId.isEmpty() ? movieId : QStringLiteral("title:") + movieTitleOf(item);
        // The index stored for a new key is the one the group gets from the push_back below, so
        // the two must stay together. Indexes stay valid as the vector grows, whereas references
        // do not, which is why `group` is taken afterwards.
        const auto [found, added] = groupIndex.try_emplace(key, groups.size());
        if (added)
            groups.push_back({movieTitleOf(item), {}, {}});
        Group& group = groups[found->second];
        group.episodes.push_back({&item, episodeNumber(episodeTitleOf(item))});
        // A record without a finish time counts by its creation time, so the group still has a
        // date to sort by.
        const QDateTime finished = item.completedAt.value_or(item.createdAt);
        if (!group.latest.isValid() || finished > group.latest)
            group.latest = finished;
    }
    // The order mixes numbers and times, so it need not be transitive: a stable merge
    // sort stays within the list whatever the comparisons say.
    for (Group& group : groups) {
        std::stable_sort(group.episodes.begin(), group.episodes.end(), [](const Episode& a, const Episode& b) {
            // Numbers decide only when both episodes have one and they differ; otherwise the older
            // record comes first.
            if (a.number && b.number && *a.number != *b.number)
                return *a.number < *b.number;
            return a.item->createdAt < b.item->createdAt;
        });
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.latest > b.latest; });
    QList<MovieGroup> result;
    result.reserve(static_cast<qsizetype>(groups.size()));
    for (const Group& group : groups) {
        MovieGroup movie{group.title, {}};
        movie.items.reserve(static_cast<qsizetype>(group.episodes.size()));
        for (const Episode& episode : group.episodes)
            movie.items.append(*episode.item);
        result.append(std::move(movie));
    }
    return result;
}

// Tells whether moving this record to the front would change anything: something is downloading
// anywhere in the list, or another queued record stands before it. In a list of queued A then
// queued B, the answer is false for A and true for B; a downloading C makes it true for both.
bool canPrioritize(const OfflineItem& item, const QList<OfflineItem>& items) {
    if (item.status != OfflineStatus::queued)
        return false;
    const QString id = item.id();
    bool notMetYet = true;
    for (const OfflineItem& other : items) {
        if (other.id() == id) {
            notMetYet = false;
            continue;
        }
        if (other.status == OfflineStatus::downloading)
            return true;
        if (other.status == OfflineStatus::queued && notMetYet)
            return true;
    }
    return false;
}

StorageVerdict storageVerdict(qint64 episodeBytes, int count, std::optional<qint64> freeBytes,
                              const QString& placeName, qint64 pendingBytes, qint64 selectedBytes) {
    // An empty selection is checked first, so it blocks even when the free space is unknown.
    // Unknown space alone does not block.
    if (count == 0)
        return {StorageTone::unknown, QStringLiteral("Chọn ít nhất một tập để tải."), true, std::nullopt};
    if (!freeBytes) {
        return {StorageTone::unknown,
                QStringLiteral("Không đọc được chỗ trống của nơi lưu. Nếu hết chỗ giữa chừng, app sẽ tạm dừng và báo."),
                false, std::nullopt};
    }
    // The episode size only estimates how many more would fit; the default stands in when it is
    // unknown. What this selection needs comes from selectedBytes.
    const qint64 episode = episodeBytes < 1 ? downloadsDisplayDefaultEpisodeBytes : episodeBytes;
    // Downloads still pending will take their space too, so they are subtracted first. With 20 GB
    // free, 2 GB pending and 6 GB selected, left is 18 GB and after is 12 GB. left stops at zero,
    // but after can be negative.
    const qint64 left = std::max<qint64>(*freeBytes - std::max<qint64>(pendingBytes, 0), 0);
    const qint64 after = left - selectedBytes;
    const QString note = pendingBytes < 1 ? QString()
                                          : QStringLiteral(" Đã trừ ") + formatSize(pendingBytes) +
                                                QStringLiteral(" của các tập đang chờ tải.");
    // 1 GB stays reserved for the device; ending with exactly 1 GB is still accepted.
    if (after < downloadsDisplayGbBytes) {
        return {StorageTone::block,
                QStringLiteral("Không đủ chỗ: cần ") + formatSize(selectedBytes) +
                    QStringLiteral(" và giữ lại 1 GB cho máy, ") + placeName.toLower() + QStringLiteral(" chỉ còn ") +
                    formatSize(left) + QStringLiteral(". Bỏ bớt tập, chọn nơi lưu khác hoặc xóa tập đã xem.") + note,
                true, after};
    }
    // The reserve is taken off before counting: with 12 GB after and 3 GB an episode, (12 - 1) / 3
    // gives 3 more. The warning compares the whole of after with two episodes, so 5 GB warns and
    // reports 1 more.
    const qint64 more = std::max<qint64>((after - downloadsDisplayGbBytes) / episode, 0);
    if (after < 2 * episode) {
        return {StorageTone::warn,
                QStringLiteral("Tải xong chỉ đủ thêm khoảng %1 tập. Nên xóa bớt tập đã xem.").arg(more) + note, false,
                after};
    }
    return {StorageTone::ok, QStringLiteral("Đủ chỗ. Tải xong vẫn đủ thêm khoảng %1 tập.").arg(more) + note, false,
            after};
}

QString formatSize(qint64 bytes) {
    if (bytes < 1)
        return QStringLiteral("0 GB");
    const double size = static_cast<double>(bytes);
    // From 100 GB the size is rounded down to whole GB, so 150.9 GB reads "150 GB"; below that one
    // decimal is kept. The unit is chosen before rounding, so a size just under 1 GB reads "1024
    // MB".
    if (size >= 100 * downloadsDisplayGb)
        return QString::number(static_cast<qint64>(std::floor(size / downloadsDisplayGb))) + QStringLiteral(" GB");
    if (size >= downloadsDisplayGb)
        return decimal1(size / downloadsDisplayGb) + QStringLiteral(" GB");
    if (size >= downloadsDisplayMb)
        return QString::number(roundHalfAway(size / downloadsDisplayMb)) + QStringLiteral(" MB");
    return QString::number(std::max<qint64>(1, roundHalfAway(size / downloadsDisplayKb))) + QStringLiteral(" KB");
}

// A value of another type reads as empty, so callers treat it like a missing key and use their
// fallback.
QString metaString(const OfflineItem& item, const QString& key) {
    const QJsonValue value = item.meta.value(key);
    return value.isString() ? value.toString() : QString();
}

double metaDouble(const OfflineItem& item, const QString& key) {
    const QJsonValue value = item.meta.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString ownerOf(const OfflineItem& item) {
    return metaString(item, QStringLiteral("userId"));
}

QString movieTitleOf(const OfflineItem& item) {
    const QString title = metaString(item, QStringLiteral("movieTitle"));
    return title.isEmpty() ? QStringLiteral("Phim đã tải") : title;
}

QString episodeTitleOf(const OfflineItem& item) {
    const QString title = metaString(item, QStringLiteral("episodeTitle"));
    // Without a title the end of the episode id tells episodes apart: "abc12345" gives "Tập
    // c12345". An id shorter than six characters is used whole.
    return title.isEmpty() ? QStringLiteral("Tập ") + item.episodeId.right(6) : title;
}

// Returns 0, meaning start from the beginning, below 10 seconds and from 95% of the length. With a
// length of 2400 seconds, 1200 resumes at 1200 and 2300 starts over. An unknown length skips the
// 95% test, so the position is still used.
qint64 resumeSecOf(const OfflineItem& item) {
    const double position = metaDouble(item, QStringLiteral("positionSec"));
    double duration = metaDouble(item, QStringLiteral("watchedDurationSec"));
    if (!(duration > 0))
        duration = metaDouble(item, QStringLiteral("durationSec"));
    if (!(position >= 10))
        return 0;
    if (duration > 0 && position >= 0.95 * duration)
        return 0;
    return qint64(std::floor(position));
}

}  // namespace kx
