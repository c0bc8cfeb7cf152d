/*
 * Translates to and from the metered question: a grant and its lighter source become the prompt's
 * values, and the viewer's decision becomes the next step, start point and source.
 */
#include "features/player/watch_metered_answer.h"

#include "core/player/play_grant.h"

namespace kx {

WatchMeteredAnswer watchMeteredAnswer(const std::optional<MeteredDecision>& decision,
                                      const std::optional<PlaySource>& lighter) {
    // Starts as play, from the resume point, with the granted source; the cases below change only
    // what differs from that.
    WatchMeteredAnswer answer;
    if (!decision) {
        answer.step = WatchMeteredAnswer::Step::exit;
        return answer;
    }
    switch (decision->choice) {
    case MeteredChoice::later:
        answer.step = WatchMeteredAnswer::Step::offerDownload;
        break;
    case MeteredChoice::lighter:
        if (lighter)
            answer.sourceId = lighter->id;
        break;
    case MeteredChoice::watch:
        answer.fromStart = decision->restart;
        break;
    }
    return answer;
}

MeteredPromptInput watchMeteredPromptInput(const PlayGrant& grant, double resumeSec,
                                           const std::optional<PlaySource>& lighter,
                                           const std::optional<QString>& episodeTitle) {
    MeteredPromptInput input;
    // A size below 1 is not passed on, so the prompt's field keeps its default.
    if (grant.source.sizeBytes >= 1)
        input.sizeBytes = grant.source.sizeBytes;
    input.bitrateAvgKbps = grant.source.bitrateAvgKbps;
    // Rounds to the nearest whole second: 1425.4 becomes 1425 and 1425.6 becomes 1426.
    input.durationSec = qRound64(grant.source.durationSec);
    input.resumeSec = resumeSec;
    input.episodeLabel = episodeTitle;
    if (lighter)
        input.lighterBytes = lighter->sizeBytes;
    return input;
}

}  // namespace kx
