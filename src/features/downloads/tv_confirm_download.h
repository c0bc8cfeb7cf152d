// The TV layout's way to queue one episode for offline viewing: a confirmation screen
// that answers what came of it. The screen itself is still to come: for now the flow
// answers `cancelled` at once, so its callers behave as if the person backed out.
#pragma once

#include "data/models/movie_detail.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

namespace kx {

enum class TvDownloadOutcome { queued, watchOnline, cancelled, needsSignIn, needsVip, unavailable, alreadyDownloaded };

QCoro::Task<TvDownloadOutcome> showTvConfirmDownload(ScreenContext screen, Episode episode, MovieDetail detail,
                                                     EpisodeSource source, QString sourceLabel);

}  // namespace kx
