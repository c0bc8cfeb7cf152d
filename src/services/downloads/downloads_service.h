// What the downloads screens call: queueing picked episodes, deleting, re-downloading,
// pausing, resuming, moving downloads to another folder, saving the offline watch
// position and the sign-out step. Runs on the UI loop; record writes go through the
// offline store's write chain.
#pragma once

#include "data/models/movie_detail.h"
#include "platform/async/user_facing_error.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

class DownloadQueue;
class DownloadServiceChannel;
class OfflineItemRemover;
class OfflineMeta;
class OfflineStore;
struct DownloadWindow;
struct OfflineItem;

// An operation the engine's state does not allow ("Chưa biết tài khoản").
class DownloadsStateError : public std::logic_error, public UserFacingError {
public:
    explicit DownloadsStateError(const QString& message);
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

inline const QString downloadsUnknownUserMessage = QStringLiteral("Chưa biết tài khoản");

// One episode chosen on a confirm sheet.
struct DownloadPick {
    Episode episode;
    EpisodeSource source;
    QString variantLabel;  // the variant label shown for it; may be empty
};

// The result of a folder move.
struct MoveSummary {
    int moved = 0;
    QStringList failedIds;  // records whose files could not be moved (they keep their old folder)
};

// Called with (done, total) before each record of a move and once at its end.
using MoveProgress = std::function<void(int done, int total)>;

class DownloadsService {
public:
    DownloadsService(std::shared_ptr<OfflineStore> store, std::shared_ptr<DownloadQueue> queue,
                     std::shared_ptr<DownloadServiceChannel> channel);
    virtual ~DownloadsService();
    DownloadsService(const DownloadsService&) = delete;
    DownloadsService& operator=(const DownloadsService&) = delete;

    // Queues one record per pick for `userId` in `folder`; a record of the same episode
    // owned by another account is removed first. Answers the number of picks. Fails with
    // "Chưa biết tài khoản" (nothing written) when the user id is empty. `allowCellular`
    // lifts the running queue's Wi-Fi-only rule, not the stored setting.
    QCoro::Task<int> enqueue(QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId,
                             bool allowCellular = false);
    // Deletes the download with its files: the queue cancels it when it is running.
    QCoro::Task<> deleteItem(QString id);
    // Removes a download from this device only (files and record, no service call); used
    // for the records of other accounts. File errors are ignored.
    QCoro::Task<> deleteLocal(QString id);
    // Deletes the download and queues it afresh, in `dirPath` or its old folder, keeping
    // its title data but not its watch position.
    QCoro::Task<> redownload(OfflineItem item, std::optional<QString> dirPath = std::nullopt);
    QCoro::Task<> pause(QString id);
    QCoro::Task<> resume(QString id);
    QCoro::Task<> cancel(QString id);
    QCoro::Task<> prioritize(QString id);
    // Writes "positionSec", and "watchedDurationSec" when the duration is above 0.
    // Nothing for a missing record.
    QCoro::Task<> saveWatchPosition(QString id, double positionSec, double durationSec);
    QCoro::Task<> setDownloadWindow(std::optional<DownloadWindow> window);
    // Moves the records' files into `newDir` (created with its parents). A record whose
    // files fail to move keeps its files and folder and is listed in failedIds.
    QCoro::Task<MoveSummary> moveItems(QList<OfflineItem> items, QString newDir, MoveProgress onProgress = {});
    // Pauses every queued download and the running one; nothing resumes them later.
    QCoro::Task<> lockForSignOut();

    // The meta of a new record.
    static OfflineMeta buildMeta(const Episode& episode, const MovieDetail& title, const EpisodeSource& source,
                                 const QString& userId, const QString& variantLabel);

    const std::shared_ptr<OfflineStore>& store() const { return m_store; }
    const std::shared_ptr<DownloadQueue>& queue() const { return m_queue; }

private:
    std::shared_ptr<OfflineStore> m_store;
    std::shared_ptr<OfflineItemRemover> m_remover;
    std::shared_ptr<DownloadQueue> m_queue;
    std::shared_ptr<DownloadServiceChannel> m_channel;
};

// Whether a finished download counts as watched: at least 10 s in and 95 % of its length.
bool isOfflineItemWatched(const OfflineItem& item);
// Removes the watched finished downloads in queue order; a failing removal is skipped.
// Answers how many went.
QCoro::Task<int> deleteWatchedDownloads(std::shared_ptr<OfflineStore> store,
                                        std::function<QCoro::Task<>(QString id)> remove);

// One service over the offline store, the download queue and the native download bridge.
extern const Provider<std::shared_ptr<DownloadsService>> downloadsServiceProvider;

}  // namespace kx
