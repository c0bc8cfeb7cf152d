// What the watch screen does with the viewer's answer to the metered-network question,
// asked before a grant opens or when the network turns metered while it plays.
#pragma once

#include "core/player/play_source.h"
#include "services/metered_warning/metered_decision.h"
#include "services/metered_warning/metered_warning_prompt.h"

#include <QString>

#include <optional>

namespace kx {

struct PlayGrant;

struct WatchMeteredAnswer {
    enum class Step {
        exit,           // the question was dismissed: the screen leaves
        offerDownload,  // offer the episode's download, then leave
        play,           // go on playing
    };
    Step step = Step::play;
    bool fromStart = false;           // from 0 instead of the resume point
    std::optional<QString> sourceId;  // the lighter source to play instead

    bool operator==(const WatchMeteredAnswer&) const = default;
};

// A lighter answer plays the lighter source when there is one, else the grant as it is.
WatchMeteredAnswer watchMeteredAnswer(const std::optional<MeteredDecision>& decision,
                                      const std::optional<PlaySource>& lighter);

// The warning's values for `grant` resumed at `resumeSec`.
MeteredPromptInput watchMeteredPromptInput(const PlayGrant& grant, double resumeSec,
                                           const std::optional<PlaySource>& lighter,
                                           const std::optional<QString>& episodeTitle);

}  // namespace kx
