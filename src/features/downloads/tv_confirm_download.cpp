#include "features/downloads/tv_confirm_download.h"

namespace kx {

QCoro::Task<TvDownloadOutcome> showTvConfirmDownload(ScreenContext, Episode, MovieDetail, EpisodeSource, QString) {
    co_return TvDownloadOutcome::cancelled;
}

}  // namespace kx
