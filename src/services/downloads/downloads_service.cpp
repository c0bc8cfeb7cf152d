/*
 * Carries out queueing, deleting, moving and locking of offline items by combining three things:
 * the store's records, the queue's running transfer and the files on disk. Before files of the
 * running item are touched, its transfer is paused or cancelled through the queue. Blocking file
 * work runs on a worker, while records change through the store. The multi-step coroutines copy
 * the shared pointers they need into locals, which keeps those objects alive across suspensions.
 * Watch progress lives in a record's meta and later decides which completed items count as
 * watched.
 */
#include "services/downloads/downloads_service.h"

#include "core/offline/download_queue.h"
#include "core/offline/download_window.h"
#include "core/offline/file_system_error.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "core/offline/download_rules.h"
#include "services/downloads/download_queue_provider.h"
#include "services/downloads/download_service_bridge.h"
#include "platform/async/run_on_worker.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>

#include <filesystem>
#include <system_error>
#include <utility>

namespace kx {

namespace {

namespace fs = std::filesystem;

// Going through UTF-16 keeps accented names intact; on Windows a narrow string would be read in
// the local code page instead.
fs::path servicePathOf(const QString& path) {
    return fs::path(path.toStdU16String());
}

// Every file of a record that lives in its folder: the video, its partial file, the three
// subtitles and the refresh files a stopped subtitle refresh may have left.
QStringList serviceItemFiles(const OfflineItem& item) {
    QStringList paths;
    for (const std::optional<QString>& path : {item.filePath(), item.partPath()}) {
        if (path)
            paths << *path;
    }
    for (const std::optional<QString>& path :
         {item.subtitlePath(), item.dialogSubtitlePath(), item.infoSubtitlePath()}) {
        if (path)
            paths << *path << *path + subtitleRefreshSuffix;
    }
    // A path listed twice would be moved twice: after a copy the source is still there, so the
    // second pass would find it and record it again.
    paths.removeDuplicates();
    return paths;
}

// Deletes the files that exist; file-system errors are ignored.
void serviceDeleteFilesQuietly(const QStringList& paths) {
    for (const QString& path : paths) {
        std::error_code error;
        fs::remove(servicePathOf(path), error);
    }
}

// `copied` tells the two kinds of move apart: a renamed file has left its source, a copied one
// still has it until the whole move has succeeded. Undo and the final clean-up both depend on
// this.
struct ServiceMovedFile {
    fs::path source;
    fs::path target;
    bool copied = false;
};

// Puts the files already moved back where they were; false when one cannot go back.
bool serviceUndoMoves(const QList<ServiceMovedFile>& moved) {
    bool allBack = true;
    // Goes on after a failure so that as many files as possible return: if the second of three
    // renames cannot be reversed, the other two are still tried and the result is false.
    for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
        std::error_code error;
        if (it->copied) {
            // The source was never removed, so deleting the copy is the whole undo, and an error
            // here does not count as a file that could not go back.
            fs::remove(it->target, error);
            continue;
        }
        fs::rename(it->target, it->source, error);
        if (error)
            allBack = false;
    }
    return allBack;
}

// Moves the record's files into `newDir`: a rename, or a copy when the rename fails (as
// across volumes). A file of the same name in `newDir` is replaced. When one file fails,
// the files moved so far go back and the error is thrown.
void serviceMoveItemFiles(const OfflineItem& item, const QString& newDir) {
    QList<ServiceMovedFile> moved;
    try {
        for (const QString& path : serviceItemFiles(item)) {
            const fs::path source = servicePathOf(path);
            std::error_code error;
            // A record names files that may not exist, such as a partial file after completion or
            // a refresh file that was never left behind; those are no failure.
            if (!fs::exists(source, error))
                continue;
            // The file name is kept and only the folder changes, which is why moveItems has to
            // update nothing but dirPath in the record.
            const fs::path target = servicePathOf(joinOfflinePath(newDir, QFileInfo(path).fileName()));
            fs::rename(source, target, error);
            if (!error) {
                moved.append({source, target, false});
                continue;
            }
            std::error_code copyError;
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, copyError);
            if (copyError) {
                // Uses `error` rather than `copyError`, so the exception below still carries the
                // code of the failed copy.
                fs::remove(target, error);  // a partial copy
                throw FileSystemError(QStringLiteral("copy"), QString::fromStdU16String(target.u16string()),
                                      copyError.value());
            }
            moved.append({source, target, true});
        }
    } catch (const FileSystemError&) {
        // The result of the undo is not reported from here; after the rethrow moveItems finds out
        // with serviceVideoLeftIn where the video ended up.
        serviceUndoMoves(moved);
        throw;
    }
    // Copied sources go only once every file has arrived, because until then they are what the
    // undo falls back on.
    for (const ServiceMovedFile& file : moved) {
        if (file.copied) {
            std::error_code error;
            fs::remove(file.source, error);
        }
    }
}

// Where the record's video is after a failed move: the new folder when it went there
// and could not come back.
bool serviceVideoLeftIn(const OfflineItem& item, const QString& newDir) {
    for (const std::optional<QString>& path : {item.filePath(), item.partPath()}) {
        if (!path)
            continue;
        const QString moved = joinOfflinePath(newDir, QFileInfo(*path).fileName());
        // Both halves are needed: a missing old file alone may just mean that it never existed.
        // After a failed copy the old file is still present, so the answer is false and the record
        // stays with the old folder.
        if (!QFileInfo::exists(*path) && QFileInfo::exists(moved))
            return true;
    }
    return false;
}

// Meta values are loose JSON. Anything but a number, including a number written as a string, reads
// as none, and callers supply their own default.
std::optional<double> serviceNumberOf(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    return std::nullopt;
}

}  // namespace

DownloadsStateError::DownloadsStateError(const QString& message)
    : std::logic_error(message.toStdString()), m_message(message) {}

// The remover is built from the member `m_store` because the parameter has already been moved
// from; this needs `m_store` to be declared before `m_remover` in the class.
DownloadsService::DownloadsService(std::shared_ptr<OfflineStore> store, std::shared_ptr<DownloadQueue> queue,
                                   std::shared_ptr<DownloadServiceChannel> channel)
    : m_store(std::move(store)),
      m_remover(std::make_shared<OfflineItemRemover>(m_store)),
      m_queue(std::move(queue)),
      m_channel(std::move(channel)) {}

DownloadsService::~DownloadsService() = default;

// Two of these keys are read back in this code: "userId" tells enqueue whose download a record is,
// and "durationSec" is the length isOfflineItemWatched uses until a played duration is saved.
OfflineMeta DownloadsService::buildMeta(const Episode& episode, const MovieDetail& title, const EpisodeSource& source,
                                        const QString& userId, const QString& variantLabel) {
    OfflineMeta meta;
    meta.insert(QStringLiteral("userId"), userId);
    meta.insert(QStringLiteral("movieId"), title.card.id);
    meta.insert(QStringLiteral("movieAlias"), title.card.alias);
    meta.insert(QStringLiteral("movieTitle"), title.card.title);
    meta.insert(QStringLiteral("poster"), title.card.poster);
    meta.insert(QStringLiteral("episodeTitle"), episode.title.isEmpty() ? episode.alias : episode.title);
    meta.insert(QStringLiteral("thumb"), episode.thumb);
    const double duration = source.durationSec > 0 ? source.durationSec : episode.durationSec();
    meta.insert(QStringLiteral("durationSec"), duration);
    meta.insert(QStringLiteral("variant"), variantLabel);
    meta.insert(QStringLiteral("skipIntroSec"), episode.skipIntroSec);
    return meta;
}

QCoro::Task<int> DownloadsService::enqueue(QString folder, MovieDetail title, QList<DownloadPick> picks,
                                           QString userId, bool allowCellular) {
    // Checked before anything is queued: a record with an empty owner would pass the owner test
    // below for every later user.
    if (userId.isEmpty())
        throw DownloadsStateError(downloadsUnknownUserMessage);
    std::shared_ptr<OfflineStore> store = m_store;
    std::shared_ptr<OfflineItemRemover> remover = m_remover;
    std::shared_ptr<DownloadQueue> queue = m_queue;
    for (const DownloadPick& pick : picks) {
        OfflineItem item;
        item.episodeId = pick.episode.id;
        item.sourceId = pick.source.id;
        item.dirPath = folder;
        item.createdAt = QDateTime::currentDateTimeUtc();
        item.status = OfflineStatus::queued;
        item.meta = buildMeta(pick.episode, title, pick.source, userId, pick.variantLabel);
        item.sizeBytes = pick.source.sizeBytes;
        item.downloadedBytes = 0;

        QCoro::Task<std::optional<OfflineItem>> reading = store->get(item.id());
        const std::optional<OfflineItem> existing = co_await std::move(reading);
        if (existing) {
            const QJsonValue owner = existing->meta.value(QStringLiteral("userId"));
            // Another user's record is removed before queueing, so its files and watch progress do
            // not pass to the new user. A record of the same user, or one without a readable
            // owner, is left for the queue to deal with.
            if (owner.isString() && !owner.toString().isEmpty() && owner.toString() != userId) {
                QCoro::Task<> removing = remover->deleteItem(item.id());
                co_await std::move(removing);
            }
        }
        QCoro::Task<> queueing = queue->enqueue(item);
        co_await std::move(queueing);
    }
    // The permission is only ever widened, and for the whole queue rather than these picks;
    // passing false leaves the current setting alone.
    if (allowCellular && queue->wifiOnly()) {
        QCoro::Task<> lifting = queue->setWifiOnly(false);
        co_await std::move(lifting);
    }
    // Counts the picks handed to the queue, including those that already had a record: three picks
    // of which one existed give 3.
    co_return int(picks.size());
}

QCoro::Task<> DownloadsService::deleteItem(QString id) {
    std::shared_ptr<DownloadQueue> queue = m_queue;
    std::shared_ptr<OfflineItemRemover> remover = m_remover;
    // The running item goes through the queue, since removing its files directly would race with
    // the transfer that is writing them.
    if (queue->runningId() == id) {
        QCoro::Task<> cancelling = queue->cancel(id);
        co_await std::move(cancelling);
        co_return;
    }
    QCoro::Task<> removing = remover->deleteItem(id);
    co_await std::move(removing);
}

QCoro::Task<> DownloadsService::deleteLocal(QString id) {
    std::shared_ptr<OfflineStore> store = m_store;
    std::shared_ptr<DownloadQueue> queue = m_queue;
    QCoro::Task<std::optional<OfflineItem>> reading = store->get(id);
    const std::optional<OfflineItem> item = co_await std::move(reading);
    if (!item)
        co_return;
    // The transfer has to stop first, or it could go on writing to files that are being deleted.
    if (queue->runningId() == id) {
        QCoro::Task<> pausing = queue->pause(id);
        co_await std::move(pausing);
    }
    // Files go before the record: if the app stops in between, the record still names what is left
    // on disk, whereas the reverse order would leave files nobody knows of. The worker gets its
    // own list of paths and shares nothing with this coroutine.
    QFuture<void> deleting = runOnWorker([paths = serviceItemFiles(*item)] { serviceDeleteFilesQuietly(paths); });
    co_await std::move(deleting);
    QCoro::Task<> dropping = store->remove(id);
    co_await std::move(dropping);
}

// Removes the old download completely, then queues a new record for the same episode and source,
// in `dirPath` when given and in the old folder otherwise.
QCoro::Task<> DownloadsService::redownload(OfflineItem item, std::optional<QString> dirPath) {
    std::shared_ptr<OfflineItemRemover> remover = m_remover;
    std::shared_ptr<DownloadQueue> queue = m_queue;
    QCoro::Task<> removing = remover->deleteItem(item.id());
    co_await std::move(removing);
    OfflineItem fresh;
    fresh.episodeId = item.episodeId;
    fresh.sourceId = item.sourceId;
    fresh.sizeBytes = item.sizeBytes;
    fresh.dirPath = dirPath.value_or(item.dirPath);
    fresh.createdAt = QDateTime::currentDateTimeUtc();
    fresh.status = OfflineStatus::queued;
    fresh.downloadedBytes = 0;
    for (const auto& [key, value] : item.meta.entries()) {
        // Watch progress is left behind. Carried over, a position of 1450 out of 1500 seconds
        // would make the new download count as watched once completed, and deleteWatchedDownloads
        // would remove it again.
        if (key != QLatin1String("positionSec") && key != QLatin1String("watchedDurationSec"))
            fresh.meta.insert(key, value);
    }
    QCoro::Task<> queueing = queue->enqueue(fresh);
    co_await std::move(queueing);
}

QCoro::Task<> DownloadsService::pause(QString id) {
    return m_queue->pause(std::move(id));
}

QCoro::Task<> DownloadsService::resume(QString id) {
    return m_queue->resume(std::move(id));
}

QCoro::Task<> DownloadsService::cancel(QString id) {
    return m_queue->cancel(std::move(id));
}

QCoro::Task<> DownloadsService::prioritize(QString id) {
    return m_queue->prioritize(std::move(id));
}

QCoro::Task<> DownloadsService::saveWatchPosition(QString id, double positionSec, double durationSec) {
    std::shared_ptr<OfflineStore> store = m_store;
    QCoro::Task<std::optional<OfflineItem>> updating =
        store->update(id, [positionSec, durationSec](const OfflineItem& current) {
            // Starts from the record the store passes in, not from one read earlier, so the other
            // meta keys keep their stored values.
            OfflineMeta meta = current.meta;
            meta.insert(QStringLiteral("positionSec"), positionSec);
            // A player that does not know the length yet reports 0, which must not overwrite a
            // duration saved before.
            if (durationSec > 0)
                meta.insert(QStringLiteral("watchedDurationSec"), durationSec);
            OfflineItem::Changes changes;
            changes.meta = meta;
            return current.copyWith(changes);
        });
    co_await std::move(updating);
}

QCoro::Task<> DownloadsService::setDownloadWindow(std::optional<DownloadWindow> window) {
    std::shared_ptr<DownloadQueue> queue = m_queue;
    std::shared_ptr<DownloadServiceChannel> channel = m_channel;
    // The queue takes the window first, since it is what applies it in the app; the channel is
    // optional and its answer is not used.
    QCoro::Task<> setting = queue->setWindow(window);
    co_await std::move(setting);
    if (channel) {
        QCoro::Task<bool> telling = channel->setNightWindow(window);
        co_await std::move(telling);
    }
}

QCoro::Task<MoveSummary> DownloadsService::moveItems(QList<OfflineItem> items, QString newDir,
                                                     MoveProgress onProgress) {
    std::shared_ptr<OfflineStore> store = m_store;
    std::shared_ptr<DownloadQueue> queue = m_queue;
    MoveSummary summary;
    QList<OfflineItem> kept;
    for (const OfflineItem& item : items) {
        // Items already in `newDir` are left out entirely, so they appear neither in the progress
        // total nor in the summary.
        if (item.dirPath != newDir)
            kept.append(item);
    }
    std::optional<QString> pausedId;
    // If the running item is among those to move, it is paused so that its partial file is not
    // written during the move, and its id is kept to resume it at the end. A running item outside
    // the list is not disturbed.
    if (const std::optional<QString> running = queue->runningId()) {
        for (const OfflineItem& item : kept) {
            if (item.id() == *running) {
                pausedId = running;
                break;
            }
        }
    }
    if (pausedId) {
        QCoro::Task<> pausing = queue->pause(*pausedId);
        co_await std::move(pausing);
    }
    QFuture<void> creating = runOnWorker([newDir] {
        std::error_code error;
        fs::create_directories(servicePathOf(newDir), error);
        // An existing folder is no error for create_directories; the extra check catches a path
        // that is not a directory. Throwing here ends the call before any file has moved.
        if (error || !QFileInfo(newDir).isDir())
            throw FileSystemError(QStringLiteral("mkdir"), newDir, error.value());
    });
    co_await std::move(creating);

    const int total = int(kept.size());
    for (int i = 0; i < total; ++i) {
        if (onProgress)
            onProgress(i, total);
        // The list may be older than the store, so each record is read again just before its move.
        // One deleted meanwhile is skipped and counts as neither moved nor failed.
        QCoro::Task<std::optional<OfflineItem>> reading = store->get(kept[i].id());
        const std::optional<OfflineItem> current = co_await std::move(reading);
        if (!current)
            continue;
        bool failed = false;
        try {
            QFuture<void> moving = runOnWorker([item = *current, newDir] { serviceMoveItemFiles(item, newDir); });
            co_await std::move(moving);
        } catch (const FileSystemError&) {
            // A coroutine cannot await inside a catch block, so the failure is only noted here and
            // the check and the record update follow below. It also lets the remaining items go
            // on.
            failed = true;
        }
        // After a failed move the record follows its video, so it always points at it.
        bool moveRecord = !failed;
        if (failed) {
            summary.failedIds.append(current->id());
            QFuture<bool> checking = runOnWorker([item = *current, newDir] { return serviceVideoLeftIn(item, newDir); });
            // An id in `failedIds` can therefore still get the new folder: if the video was
            // renamed, a subtitle failed and the video could not return, the record has to point
            // to `newDir`.
            moveRecord = co_await std::move(checking);
        }
        if (moveRecord) {
            QCoro::Task<std::optional<OfflineItem>> updating =
                store->update(current->id(), [newDir](const OfflineItem& stored) {
                    OfflineItem::Changes changes;
                    changes.dirPath = newDir;
                    return stored.copyWith(changes);
                });
            co_await std::move(updating);
        }
        if (!failed)
            ++summary.moved;
    }
    // The loop reports before each item, so this closes the sequence: three items give 0, 1, 2 and
    // finally 3 of 3, and an empty list gives just 0 of 0.
    if (onProgress)
        onProgress(total, total);
    if (pausedId) {
        QCoro::Task<> resuming = queue->resume(*pausedId);
        co_await std::move(resuming);
    }
    co_return summary;
}

QCoro::Task<> DownloadsService::lockForSignOut() {
    std::shared_ptr<OfflineStore> store = m_store;
    std::shared_ptr<DownloadQueue> queue = m_queue;
    QCoro::Task<QList<OfflineItem>> reading = store->all();
    const QList<OfflineItem> items = co_await std::move(reading);
    // Waiting items are paused before the running one; if that stopped first, the queue could
    // start the next item still marked as queued. Files and records all stay in place.
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::queued)
            continue;
        QCoro::Task<std::optional<OfflineItem>> pausing =
            store->update(item.id(), [](const OfflineItem& stored) {
                OfflineItem::Changes changes;
                changes.status = OfflineStatus::paused;
                return stored.copyWith(changes);
            });
        co_await std::move(pausing);
    }
    if (const std::optional<QString> running = queue->runningId()) {
        QCoro::Task<> stopping = queue->pause(*running);
        co_await std::move(stopping);
    }
}

bool isOfflineItemWatched(const OfflineItem& item) {
    const double position = serviceNumberOf(item.meta.value(QStringLiteral("positionSec"))).value_or(0);
    double duration = 0;
    // The duration saved during playback takes precedence over the listed one, as it belongs to
    // what was actually played.
    if (const std::optional<double> watched = serviceNumberOf(item.meta.value(QStringLiteral("watchedDurationSec")));
        watched && *watched > 0)
        duration = *watched;
    else
        duration = serviceNumberOf(item.meta.value(QStringLiteral("durationSec"))).value_or(0);
    // With 1500 seconds, 1425 gives exactly 0.95 and counts as watched, while 1424 does not. The
    // floor of 10 seconds keeps very short items from counting too early, and the duration test
    // comes before the division.
    return position >= 10 && duration > 0 && position / duration >= 0.95;
}

QCoro::Task<int> deleteWatchedDownloads(std::shared_ptr<OfflineStore> store,
                                        std::function<QCoro::Task<>(QString id)> remove) {
    QCoro::Task<QList<OfflineItem>> reading = store->all();
    const QList<OfflineItem> items = co_await std::move(reading);
    int removed = 0;
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::completed || !isOfflineItemWatched(item))
            continue;
        try {
            QCoro::Task<> removing = remove(item.id());
            co_await std::move(removing);
            // Reached only when the removal finished without throwing, so the result counts real
            // removals and not attempts.
            ++removed;
        } catch (...) {
            // One download that cannot go does not keep the others.
        }
    }
    co_return removed;
}

const Provider<std::shared_ptr<DownloadsService>> downloadsServiceProvider(
    "downloadsServiceProvider", [](Ref& ref) {
        // The queue is built over the same store provider, so the service and the queue work on
        // the same records.
        return std::make_shared<DownloadsService>(ref.watch(offlineStoreProvider), ref.watch(downloadQueueProvider),
                                                  ref.watch(downloadServiceChannelProvider));
    });

}  // namespace kx
