// The download engine's calls the TV download flows make: queue, delete, resume, move
// and save the default place. Tests put their own engine here.
#pragma once

#include "features/downloads/downloads_service.h"
#include "platform/provider/providers.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class TvDownloadActions {
public:
    virtual ~TvDownloadActions() = default;
    virtual QCoro::Task<int> enqueue(QString folder, MovieDetail title, QList<DownloadPick> picks, QString userId) = 0;
    virtual QCoro::Task<> deleteItem(QString id) = 0;
    virtual QCoro::Task<> resume(QString id) = 0;
    virtual QCoro::Task<MoveSummary> moveItems(QList<OfflineItem> items, QString newDir) = 0;
    virtual QCoro::Task<> setLocation(QString folder, QString storageId) = 0;
};

// The downloads service and the download settings of the container.
extern const Provider<std::shared_ptr<TvDownloadActions>> tvDownloadActionsProvider;

}  // namespace kx
