// The download queue: runs at most one download task at a time over the records of the
// offline store, in queue order, while the network rule (Wi-Fi only) and the night window
// allow it; writes the status a stopped or failed run leaves behind. Everything runs on
// the UI loop; operations interleave only where they wait.
#pragma once

#include "core/offline/download_task.h"
#include "core/offline/download_window.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item.h"
#include "core/offline/queue_wait.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class Completion;
class OfflineItemRemover;
class OfflineStore;
class OfflineStoreLock;

QString queueWaitName(QueueWait wait);

// One task as the queue drives it (DownloadTask, or a stand-in).
class QueueDownloadTask {
public:
    virtual ~QueueDownloadTask() = default;
    virtual QCoro::Task<DownloadOutcome> run() = 0;
    virtual void stop() = 0;
    virtual QCoro::Task<bool> refreshSubtitle() = 0;
};

// Makes a new task for a record id.
using DownloadTaskFactory = std::function<std::shared_ptr<QueueDownloadTask>(const QString& id)>;

// The queue's view of a real download task.
std::shared_ptr<QueueDownloadTask> queueDownloadTaskOf(std::unique_ptr<DownloadTask> task);

// A one-shot timer; destroying it cancels it.
class QueueTimer {
public:
    virtual ~QueueTimer() = default;
};

// The local time and one-shot timers, behind an interface so tests drive time by hand.
class DownloadQueueClock {
public:
    virtual ~DownloadQueueClock() = default;
    virtual QDateTime now() const = 0;  // local time
    virtual std::unique_ptr<QueueTimer> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

// The system's local time and the event loop's timers.
std::shared_ptr<DownloadQueueClock> systemDownloadQueueClock();

class DownloadQueue : public QObject, public std::enable_shared_from_this<DownloadQueue> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds retryDelay{30'000};
    // How soon a queue that found the store locked by another tries again: the holder may
    // be an engine of this same process that is still letting it go.
    static constexpr std::chrono::milliseconds lockRetryDelay{2'000};
    static constexpr std::chrono::milliseconds windowTimerCap{900'000};
    static constexpr std::chrono::milliseconds windowTimerFloor{1'000};

    static std::shared_ptr<DownloadQueue> create(std::shared_ptr<OfflineStore> store, DownloadTaskFactory taskFactory,
                                                 std::shared_ptr<NetworkKindProvider> networkKind,
                                                 std::shared_ptr<OfflineItemRemover> remover, bool wifiOnly,
                                                 std::shared_ptr<DownloadQueueClock> clock = systemDownloadQueueClock());
    ~DownloadQueue() override;

    // Runs downloads only while this queue holds the lock file at `lockPath` (see
    // OfflineStoreLock): a queue that cannot take it starts nothing, requeues nothing and
    // tries again at its next pass. Set before start(); without it the queue is unguarded.
    void guardWith(QString lockPath);
    // Whether this queue may run downloads now: unguarded, or holding the lock.
    bool ownsStore();

    // Requeues runs a previous process left "downloading", listens to the network, arms
    // the window timer and pumps. Meant to be called once.
    QCoro::Task<> start();
    QCoro::Task<> enqueue(OfflineItem item);
    QCoro::Task<> pause(QString id);
    QCoro::Task<> resume(QString id);
    // Stops the record's run, then deletes the record and its files. Remover errors reach
    // the caller.
    QCoro::Task<> cancel(QString id);
    QCoro::Task<> prioritize(QString id);
    QCoro::Task<> setWifiOnly(bool wifiOnly);
    // An invalid window (or none) clears it.
    QCoro::Task<> setWindow(std::optional<DownloadWindow> window);
    QCoro::Task<> hold();
    QCoro::Task<> release();
    // Refreshes the subtitles of finished downloads one after another; answers how many
    // changed.
    QCoro::Task<int> refreshSubtitles(QStringList ids);
    QCoro::Task<> dispose();

    bool wifiOnly() const { return m_wifiOnly; }
    std::optional<DownloadWindow> window() const { return m_window; }
    std::optional<QString> runningId() const { return m_runningId; }
    QueueWait wait() const { return m_wait; }
    bool isHeld() const { return m_held; }
    bool isDisposed() const { return m_disposed; }
    bool isStarted() const { return m_started; }
    // Whether this queue is the store's one writer now (false until its lock is taken).
    bool holdsStoreLock() const { return m_lockPath.isEmpty() || m_storeLock != nullptr; }

signals:
    // Each change of the wait (waitChanges); none after waitChangesClosed.
    void waitChanged(kx::QueueWait wait);
    void waitChangesClosed();

private:
    DownloadQueue(std::shared_ptr<OfflineStore> store, DownloadTaskFactory taskFactory,
                  std::shared_ptr<NetworkKindProvider> networkKind, std::shared_ptr<OfflineItemRemover> remover,
                  bool wifiOnly, std::shared_ptr<DownloadQueueClock> clock);

    QCoro::Task<> pump();
    QCoro::Task<> pumpOnce();
    void pumpDetached();
    void startRun(const QString& id);
    static QCoro::Task<> runOne(std::shared_ptr<DownloadQueue> self, std::shared_ptr<QueueDownloadTask> task,
                                QString id, std::shared_ptr<Completion> done);
    void scheduleRetry();
    // Another pass once the store's lock may have come free.
    void scheduleLockRetry();
    bool allowed(NetworkKind kind) const;
    bool inWindow() const;
    void setWait(QueueWait wait);
    QCoro::Task<> stopRunning(OfflineStatus status);
    void requestStop(OfflineStatus status);
    void armWindowTimer();
    QCoro::Task<> onWindowTick();
    void onNetworkKind(NetworkKind kind);
    // Sets a paused or failed record queued with its error cleared.
    QCoro::Task<> requeueStopped(const QString& id);
    // Sets the records that a process which ended left "downloading" queued, once.
    QCoro::Task<> requeueLeftovers(QList<OfflineItem> items);

    std::shared_ptr<OfflineStore> m_store;
    DownloadTaskFactory m_taskFactory;
    std::shared_ptr<NetworkKindProvider> m_networkKind;
    std::shared_ptr<OfflineItemRemover> m_remover;
    std::shared_ptr<DownloadQueueClock> m_clock;
    bool m_wifiOnly;
    std::optional<DownloadWindow> m_window;
    QString m_lockPath;
    std::unique_ptr<OfflineStoreLock> m_storeLock;
    bool m_started = false;
    bool m_leftoversRequeued = false;

    // The running download: all three set together and cleared together.
    std::shared_ptr<QueueDownloadTask> m_runningTask;
    std::optional<QString> m_runningId;
    std::shared_ptr<Completion> m_runningDone;

    QHash<QString, QDateTime> m_retryTimes;
    QHash<QString, OfflineStatus> m_stopRequests;
    QueueWait m_wait = QueueWait::none;
    bool m_waitClosed = false;
    bool m_pumping = false;
    bool m_pumpAgain = false;
    bool m_disposed = false;
    bool m_held = false;
    std::unique_ptr<QueueTimer> m_retryTimer;
    std::unique_ptr<QueueTimer> m_lockTimer;
    std::unique_ptr<QueueTimer> m_windowTimer;
    std::unique_ptr<NetworkKindChanges> m_networkChanges;
};

}  // namespace kx
