/*
 * Carries out the gestures of the downloads screen on top of the download queue, the record store
 * and the downloads service, and streams the record list. Each action looks up its services in the
 * container when it is called. A move builds on pausing all: pause, move the files, then resume
 * what was active. Opening an episode first checks its file on a worker, and describeOpenError
 * turns a resulting exception into text by its type. The list is reread in full after a change,
 * with overlapping requests merged.
 */
#include "features/downloads/win_downloads_actions.h"

#include "core/offline/download_queue.h"
#include "core/offline/file_system_error.h"
#include "core/offline/free_space_provider.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "services/downloads/download_queue_provider.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/offline_playback.h"
#include "features/downloads/win_downloads_logic.h"
#include "features/downloads/win_file_ops.h"
#include "features/downloads/win_folder_mover.h"
#include "platform/async/run_on_worker.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroFuture>

#include <cerrno>
#include <stdexcept>

namespace kx {

namespace {

class WinDownloadQueueOverEngine final : public WinDownloadQueue {
public:
    explicit WinDownloadQueueOverEngine(std::shared_ptr<DownloadQueue> queue) : m_queue(std::move(queue)) {}
    QCoro::Task<> pause(QString id) override { return m_queue->pause(std::move(id)); }
    QCoro::Task<> resume(QString id) override { return m_queue->resume(std::move(id)); }
    QCoro::Task<> prioritize(QString id) override { return m_queue->prioritize(std::move(id)); }
    std::optional<QString> runningId() const override { return m_queue->runningId(); }

private:
    std::shared_ptr<DownloadQueue> m_queue;
};

const QString winActionsMissingFileTitle = QStringLiteral("Không thấy file đã tải");

// The finished file can be opened for reading; else the file-system error the screen
// reports as a missing download.
void winActionsCheckVideo(const WinFileOps& ops, const OfflineItem& item) {
    const std::optional<QString> video = item.filePath();
    if (!video)
        throw FileSystemError(winActionsMissingFileTitle, item.dirPath, ENOENT);
    // The error is thrown anew to carry the screen's title, with the system's error code kept.
    // Other exception types pass through and so get the general text in describeOpenError.
    try {
        ops.ensureReadable(*video);
    } catch (const FileSystemError& error) {
        throw FileSystemError(winActionsMissingFileTitle, *video, error.osError());
    }
}

// One read of all records at a time; changes during a read ask for one more afterwards.
struct WinOfflineItemsReader {
    WinOfflineItemsReader(std::shared_ptr<OfflineStore> itemStore, StreamSink<QList<OfflineItem>> itemSink)
        : store(std::move(itemStore)), sink(std::move(itemSink)) {}
    std::shared_ptr<OfflineStore> store;
    StreamSink<QList<OfflineItem>> sink;
    bool reading = false;
    bool again = false;
};

// Merges requests: three changes during one read set again three times and cause a single further
// read. The shared reader is passed by value, so a detached run keeps it alive.
QCoro::Task<> winOfflineItemsRead(std::shared_ptr<WinOfflineItemsReader> reader) {
    if (reader->reading) {
        reader->again = true;
        co_return;
    }
    reader->reading = true;
    do {
        // Cleared before the read starts, so a change that arrives while it runs is not lost.
        reader->again = false;
        try {
            QCoro::Task<QList<OfflineItem>> reading = reader->store->all();
            QList<OfflineItem> items = co_await std::move(reading);
            reader->sink.add(std::move(items));
        } catch (...) {
            // A failed read becomes an error in the stream and does not end the loop by itself: a
            // change noted meanwhile is still read, as long as the sink is active.
            reader->sink.addError(std::current_exception());
        }
    } while (reader->again && reader->sink.active());
    reader->reading = false;
}

}  // namespace

std::shared_ptr<WinDownloadQueue> winDownloadQueueOf(std::shared_ptr<DownloadQueue> queue) {
    return std::make_shared<WinDownloadQueueOverEngine>(std::move(queue));
}

// ---------------------------------------------------------------- session

WinOfflineSession::WinOfflineSession(std::unique_ptr<OfflinePlayback> playback) : m_playback(std::move(playback)) {}

// Defined here because the header only forward-declares OfflinePlayback, and unique_ptr needs the
// full type to delete it.
WinOfflineSession::~WinOfflineSession() = default;

QString WinOfflineSession::videoUrl() const {
    return m_playback->videoUrl();
}

std::optional<QString> WinOfflineSession::subtitleUrl() const {
    return m_playback->subtitleUrl();
}

std::optional<QString> WinOfflineSession::dialogSubtitleUrl() const {
    return m_playback->dialogSubtitleUrl();
}

std::optional<QString> WinOfflineSession::infoSubtitleUrl() const {
    return m_playback->infoSubtitleUrl();
}

void WinOfflineSession::close() {
    m_playback->close();
}

// ---------------------------------------------------------------- open errors

OpenErrorInfo describeOpenError(const std::exception_ptr& error) {
    // Rethrowing brings out the type behind the exception_ptr. A null pointer, or any type but
    // FileSystemError, ends at the general text below, without the offer to delete.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const FileSystemError&) {
        return {winActionsMissingFileTitle,
                QStringLiteral("File đã bị xóa hoặc ổ chứa thư mục tải đã rút. Hãy cắm lại ổ, hoặc xóa tập này và tải lại."),
                true};
    } catch (...) {
    }
    return {QStringLiteral("Không mở được tập này"), QStringLiteral("Có lỗi khi mở bản đã tải. Hãy thử lại."), false};
}

// ---------------------------------------------------------------- actions

QCoro::Task<std::shared_ptr<WinOfflineSession>> CoreWinDownloadsActions::open(OfflineItem item) {
    std::shared_ptr<OfflineStore> store = m_container.read(offlineStoreProvider);
    std::shared_ptr<const WinFileOps> ops = m_container.read(winFileOpsProvider);
    // The stored record: a move may have changed its folder since the list was read.
    QCoro::Task<std::optional<OfflineItem>> reading = store->get(item.id());
    const std::optional<OfflineItem> stored = co_await std::move(reading);
    // If the store no longer has the record, the caller's copy is used and the file check decides.
    const OfflineItem current = stored.value_or(item);
    // Runs before OfflinePlayback::open, so a missing file surfaces as a FileSystemError, and on a
    // worker so that a slow disk does not block the calling thread.
    QFuture<void> checking = runOnWorker([ops, current] { winActionsCheckVideo(*ops, current); });
    co_await checking;
    std::unique_ptr<OfflinePlayback> playback = OfflinePlayback::open(current);
    co_return std::make_shared<WinOfflineSession>(std::move(playback));
}

QCoro::Task<> CoreWinDownloadsActions::remove(QString id) {
    std::shared_ptr<DownloadsService> service = m_container.read(downloadsServiceProvider);
    QCoro::Task<> deleting = service->deleteItem(std::move(id));
    co_await std::move(deleting);
}

QCoro::Task<> CoreWinDownloadsActions::savePosition(QString id, double positionSec, double durationSec) {
    // Written as a negation so that a position that is not a number is turned away too.
    if (!(positionSec > 0))
        co_return;
    std::shared_ptr<DownloadsService> service = m_container.read(downloadsServiceProvider);
    QCoro::Task<> saving = service->saveWatchPosition(std::move(id), positionSec, durationSec);
    co_await std::move(saving);
}

QCoro::Task<> CoreWinDownloadsActions::pause(QString id) {
    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    QCoro::Task<> pausing = queue->pause(std::move(id));
    co_await std::move(pausing);
}

QCoro::Task<> CoreWinDownloadsActions::resume(QString id) {
    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    QCoro::Task<> resuming = queue->resume(std::move(id));
    co_await std::move(resuming);
}

QCoro::Task<> CoreWinDownloadsActions::prioritize(QString id) {
    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    QCoro::Task<> moving = queue->prioritize(std::move(id));
    co_await std::move(moving);
}

// With A running and B and C queued, the order is B, C, A; pausing A first could let the queue
// start B. The calls are awaited one by one, and an exception from one skips the rest.
QCoro::Task<> CoreWinDownloadsActions::pauseAll(QList<OfflineItem> items) {
    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    for (const OfflineItem& item : items) {
        // runningId is asked again for each queued record, because the list is a snapshot and the
        // queue may have started one of them during an earlier await.
        if (item.status != OfflineStatus::queued || item.id() == queue->runningId())
            continue;
        QCoro::Task<> pausing = queue->pause(item.id());
        co_await std::move(pausing);
    }
    // Pauses whatever runs by now, even if the list does not hold it.
    const std::optional<QString> running = queue->runningId();
    if (running) {
        QCoro::Task<> pausing = queue->pause(*running);
        co_await std::move(pausing);
    }
    for (const OfflineItem& item : items) {
        // Left are records the list shows as downloading but the queue was not running. With
        // nothing running, the comparison with an empty optional is false and skips none.
        if (item.status != OfflineStatus::downloading || item.id() == running)
            continue;
        QCoro::Task<> pausing = queue->pause(item.id());
        co_await std::move(pausing);
    }
}

QCoro::Task<> CoreWinDownloadsActions::resumeAll(QList<OfflineItem> items) {
    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::paused)
            continue;
        QCoro::Task<> resuming = queue->resume(item.id());
        co_await std::move(resuming);
    }
}

QCoro::Task<MoveReport> CoreWinDownloadsActions::moveAll(QString folder, QList<OfflineItem> items) {
    // Only queued and downloading records of the caller's list go in, so downloads that were
    // already paused or failed are not started by the move.
    QStringList active;
    for (const OfflineItem& item : items) {
        if (win_downloads::isActive(item))
            active << item.id();
    }
    QCoro::Task<> pausing = pauseAll(items);
    co_await std::move(pausing);

    std::shared_ptr<WinDownloadQueue> queue = m_container.read(winDownloadQueueProvider);
    MoveReport report;
    // co_await is not allowed inside a catch block, so the exception is kept here while the
    // downloads are resumed, and thrown at the end.
    std::exception_ptr failure;
    try {
        std::shared_ptr<OfflineStore> store = m_container.read(offlineStoreProvider);
        QCoro::Task<QList<OfflineItem>> reading = store->all();
        QList<OfflineItem> all = co_await std::move(reading);
        QCoro::Task<MoveReport> moving =
            moveOfflineItems(m_container.read(freeSpaceProvider), std::move(all), queue->runningId(), store,
                             std::move(folder), m_container.read(winFileOpsProvider));
        report = co_await std::move(moving);
    } catch (...) {
        failure = std::current_exception();
    }
    // Every paused download goes on; the move's failure is the one to report.
    for (const QString& id : active) {
        // Each resume has its own try, so one failure does not keep the others paused. The first
        // exception is kept: the move's if it failed, else that of the first failed resume, which
        // is then thrown in place of the report.
        try {
            QCoro::Task<> resuming = queue->resume(id);
            co_await std::move(resuming);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return report;
}

// ---------------------------------------------------------------- providers

const Provider<std::shared_ptr<WinDownloadQueue>> winDownloadQueueProvider(
    "winDownloadQueueProvider", [](Ref& ref) { return winDownloadQueueOf(ref.watch(downloadQueueProvider)); });

const Provider<std::shared_ptr<WinDownloadsActions>> winDownloadsActionsProvider(
    "winDownloadsActionsProvider", [](Ref& ref) {
        return std::shared_ptr<WinDownloadsActions>(std::make_shared<CoreWinDownloadsActions>(ref.container()));
    });

const StreamProvider<QList<OfflineItem>> winOfflineItemsProvider(
    "winOfflineItemsProvider", [](Ref& ref, StreamSink<QList<OfflineItem>> sink) {
        auto reader = std::make_shared<WinOfflineItemsReader>(ref.watch(offlineStoreProvider), sink);
        // Subscribed before the first read below, so a change in between asks for another read.
        // The subscription is shared because the dispose callback has to reset it after this
        // callback has returned.
        auto subscription = std::make_shared<OfflineChangeSubscription>(
            reader->store->listen([reader](const OfflineItem&) { spawnDetached(winOfflineItemsRead(reader)); }));
        ref.onDispose([subscription] { subscription->reset(); });
        spawnDetached(winOfflineItemsRead(reader));
    });

}  // namespace kx
