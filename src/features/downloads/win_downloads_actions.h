// What the desktop downloads screen does with its gestures: pause, resume, prioritise and
// remove one download, pause and resume all, move every download to a new folder, open
// a finished episode and store its watch position. Also the record list it watches and
// the texts of a failure to open an episode.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace kx {

class DownloadQueue;
class OfflinePlayback;
class ProviderContainer;
struct MoveReport;
struct OfflineItem;

// The queue operations the desktop actions drive.
class WinDownloadQueue {
public:
    virtual ~WinDownloadQueue() = default;
    virtual QCoro::Task<> pause(QString id) = 0;
    virtual QCoro::Task<> resume(QString id) = 0;
    virtual QCoro::Task<> prioritize(QString id) = 0;
    // The download the queue runs now.
    virtual std::optional<QString> runningId() const = 0;
};

// The engine's download queue as the actions see it.
std::shared_ptr<WinDownloadQueue> winDownloadQueueOf(std::shared_ptr<DownloadQueue> queue);
extern const Provider<std::shared_ptr<WinDownloadQueue>> winDownloadQueueProvider;

// An opened finished download. Its owner, or the player page it is handed to, closes it
// once; the addresses are dead afterwards.
class WinOfflineSession {
public:
    explicit WinOfflineSession(std::unique_ptr<OfflinePlayback> playback);
    ~WinOfflineSession();
    WinOfflineSession(const WinOfflineSession&) = delete;
    WinOfflineSession& operator=(const WinOfflineSession&) = delete;

    QString videoUrl() const;
    std::optional<QString> subtitleUrl() const;
    // Both given or neither.
    std::optional<QString> dialogSubtitleUrl() const;
    std::optional<QString> infoSubtitleUrl() const;
    void close();

private:
    std::unique_ptr<OfflinePlayback> m_playback;
};

struct OpenErrorInfo {
    QString title;
    QString message;
    bool offerDelete = false;  // offer to delete the episode instead of a notice alone
    friend bool operator==(const OpenErrorInfo&, const OpenErrorInfo&) = default;
};

// A missing or unreadable file (a file-system error): "Không thấy file đã tải", with the
// offer to delete; anything else: "Không mở được tập này".
OpenErrorInfo describeOpenError(const std::exception_ptr& error);

class WinDownloadsActions {
public:
    virtual ~WinDownloadsActions() = default;
    // Fails with a FileSystemError when the finished file is missing or unreadable.
    virtual QCoro::Task<std::shared_ptr<WinOfflineSession>> open(OfflineItem item) = 0;
    virtual QCoro::Task<> remove(QString id) = 0;
    // Nothing unless the position is above 0.
    virtual QCoro::Task<> savePosition(QString id, double positionSec, double durationSec) = 0;
    virtual QCoro::Task<> pause(QString id) = 0;
    // Also the retry of a failed download.
    virtual QCoro::Task<> resume(QString id) = 0;
    virtual QCoro::Task<> prioritize(QString id) = 0;
    // Queued records first (so stopping the running one cannot start the next), then the
    // running download, then records still downloading.
    virtual QCoro::Task<> pauseAll(QList<OfflineItem> items) = 0;
    // Paused records only; failed ones stay as they are.
    virtual QCoro::Task<> resumeAll(QList<OfflineItem> items) = 0;
    // Pauses the active downloads, moves every record of the store to the folder and
    // resumes the paused ones, also when the move fails.
    virtual QCoro::Task<MoveReport> moveAll(QString folder, QList<OfflineItem> items) = 0;
};

// Reads the engine's providers at each call, never at creation.
class CoreWinDownloadsActions final : public WinDownloadsActions {
public:
    explicit CoreWinDownloadsActions(ProviderContainer& container) : m_container(container) {}

    QCoro::Task<std::shared_ptr<WinOfflineSession>> open(OfflineItem item) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<> savePosition(QString id, double positionSec, double durationSec) override;
    QCoro::Task<> pause(QString id) override;
    QCoro::Task<> resume(QString id) override;
    QCoro::Task<> prioritize(QString id) override;
    QCoro::Task<> pauseAll(QList<OfflineItem> items) override;
    QCoro::Task<> resumeAll(QList<OfflineItem> items) override;
    QCoro::Task<MoveReport> moveAll(QString folder, QList<OfflineItem> items) override;

private:
    ProviderContainer& m_container;
};

extern const Provider<std::shared_ptr<WinDownloadsActions>> winDownloadsActionsProvider;

// Every download record on the device, of every account, in queue order: read again
// after each change of the store.
extern const StreamProvider<QList<OfflineItem>> winOfflineItemsProvider;

}  // namespace kx
