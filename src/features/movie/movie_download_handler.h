// Where a title's download request goes, by layout and by the episodes' sources: plain
// Matroska files through the external player sheet or one after another on a desktop,
// the offline queue's confirmation sheet on a phone, the TV confirmation on a TV.
#pragma once

#include "data/models/movie_detail.h"
#include "features/downloads/tv_confirm_download.h"
#include "platform/async/completion.h"
#include "platform/provider/providers.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QQuickItem;

namespace kx {

// The flows a download request can end in; tests put recording stand-ins here.
struct MovieDownloadFlows {
    // The external player sheet: context, episode id, file title, heading.
    std::function<QCoro::Task<>(QQuickItem*, QString, QString, QString)> externalSheet;
    // One plain file: display name, episode id; completes when the download has ended.
    std::function<QCoro::Task<>(QString, QString)> plainStart;
    std::function<QCoro::Task<bool>(ScreenContext, MovieDetail, QList<Episode>)> confirmDownload;
    // Episode, detail, picked source and its label.
    std::function<QCoro::Task<TvDownloadOutcome>(ScreenContext, Episode, MovieDetail, EpisodeSource, QString)>
        tvConfirm;
};

extern const Provider<MovieDownloadFlows> movieDownloadFlowsProvider;

// Plain files fetched one after another, for as long as the app runs: a series goes on
// after the page that asked for it has closed.
class PlainDownloadSeries : public std::enable_shared_from_this<PlainDownloadSeries> {
public:
    using Start = std::function<QCoro::Task<>(QString displayName, QString episodeId)>;
    explicit PlainDownloadSeries(Start start) : m_start(std::move(start)) {}

    // Starts each (display name, episode id) once the one before has ended; the returned
    // completion fires after the last.
    std::shared_ptr<Completion> run(QList<std::pair<QString, QString>> files);

private:
    static QCoro::Task<> loop(std::shared_ptr<PlainDownloadSeries> self, QList<std::pair<QString, QString>> files,
                              std::shared_ptr<Completion> done);
    Start m_start;
};

extern const Provider<std::shared_ptr<PlainDownloadSeries>> plainDownloadSeriesProvider;

// The provider reference of a view: the app's container and router; none without a
// view or without a container.
std::optional<ScreenContext> providerRefOf(QQuickItem* context);

class MovieDownloadHandler {
public:
    MovieDownloadHandler(MovieDownloadFlows flows, std::shared_ptr<PlainDownloadSeries> series);

    // Completes when the chosen flow ends.
    QCoro::Task<> onDownloadEpisode(QQuickItem* context, MovieDetail movie, Episode episode) const;
    QCoro::Task<> onDownloadEpisodes(QQuickItem* context, MovieDetail movie, QList<Episode> episodes) const;

private:
    QCoro::Task<> plainPath(QQuickItem* context, MovieDetail movie, QList<Episode> episodes) const;
    QCoro::Task<> tvPath(ScreenContext screen, MovieDetail movie, Episode episode) const;

    MovieDownloadFlows m_flows;
    std::shared_ptr<PlainDownloadSeries> m_series;
};

extern const Provider<std::shared_ptr<const MovieDownloadHandler>> movieDownloadHandlerProvider;

}  // namespace kx
