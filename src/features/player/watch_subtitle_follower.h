// The subtitle style the playing subtitles were prepared in, and what a style picked in
// the player's panel asks of them.
#pragma once

#include "core/player/player_enums.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style.h"

#include <optional>

namespace kx {

class WatchSubtitleFollower {
public:
    void notePrepared(const SubtitleStyle& style) { m_prepared = style; }
    // What the player has to do for the style chosen in its panel; a change to carry out
    // becomes the prepared style.
    SubtitleChangeAction takeChange(const SubtitleStyle& style, bool hasExternalAss, SourceKind kind);

private:
    std::optional<SubtitleStyle> m_prepared;
};

}  // namespace kx
