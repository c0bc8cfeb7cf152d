// What came of asking to queue one episode on a TV.
#pragma once

namespace kx {

enum class TvDownloadOutcome { queued, watchOnline, cancelled, needsSignIn, needsVip, unavailable, alreadyDownloaded };

}  // namespace kx
