#include "features/movie/movie_download_handler.h"

#include "data/models/movie_detail.h"

namespace kx {

QCoro::Task<> MovieDownloadHandler::onDownloadEpisode(QQuickItem* context, MovieDetail movie, Episode episode) const {
    QList<Episode> episodes{std::move(episode)};
    auto flow = onDownloadEpisodes(context, std::move(movie), std::move(episodes));
    co_await std::move(flow);
}

QCoro::Task<> MovieDownloadHandler::onDownloadEpisodes(QQuickItem*, MovieDetail, QList<Episode>) const {
    co_return;
}

const Provider<std::shared_ptr<const MovieDownloadHandler>> movieDownloadHandlerProvider(
    "movieDownloadHandlerProvider", [](Ref&) { return std::make_shared<const MovieDownloadHandler>(); });

}  // namespace kx
