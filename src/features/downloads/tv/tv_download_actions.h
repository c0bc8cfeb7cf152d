// The download engine's calls the TV download flows make: queue, delete, pause, resume,
// cancel, move forward, move, play, and save the default place and the night window.
// Tests put their own engine here.
#pragma once

#include "core/offline/download_window.h"
#include "services/downloads/downloads_service.h"
#include "platform/provider/providers.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kx {

class TvDownloadActions {
public:
    virtual ~TvDownloadActions() = default;
    virtual QCoro::Task<int> enqueue(QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId) = 0;
    virtual QCoro::Task<> deleteItem(QString id) = 0;
    virtual QCoro::Task<> resume(QString id) = 0;
    virtual QCoro::Task<MoveSummary> moveItems(QList<OfflineItem> items, QString newDir) = 0;
    virtual QCoro::Task<> setLocation(QString folder, QString storageId) = 0;
    virtual QCoro::Task<> pause(QString id) = 0;
    virtual QCoro::Task<> cancel(QString id) = 0;
    virtual QCoro::Task<> prioritize(QString id) = 0;
    // Fails with OfflinePlayException when the episode cannot be opened.
    virtual QCoro::Task<> play(OfflineItem item) = 0;
    // Stores the window in the download settings (none removes it).
    virtual QCoro::Task<> setNightWindow(std::optional<DownloadWindow> window) = 0;
    // Applies the window to the running queue.
    virtual QCoro::Task<> setDownloadWindow(std::optional<DownloadWindow> window) = 0;
};

// The downloads service and the download settings of the container.
extern const Provider<std::shared_ptr<TvDownloadActions>> tvDownloadActionsProvider;

}  // namespace kx
