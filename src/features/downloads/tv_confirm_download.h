// The TV layout's way to queue one episode for offline viewing: the checks, the choice of
// a storage place in a TV dialog and, when the usual place lacks room, the no-space
// dialog (delete watched episodes, use another place, or watch online). Each round reads
// the places and records afresh, so a deletion shows in the next plan. The answer tells
// the caller what came of it; an error from queueing reaches the caller unchanged.
#pragma once

#include "data/models/movie_detail.h"
#include "services/downloads/tv_download_outcome.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

namespace kx {

QCoro::Task<TvDownloadOutcome> showTvConfirmDownload(ScreenContext screen, Episode episode, MovieDetail detail,
                                                     EpisodeSource source, QString sourceLabel);

}  // namespace kx
