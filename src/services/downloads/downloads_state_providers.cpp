/*
 * Turns store changes, progress reports and queue waits into provider states. The snapshot stream
 * reads the records once, then two timers decide when a burst of changes leads to another read.
 * The progress notifier gathers reports in a working map and hands on the whole map when its timer
 * fires. Both take their timers from the same clock provider. Whatever a provider here subscribes
 * to or arms, it undoes on dispose, because the callbacks reach into state that ends with it.
 */
#include "services/downloads/downloads_state_providers.h"

#include "core/offline/download_progress_hub.h"
#include "core/offline/download_queue.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "services/downloads/download_queue_provider.h"
#include "platform/async/spawn.h"

#include <QObject>

namespace kx {

namespace {

// Shared by the reads, timers and store listener of one stream. Once the provider body has
// returned, only the dispose callback holds it strongly; the others hold weak pointers and do
// nothing when it is gone.
struct SnapshotStreamState {
    bool disposed = false;
    std::unique_ptr<QueueTimer> timer;
    std::unique_ptr<QueueTimer> capTimer;  // armed at a burst's first change
    // Separate from capTimer because a fired timer stays in its pointer, so non-null does not mean
    // the cap is running.
    bool capArmed = false;
    OfflineChangeSubscription changes;
    quint64 readsStarted = 0;
    quint64 lastDelivered = 0;
};

// Reads all records and hands them on, unless a newer read was delivered first.
void snapshotStreamRead(const std::shared_ptr<OfflineStore>& store, const StreamSink<OfflineSnapshot>& sink,
                        const std::shared_ptr<SnapshotStreamState>& state, bool first) {
    const quint64 read = ++state->readsStarted;
    std::weak_ptr<SnapshotStreamState> weak = state;
    spawn(
        store->all(),
        [sink, weak, read](QList<OfflineItem> items) {
            const std::shared_ptr<SnapshotStreamState> live = weak.lock();
            // Reads may finish out of order: if read 2 delivers first, lastDelivered is 2 and read
            // 1 is dropped when it ends, so older records never replace newer ones.
            if (!live || live->disposed || read < live->lastDelivered)
                return;
            live->lastDelivered = read;
            sink.add(std::move(items));
        },
        [sink, weak, first](std::exception_ptr error) {
            const std::shared_ptr<SnapshotStreamState> live = weak.lock();
            if (first && live && !live->disposed)
                sink.addError(error);
        });
}

}  // namespace

const Provider<std::shared_ptr<DownloadQueueClock>> downloadsPublishClockProvider(
    "downloadsPublishClockProvider", [](Ref&) { return systemDownloadQueueClock(); });

const StreamProvider<OfflineSnapshot> offlineSnapshotProvider(
    "offlineSnapshotProvider", [](Ref& ref, StreamSink<OfflineSnapshot> sink) {
        std::shared_ptr<OfflineStore> store = ref.watch(offlineStoreProvider);
        std::shared_ptr<DownloadQueueClock> clock = ref.watch(downloadsPublishClockProvider);
        auto state = std::make_shared<SnapshotStreamState>();
        snapshotStreamRead(store, sink, state, true);
        std::weak_ptr<SnapshotStreamState> weak = state;
        // Weak because the listener given to the store carries readNow; a strong pointer there
        // could make the store keep itself alive.
        std::weak_ptr<OfflineStore> weakStore = store;
        // Ends a burst with one read. The timer that fired is left in place (it is
        // replaced at the next change); the other one is cancelled.
        auto readNow = [weak, weakStore, sink](bool fromCap) {
            const std::shared_ptr<SnapshotStreamState> now = weak.lock();
            const std::shared_ptr<OfflineStore> currentStore = weakStore.lock();
            if (!now || !currentStore || now->disposed)
                return;
            now->capArmed = false;
            if (fromCap)
                now->timer.reset();
            else
                now->capTimer.reset();
            snapshotStreamRead(currentStore, sink, now, false);
        };
        state->changes = store->listen([weak, clock, readNow](const OfflineItem&) {
            const std::shared_ptr<SnapshotStreamState> live = weak.lock();
            if (!live || live->disposed)
                return;
            // Each change restarts the wait: a burst gives one read after its last change.
            // A burst that never pauses (a fast download persisting its record) still
            // gives one read per cap, so the list does not stand still meanwhile.
            live->timer = clock->singleShot(downloadsPublishDelay, [readNow] { readNow(false); });
            // Later changes of the burst leave the cap alone. With a change every 100 ms from 0,
            // the 250 ms wait never runs out, the cap reads at 1000 ms, and the next change arms a
            // new cap.
            if (!live->capArmed) {
                live->capArmed = true;
                live->capTimer = clock->singleShot(downloadsSnapshotCap, [readNow] { readNow(true); });
            }
        });
        ref.onDispose([state] {
            state->disposed = true;
            state->timer.reset();
            state->capTimer.reset();
            state->changes.reset();
        });
    });

DownloadProgressNotifier::DownloadProgressNotifier() = default;

DownloadProgressNotifier::~DownloadProgressNotifier() {
    // The connection's context object is the hub, so Qt does not end it with this notifier, while
    // its lambda holds a raw `this`.
    QObject::disconnect(m_connection);
}

DownloadProgressMap DownloadProgressNotifier::build(Ref& ref) {
    std::shared_ptr<DownloadProgressHub> hub = ref.watch(downloadProgressHubProvider);
    m_clock = ref.watch(downloadsPublishClockProvider);
    // A rebuild may bring another hub or clock, so the old connection, timer and gathered progress
    // go first.
    QObject::disconnect(m_connection);
    m_timer.reset();
    m_timerPending = false;
    m_working.clear();
    m_connection = QObject::connect(hub.get(), &DownloadProgressHub::progressed, hub.get(),
                                    [this](const DownloadProgress& progress) { onProgress(progress); });
    ref.onDispose([this] {
        QObject::disconnect(m_connection);
        m_timer.reset();
        m_timerPending = false;
    });
    return {};
}

void DownloadProgressNotifier::onProgress(const DownloadProgress& progress) {
    m_working.insert(progress.id, progress);
    // Unlike the snapshot wait, a pending timer is not restarted: reports at 0, 100 and 200 ms are
    // published together at 250 ms, so steady progress cannot postpone publishing.
    if (m_timerPending)
        return;
    m_timerPending = true;
    m_timer = m_clock->singleShot(downloadsPublishDelay, [this] { publish(); });
}

void DownloadProgressNotifier::publish() {
    // Cleared before setState, so a report arriving during the notification can arm the next
    // timer.
    m_timerPending = false;
    setState(m_working);
}

const NotifierProvider<DownloadProgressNotifier> downloadProgressProvider("downloadProgressProvider");

const StreamProvider<QueueWait> queueWaitProvider("queueWaitProvider", [](Ref& ref, StreamSink<QueueWait> sink) {
    std::shared_ptr<DownloadQueue> queue = ref.watch(downloadQueueProvider);
    sink.add(queue->wait());
    QMetaObject::Connection connection =
        QObject::connect(queue.get(), &DownloadQueue::waitChanged, queue.get(), [sink](QueueWait wait) { sink.add(wait); });
    ref.onDispose([connection] { QObject::disconnect(connection); });
});

}  // namespace kx
