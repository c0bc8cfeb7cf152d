// Where a title's download request goes, by layout and by the episodes' sources: plain
// Matroska files through the external player sheet or one after another on a desktop,
// the offline queue's confirmation sheet on a phone, the TV confirmation on a TV.
#pragma once

#include "core/external_player/plain_download_state.h"
#include "data/models/movie_detail.h"
#include "services/downloads/tv_download_outcome.h"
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
    // One plain file: display name, episode id; completes when the download has ended,
    // with the episode's state then (none when it has none).
    std::function<QCoro::Task<std::optional<PlainDownloadState>>(QString, QString)> plainStart;
    std::function<QCoro::Task<bool>(ScreenContext, MovieDetail, QList<Episode>)> confirmDownload;
    // Episode, detail, picked source and its label.
    std::function<QCoro::Task<TvDownloadOutcome>(ScreenContext, Episode, MovieDetail, EpisodeSource, QString)>
        tvConfirm;
    // Before plain files of these episodes may start: what their records on the downloads
    // screen show once saved.
    std::function<void(const MovieDetail&, const QList<Episode>&)> expectPlainSaves;
};

// Defined by the app layer, which knows the downloads' sheets and records.
extern const Provider<MovieDownloadFlows> movieDownloadFlowsProvider;

// One file of a series: what names the saved file, the episode, and the episode's name
// in messages.
struct PlainSeriesFile {
    QString displayName;
    QString episodeId;
    QString episodeName;
};

// Plain files fetched one after another, for as long as the app runs: a series goes on
// after the page that asked for it has closed.
class PlainDownloadSeries : public std::enable_shared_from_this<PlainDownloadSeries> {
public:
    using Start = std::function<QCoro::Task<std::optional<PlainDownloadState>>(QString displayName, QString episodeId)>;
    // After each file, with the state its download ended in.
    using Ended = std::function<void(const PlainSeriesFile&, const std::optional<PlainDownloadState>&)>;
    explicit PlainDownloadSeries(Start start) : m_start(std::move(start)) {}

    // Starts each file once the one before has ended; the returned completion fires
    // after the last.
    std::shared_ptr<Completion> run(QList<PlainSeriesFile> files, Ended ended = {});

private:
    static QCoro::Task<> loop(std::shared_ptr<PlainDownloadSeries> self, QList<PlainSeriesFile> files, Ended ended,
                              std::shared_ptr<Completion> done);
    Start m_start;
};

// What a series says of a file whose download ended in `state`: the episode that has
// nothing to save, or the episode and why it failed; none for a file that did not fail.
std::optional<QString> plainSeriesFailureText(const QString& episodeName, const std::optional<PlainDownloadState>& state);
// A series in which no episode had anything to save.
QString plainSeriesNothingText(const QString& title);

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
