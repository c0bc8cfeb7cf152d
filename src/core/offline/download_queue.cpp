/*
 * Runs at most one download at a time, choosing it from the store's records in their order. Nearly
 * every operation changes a record or a condition and then calls pump(), which starts the first
 * eligible queued record if the hold, store lock, time window and network allow it. runOne()
 * follows the run to its end, writes the resulting status, clears the running state, wakes whoever
 * waits in stopRunning() and pumps again. Stops are requests: the wanted status waits in
 * m_stopRequests until the run has really ended. Timers and network changes re-enter through the
 * same pump, and dispose() ends it all.
 */
#include "core/offline/download_queue.h"

#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "core/offline/offline_store_lock.h"
#include "platform/async/completion.h"
#include "platform/async/run_on_worker.h"
#include "platform/async/spawn.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace kx {

namespace {

// Thrown by a record change that should store nothing.
struct DownloadQueueNoChange {};

const QString downloadQueueInternalCode = QStringLiteral("INTERNAL");
const QString downloadQueueInternalMessage = QStringLiteral("Có lỗi khi tải.");

// Forwards to a DownloadTask it owns. The coroutine from run() works on that inner task, so this
// object has to outlive it; runOne() holds it for the whole run.
class DownloadTaskForQueue final : public QueueDownloadTask {
public:
    explicit DownloadTaskForQueue(std::unique_ptr<DownloadTask> task) : m_task(std::move(task)) {}
    QCoro::Task<DownloadOutcome> run() override { return m_task->run(); }
    void stop() override { m_task->stop(); }
    QCoro::Task<bool> refreshSubtitle() override { return m_task->refreshSubtitle(); }

private:
    std::unique_ptr<DownloadTask> m_task;
};

// Destroying the object destroys its QTimer and so cancels the callback, which is why resetting a
// timer member is enough to call it off.
class DownloadQueueQtTimer final : public QueueTimer {
public:
    DownloadQueueQtTimer(std::chrono::milliseconds delay, std::function<void()> callback) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(callback));
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class SystemDownloadQueueClock final : public DownloadQueueClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::unique_ptr<QueueTimer> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override {
        return std::make_unique<DownloadQueueQtTimer>(delay, std::move(callback));
    }
};

// Rethrows to reach the exception's message, so `error` must hold an exception.
void logDownloadQueueFailure(const char* what, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("download queue: %s failed: %s", what, e.what());
    } catch (...) {
        qWarning("download queue: %s failed", what);
    }
}

}  // namespace

QString queueWaitName(QueueWait wait) {
    switch (wait) {
    case QueueWait::none:
        return QStringLiteral("none");
    case QueueWait::waitingWifi:
        return QStringLiteral("waitingWifi");
    case QueueWait::noNetwork:
        return QStringLiteral("noNetwork");
    case QueueWait::waitingWindow:
        return QStringLiteral("waitingWindow");
    }
    // Reached only by a value outside the enum; gives a null string.
    return {};
}

std::shared_ptr<QueueDownloadTask> queueDownloadTaskOf(std::unique_ptr<DownloadTask> task) {
    return std::make_shared<DownloadTaskForQueue>(std::move(task));
}

std::shared_ptr<DownloadQueueClock> systemDownloadQueueClock() {
    return std::make_shared<SystemDownloadQueueClock>();
}

std::shared_ptr<DownloadQueue> DownloadQueue::create(std::shared_ptr<OfflineStore> store,
                                                     DownloadTaskFactory taskFactory,
                                                     std::shared_ptr<NetworkKindProvider> networkKind,
                                                     std::shared_ptr<OfflineItemRemover> remover, bool wifiOnly,
                                                     std::shared_ptr<DownloadQueueClock> clock) {
    // Owned by a shared_ptr from the start, because the methods call shared_from_this() to stay
    // alive across their waits.
    return std::shared_ptr<DownloadQueue>(new DownloadQueue(std::move(store), std::move(taskFactory),
                                                            std::move(networkKind), std::move(remover), wifiOnly,
                                                            std::move(clock)));
}

DownloadQueue::DownloadQueue(std::shared_ptr<OfflineStore> store, DownloadTaskFactory taskFactory,
                             std::shared_ptr<NetworkKindProvider> networkKind,
                             std::shared_ptr<OfflineItemRemover> remover, bool wifiOnly,
                             std::shared_ptr<DownloadQueueClock> clock)
    : m_store(std::move(store)),
      m_taskFactory(std::move(taskFactory)),
      m_networkKind(std::move(networkKind)),
      m_remover(std::move(remover)),
      m_clock(clock ? std::move(clock) : systemDownloadQueueClock()),
      m_wifiOnly(wifiOnly) {}

DownloadQueue::~DownloadQueue() = default;

// With an empty path there is no lock to take and ownsStore() answers true at once.
void DownloadQueue::guardWith(QString lockPath) {
    m_lockPath = std::move(lockPath);
}

// Takes the lock on first need and keeps it until dispose(), so a call can have the side effect of
// acquiring it.
bool DownloadQueue::ownsStore() {
    if (m_lockPath.isEmpty() || m_storeLock)
        return true;
    // Keeps a late call from taking the lock again after dispose() gave it up.
    if (m_disposed)
        return false;
    m_storeLock = OfflineStoreLock::tryAcquire(m_lockPath);
    return m_storeLock != nullptr;
}

QCoro::Task<> DownloadQueue::requeueLeftovers(QList<OfflineItem> items) {
    // Set before the first wait, so a pump that runs meanwhile doesn't start the same work a
    // second time.
    m_leftoversRequeued = true;
    // A finished download whose video is gone from a folder that is still there (deleted,
    // or lost to another writer) is no download any more; a folder that is gone (a drive
    // not plugged in) tells nothing, and its records stay as they are.
    QFuture<QStringList> checking = runOnWorker([items] {
        QStringList gone;
        for (const OfflineItem& item : items) {
            const std::optional<QString> file = item.filePath();
            if (item.status == OfflineStatus::completed && file && QFileInfo(item.dirPath).isDir()
                && !QFileInfo::exists(*file))
                gone << item.id();
        }
        return gone;
    });
    const QStringList gone = co_await std::move(checking);
    for (const QString& id : gone) {
        // The file check ran off this thread, so the record may have changed since; only one that
        // is still completed is marked failed. Its byte count goes back to 0 because nothing is
        // left to resume from.
        auto marking = m_store->update(id, [](const OfflineItem& current) {
            if (current.status != OfflineStatus::completed)
                throw DownloadQueueNoChange{};
            return current.copyWith({.status = OfflineStatus::failed,
                                     .downloadedBytes = 0,
                                     .errorCode = downloadFileMissingCode,
                                     .errorMessage = downloadFileMissingMessage});
        });
        try {
            co_await std::move(marking);
        } catch (const DownloadQueueNoChange&) {
        }
    }
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::downloading)
            continue;
        auto requeueing = m_store->update(item.id(), [](const OfflineItem& current) {
            return current.copyWith({.status = OfflineStatus::queued});
        });
        co_await std::move(requeueing);
    }
}

QCoro::Task<> DownloadQueue::start() {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    auto reading = m_store->all();
    QList<OfflineItem> items = co_await std::move(reading);
    // From here on a pump that gains the lock later takes the leftovers back itself.
    m_started = true;
    // A record "downloading" in another process that runs this store is that process's
    // run, not a leftover: only the lock's holder takes them back.
    if (ownsStore()) {
        auto requeueing = requeueLeftovers(std::move(items));
        co_await std::move(requeueing);
    }
    // dispose() may have come during the waits above; connecting and arming now would undo its
    // cleanup.
    if (m_disposed)
        co_return;
    m_networkChanges = m_networkKind->changes();
    if (m_networkChanges)
        connect(m_networkChanges.get(), &NetworkKindChanges::changed, this,
                [this](NetworkKind kind) { onNetworkKind(kind); });
    armWindowTimer();
    auto pumping = pump();
    co_await std::move(pumping);
}

// Adds a new record, or queues a stored one again with its error cleared. A completed record is
// left alone, without even a pump.
QCoro::Task<> DownloadQueue::enqueue(OfflineItem item) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    const QString id = item.id();
    auto reading = m_store->get(id);
    const std::optional<OfflineItem> stored = co_await std::move(reading);
    if (!stored) {
        item.status = OfflineStatus::queued;
        auto storing = m_store->put(std::move(item));
        co_await std::move(storing);
    } else if (stored->status == OfflineStatus::completed) {
        co_return;
    } else {
        auto requeueing = m_store->update(id, [](const OfflineItem& current) {
            return current.copyWith({.status = OfflineStatus::queued, .clearError = true});
        });
        co_await std::move(requeueing);
    }
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::pause(QString id) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    // The record of a running download is written by runOne() once the task has stopped; here it
    // is enough to ask for paused and wait.
    if (m_runningId == id) {
        auto stopping = stopRunning(OfflineStatus::paused);
        co_await std::move(stopping);
        co_return;
    }
    try {
        auto pausing = m_store->update(id, [](const OfflineItem& current) {
            // Anything but a queued record stays as it is; the exception leaves the update without
            // a new record and is swallowed below.
            if (current.status != OfflineStatus::queued)
                throw DownloadQueueNoChange{};
            return current.copyWith({.status = OfflineStatus::paused});
        });
        co_await std::move(pausing);
    } catch (const DownloadQueueNoChange&) {
    }
}

QCoro::Task<> DownloadQueue::requeueStopped(const QString& id) {
    try {
        auto requeueing = m_store->update(id, [](const OfflineItem& current) {
            // Checked inside the update, against the record as it is then. A completed or already
            // queued one is left alone.
            if (current.status != OfflineStatus::paused && current.status != OfflineStatus::failed)
                throw DownloadQueueNoChange{};
            return current.copyWith({.status = OfflineStatus::queued, .clearError = true});
        });
        co_await std::move(requeueing);
    } catch (const DownloadQueueNoChange&) {
    }
}

QCoro::Task<> DownloadQueue::resume(QString id) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    // Forgets the waiting time of an earlier retryLater, so the download is eligible in the very
    // next pass.
    m_retryTimes.remove(id);
    auto requeueing = requeueStopped(id);
    co_await std::move(requeueing);
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::cancel(QString id) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    if (m_runningId == id) {
        // Stopped as paused, not queued, so the pump at the end of the run can't pick the same
        // record again before it is deleted.
        auto stopping = stopRunning(OfflineStatus::paused);
        co_await std::move(stopping);
    }
    auto deleting = m_remover->deleteItem(id);
    co_await std::move(deleting);
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::prioritize(QString id) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    auto reading = m_store->get(id);
    const std::optional<OfflineItem> stored = co_await std::move(reading);
    // Looked at after the read, since this download may have started during the wait.
    if (!stored || m_runningId == id || stored->status == OfflineStatus::completed)
        co_return;
    m_retryTimes.remove(id);
    // Moved and requeued before the current run is stopped: the end of that run pumps, and that
    // pass must already find this record in front.
    auto moving = m_store->moveToFront(id);
    co_await std::move(moving);
    if (stored->status != OfflineStatus::queued) {
        auto requeueing = requeueStopped(id);
        co_await std::move(requeueing);
    }
    if (m_runningTask) {
        // The displaced download goes back to queued and gets its turn later without the user
        // resuming it.
        auto stopping = stopRunning(OfflineStatus::queued);
        co_await std::move(stopping);
    }
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::setWifiOnly(bool wifiOnly) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    m_wifiOnly = wifiOnly;
    if (m_runningTask) {
        auto asking = m_networkKind->current();
        const NetworkKind kind = co_await std::move(asking);
        // Asks for the stop without waiting for it. The pump below returns early while the task is
        // still set, and the end of the run pumps again.
        if (!allowed(kind))
            requestStop(OfflineStatus::queued);
    }
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::setWindow(std::optional<DownloadWindow> window) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    // An invalid window counts as no window, which lifts both the time limit and the cellular ban
    // that allowed() ties to it.
    if (window && !window->isValid())
        window.reset();
    m_window = window;
    armWindowTimer();
    if (m_runningTask) {
        // Outside the window the run stops whatever the network is, so the network is asked only
        // when the time is right.
        bool stop = !inWindow();
        if (!stop) {
            auto asking = m_networkKind->current();
            const NetworkKind kind = co_await std::move(asking);
            stop = !allowed(kind);
        }
        if (stop) {
            auto stopping = stopRunning(OfflineStatus::queued);
            co_await std::move(stopping);
        }
    }
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<> DownloadQueue::hold() {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    if (m_disposed)
        co_return;
    // Set before the stop, because the end of the run pumps and would otherwise start the next
    // download. Stopping as queued lets release() pick the same record up again.
    m_held = true;
    auto stopping = stopRunning(OfflineStatus::queued);
    co_await std::move(stopping);
}

QCoro::Task<> DownloadQueue::release() {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    if (!m_held)
        co_return;
    m_held = false;
    if (m_disposed)
        co_return;
    auto pumping = pump();
    co_await std::move(pumping);
}

QCoro::Task<int> DownloadQueue::refreshSubtitles(QStringList ids) {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    int refreshed = 0;
    for (const QString& id : ids) {
        // Asked anew for each id, as a dispose during the previous refresh must end the loop.
        if (m_disposed || !ownsStore())
            break;
        bool changed = false;
        // One failing id, in the factory or in the refresh, counts as unchanged and doesn't keep
        // the rest from being tried.
        try {
            const std::shared_ptr<QueueDownloadTask> task = m_taskFactory(id);
            auto refreshing = task->refreshSubtitle();
            changed = co_await std::move(refreshing);
        } catch (...) {
            changed = false;
        }
        if (changed)
            ++refreshed;
    }
    co_return refreshed;
}

QCoro::Task<> DownloadQueue::dispose() {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    // Set first, so that pumps, timers and network signals arriving during the wait below do
    // nothing.
    m_disposed = true;
    m_retryTimer.reset();
    m_windowTimer.reset();
    m_lockTimer.reset();
    if (m_networkChanges) {
        m_networkChanges->cancel();
        m_networkChanges.reset();
    }
    auto stopping = stopRunning(OfflineStatus::queued);
    co_await std::move(stopping);
    // Released only after the stopped run has had its status written; another process may take the
    // store over from here.
    m_storeLock.reset();
    // A second dispose() gets this far as well, but the signal goes out once.
    if (!m_waitClosed) {
        m_waitClosed = true;
        emit waitChangesClosed();
    }
}

QCoro::Task<> DownloadQueue::pump() {
    if (m_disposed || m_runningTask)
        co_return;
    // Passes don't overlap. A call during a pass leaves a mark and returns, and however many calls
    // came, one further pass follows, which sees their changes.
    if (m_pumping) {
        m_pumpAgain = true;
        co_return;
    }
    m_pumping = true;
    try {
        auto passing = pumpOnce();
        co_await std::move(passing);
    } catch (...) {
        // Without this a single failed pass would block every later one.
        m_pumping = false;
        throw;
    }
    m_pumping = false;
    if (m_pumpAgain) {
        m_pumpAgain = false;
        auto again = pump();
        co_await std::move(again);
    }
}

void DownloadQueue::pumpDetached() {
    if (m_disposed)
        return;
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    // pump() holds no reference to the queue itself; the one captured in the completion callback
    // does that.
    spawn(pump(), [self] {}, [](std::exception_ptr error) { logDownloadQueueFailure("pump", error); });
}

QCoro::Task<> DownloadQueue::pumpOnce() {
    // Returns before setWait(), so a hold isn't reported as a wait for network or window.
    if (m_held)
        co_return;
    if (!ownsStore()) {
        scheduleLockRetry();
        co_return;
    }
    if (m_started && !m_leftoversRequeued) {
        // The lock came free after start: the holder's runs it left are leftovers now.
        auto reading = m_store->all();
        QList<OfflineItem> items = co_await std::move(reading);
        auto requeueing = requeueLeftovers(std::move(items));
        co_await std::move(requeueing);
    }
    // The window is tested before the network, so with both against it the wait shown is
    // waitingWindow.
    if (!inWindow()) {
        setWait(QueueWait::waitingWindow);
        co_return;
    }
    auto asking = m_networkKind->current();
    const NetworkKind kind = co_await std::move(asking);
    if (!allowed(kind)) {
        setWait(kind == NetworkKind::none ? QueueWait::noNetwork : QueueWait::waitingWifi);
        co_return;
    }
    // Read once, so all records in the pass are judged against the same moment.
    const QDateTime now = m_clock->now();
    auto reading = m_store->all();
    const QList<OfflineItem> items = co_await std::move(reading);
    // A hold or dispose that came while the pass waited starts nothing.
    if (m_held || m_disposed)
        co_return;
    setWait(QueueWait::none);
    const OfflineItem* pick = nullptr;
    bool anyQueued = false;
    for (const OfflineItem& item : items) {
        if (item.status != OfflineStatus::queued)
            continue;
        anyQueued = true;
        const auto retry = m_retryTimes.constFind(item.id());
        // The first queued record without a pending retry time wins. If A must wait until 10:05
        // and B has no entry, B runs at 10:00 although A stands before it.
        if (retry == m_retryTimes.constEnd() || *retry < now) {
            pick = &item;
            break;
        }
    }
    // The retry timer is armed only when every queued record is waiting for its time; otherwise
    // the end of the started run brings the next pass.
    if (pick)
        startRun(pick->id());
    else if (anyQueued)
        scheduleRetry();
}

void DownloadQueue::startRun(const QString& id) {
    // Called before any running state is set, so a factory that throws leaves the queue idle
    // rather than stuck with a run that never began.
    std::shared_ptr<QueueDownloadTask> task = m_taskFactory(id);
    auto done = Completion::make();
    // Set before runOne() starts: a task that ends without suspending would clear these fields
    // first, and setting them afterwards would leave a finished run looking active.
    m_runningTask = task;
    m_runningId = id;
    m_runningDone = done;
    spawnDetached(runOne(shared_from_this(), std::move(task), id, std::move(done)));
}

// Takes the queue as a parameter, so the coroutine frame keeps it alive until the run has been
// cleaned up.
QCoro::Task<> DownloadQueue::runOne(std::shared_ptr<DownloadQueue> self, std::shared_ptr<QueueDownloadTask> task,
                                    QString id, std::shared_ptr<Completion> done) {
    DownloadOutcome outcome = DownloadOutcome::failed;
    bool threw = false;
    try {
        auto running = task->run();
        outcome = co_await std::move(running);
    } catch (...) {
        threw = true;
    }
    try {
        // The queue writes a status only for a run that threw or stopped. For retryLater it notes
        // a time, and for other outcomes it leaves the record alone.
        if (threw) {
            auto failing = self->m_store->update(id, [](const OfflineItem& current) {
                return current.copyWith({.status = OfflineStatus::failed,
                                         .errorCode = downloadQueueInternalCode,
                                         .errorMessage = downloadQueueInternalMessage});
            });
            co_await std::move(failing);
        } else if (outcome == DownloadOutcome::stopped) {
            // The last stop asked for decides; a stop nobody asked for pauses.
            const auto request = self->m_stopRequests.constFind(id);
            const OfflineStatus written =
                request != self->m_stopRequests.constEnd() ? *request : OfflineStatus::paused;
            self->m_stopRequests.remove(id);
            auto writing = self->m_store->update(id, [written](const OfflineItem& current) {
                return current.copyWith({.status = written});
            });
            co_await std::move(writing);
        } else if (outcome == DownloadOutcome::retryLater) {
            // Kept in memory only, so a restart makes the record eligible at once.
            self->m_retryTimes.insert(id, self->m_clock->now().addMSecs(retryDelay.count()));
        }
    } catch (...) {
        // A failed store write is logged and not passed on, so the cleanup below still runs and
        // waiters on `done` are released.
        logDownloadQueueFailure("writing the end of a run", std::current_exception());
    }
    // Drops a stop request that came too late, when the run ended in another way; left behind, it
    // would decide the next run of this id.
    self->m_stopRequests.remove(id);
    // Cleared before complete(): those waiting go on to pump(), which returns early while a task
    // is still set.
    self->m_runningTask.reset();
    self->m_runningId.reset();
    self->m_runningDone.reset();
    done->complete();
    if (!self->m_disposed)
        self->pumpDetached();
}

void DownloadQueue::scheduleLockRetry() {
    if (m_disposed)
        return;
    m_lockTimer.reset();
    // Held weakly, so a pending timer doesn't keep an abandoned queue alive.
    std::weak_ptr<DownloadQueue> weak = weak_from_this();
    m_lockTimer = m_clock->singleShot(lockRetryDelay, [weak] {
        if (const std::shared_ptr<DownloadQueue> self = weak.lock())
            self->pumpDetached();
    });
}

void DownloadQueue::scheduleRetry() {
    // Replaces a pending timer, so the full delay starts over with each call.
    m_retryTimer.reset();
    std::weak_ptr<DownloadQueue> weak = weak_from_this();
    m_retryTimer = m_clock->singleShot(retryDelay, [weak] {
        if (const std::shared_ptr<DownloadQueue> self = weak.lock()) {
            // Clears all the times, not just the expired ones, so each queued record is eligible
            // in the pass that follows.
            self->m_retryTimes.clear();
            self->pumpDetached();
        }
    });
}

bool DownloadQueue::allowed(NetworkKind kind) const {
    switch (kind) {
    case NetworkKind::none:
        return false;
    case NetworkKind::wifi:
    case NetworkKind::ethernet:
        return true;
    case NetworkKind::cellular:
    case NetworkKind::other:
        // A set window rules out cellular even when wifiOnly is false: with a window and wifiOnly
        // off, wifi may run and cellular may not.
        return !m_wifiOnly && !m_window;
    }
    return false;
}

bool DownloadQueue::inWindow() const {
    return !m_window || m_window->contains(m_clock->now());
}

void DownloadQueue::setWait(QueueWait wait) {
    // Listeners hear changes only; repeated passes that end in the same wait stay silent.
    if (wait == m_wait)
        return;
    m_wait = wait;
    if (!m_waitClosed)
        emit waitChanged(wait);
}

// Returns once the run has ended and its status is written, or at once when nothing runs. The
// running task decides how soon that is.
QCoro::Task<> DownloadQueue::stopRunning(OfflineStatus status) {
    if (!m_runningTask || !m_runningId)
        co_return;
    // Copied because runOne() resets the member before it completes the object.
    const std::shared_ptr<Completion> done = m_runningDone;
    // Recorded before stop(), so the wanted status is already there if the task ends right away.
    m_stopRequests.insert(*m_runningId, status);
    m_runningTask->stop();
    co_await *done;
}

// The same request as stopRunning() for callers that can't or needn't wait for the end.
void DownloadQueue::requestStop(OfflineStatus status) {
    if (!m_runningTask || !m_runningId)
        return;
    m_stopRequests.insert(*m_runningId, status);
    m_runningTask->stop();
}

void DownloadQueue::armWindowTimer() {
    m_windowTimer.reset();
    if (!m_window || m_disposed)
        return;
    const QDateTime now = m_clock->now();
    const qint64 untilBoundary = now.msecsTo(m_window->nextBoundary(now));
    // The floor keeps a boundary that is due now, or just past, from giving a zero or negative
    // delay. One beyond the cap makes the timer fire early, and the tick then arms it again for
    // the rest.
    const qint64 delay = std::clamp<qint64>(untilBoundary, windowTimerFloor.count(), windowTimerCap.count());
    std::weak_ptr<DownloadQueue> weak = weak_from_this();
    m_windowTimer = m_clock->singleShot(std::chrono::milliseconds(delay), [weak] {
        if (const std::shared_ptr<DownloadQueue> self = weak.lock()) {
            spawn(self->onWindowTick(), [self] {},
                  [](std::exception_ptr error) { logDownloadQueueFailure("window tick", error); });
        }
    });
}

QCoro::Task<> DownloadQueue::onWindowTick() {
    std::shared_ptr<DownloadQueue> self = shared_from_this();
    if (m_disposed)
        co_return;
    armWindowTimer();
    if (m_runningTask && !inWindow()) {
        // The wait lets the run end first, so the pump below can report waitingWindow instead of
        // returning early on a task still set.
        auto stopping = stopRunning(OfflineStatus::queued);
        co_await std::move(stopping);
    }
    // Retry delays are dropped at each tick, including one that came early because of the cap.
    m_retryTimes.clear();
    auto pumping = pump();
    co_await std::move(pumping);
}

void DownloadQueue::onNetworkKind(NetworkKind kind) {
    if (m_disposed)
        return;
    if (m_runningTask && !allowed(kind)) {
        // The end of the run pumps.
        requestStop(OfflineStatus::queued);
        return;
    }
    // A changed network may cure what made the last tries fail, so waiting downloads are tried at
    // once. If the new kind isn't allowed, the pump just reports the wait.
    m_retryTimes.clear();
    pumpDetached();
}

}  // namespace kx
