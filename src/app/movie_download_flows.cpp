// The title page's download handler ends in the downloads' sheets and records: the app
// layer hands them over, so the title page needs none of the downloads' files.
#include "core/external_player/plain_download.h"
#include "features/downloads/confirm_download.h"
#include "features/downloads/plain_save_records.h"
#include "features/downloads/tv_confirm_download.h"
#include "features/movie/external_player_sheet.h"
#include "features/movie/movie_download_handler.h"
#include "platform/provider/provider_container.h"

namespace kx {

namespace {

QCoro::Task<std::optional<PlainDownloadState>> startPlainAndRead(std::shared_ptr<PlainDownloadController> downloads,
                                                                 std::shared_ptr<PlainSaveRecorder> records,
                                                                 QString displayName, QString episodeId) {
    // The file goes to the download folder: it is read from the settings first.
    QCoro::Task<> knowing = records->folderKnown();
    co_await std::move(knowing);
    QCoro::Task<> starting = downloads->start(std::move(displayName), episodeId);
    co_await std::move(starting);
    co_return downloads->stateOf(episodeId);
}

}  // namespace

const Provider<MovieDownloadFlows> movieDownloadFlowsProvider("movieDownloadFlowsProvider", [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    MovieDownloadFlows flows;
    flows.externalSheet = [](QQuickItem* context, QString episodeId, QString fileTitle, QString heading) {
        return showExternalPlayerSheet(context, std::move(episodeId), std::move(fileTitle), std::move(heading),
                                       ExternalSheetPurpose::download);
    };
    // The controller is read when a file starts, not when the title page opens.
    flows.plainStart = [container](QString displayName, QString episodeId) {
        return startPlainAndRead(container->read(plainDownloadProvider), container->read(plainSaveRecorderProvider),
                                 std::move(displayName), std::move(episodeId));
    };
    flows.confirmDownload = [](ScreenContext screen, MovieDetail detail, QList<Episode> episodes) {
        return showConfirmDownload(std::move(screen), std::move(detail), std::move(episodes));
    };
    flows.tvConfirm = [](ScreenContext screen, Episode episode, MovieDetail detail, EpisodeSource source,
                         QString label) {
        return showTvConfirmDownload(std::move(screen), std::move(episode), std::move(detail), std::move(source),
                                     std::move(label));
    };
    flows.expectPlainSaves = [container](const MovieDetail& detail, const QList<Episode>& episodes) {
        container->read(plainSaveRecorderProvider)->expect(detail, episodes);
    };
    return flows;
});

}  // namespace kx
