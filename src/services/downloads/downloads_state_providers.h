// What the downloads screens watch of the engine: all records (re-read once per burst of
// store changes), the latest progress per download (published at most four times a
// second) and why the queue waits.
#pragma once

#include "core/offline/download_progress.h"
#include "core/offline/queue_wait.h"
#include "platform/provider/provider.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <chrono>
#include <memory>

namespace kx {

class DownloadQueueClock;
class QueueTimer;
struct OfflineItem;

// All records in queue order at one moment.
using OfflineSnapshot = QList<OfflineItem>;
using DownloadProgressMap = QHash<QString, DownloadProgress>;

inline constexpr std::chrono::milliseconds downloadsPublishDelay{250};
// The longest a burst of store changes holds back a snapshot.
inline constexpr std::chrono::milliseconds downloadsSnapshotCap{1000};

// The timers of the snapshot and progress publishing; tests put a hand-driven clock here.
extern const Provider<std::shared_ptr<DownloadQueueClock>> downloadsPublishClockProvider;

// A first read at once, then one read 250 ms after the last change of a burst (or 1 s
// after its first change, while it goes on). Only the
// first read's failure reaches the stream; a later one keeps the previous snapshot.
extern const StreamProvider<OfflineSnapshot> offlineSnapshotProvider;

// The latest progress of each download; the last one of a finished download stays.
class DownloadProgressNotifier : public Notifier<DownloadProgressMap> {
public:
    DownloadProgressNotifier();
    ~DownloadProgressNotifier() override;
    DownloadProgressMap build(Ref& ref) override;

private:
    void onProgress(const DownloadProgress& progress);
    void publish();

    DownloadProgressMap m_working;
    std::shared_ptr<DownloadQueueClock> m_clock;
    std::unique_ptr<QueueTimer> m_timer;
    bool m_timerPending = false;
    QMetaObject::Connection m_connection;
};

extern const NotifierProvider<DownloadProgressNotifier> downloadProgressProvider;

// The queue's wait now, then each change.
extern const StreamProvider<QueueWait> queueWaitProvider;

}  // namespace kx
