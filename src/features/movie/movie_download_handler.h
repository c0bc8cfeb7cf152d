// Where a title's download request goes: the offline downloads or plain files, by layout
// and by the episodes' sources. For now both requests complete at once and do nothing.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

class QQuickItem;

namespace kx {

struct Episode;
struct MovieDetail;

class MovieDownloadHandler {
public:
    // Completes when the chosen flow ends.
    QCoro::Task<> onDownloadEpisode(QQuickItem* context, MovieDetail movie, Episode episode) const;
    QCoro::Task<> onDownloadEpisodes(QQuickItem* context, MovieDetail movie, QList<Episode> episodes) const;
};

extern const Provider<std::shared_ptr<const MovieDownloadHandler>> movieDownloadHandlerProvider;

}  // namespace kx
