// Which subtitle copy a desktop playback needs for the viewer's look, and what a change of
// that look during playback asks the player to reload.
#pragma once

#include "core/player/player_enums.h"

#include <optional>

namespace kx {

struct SubtitleStyle;

enum class SubtitleSourcePlan {
    styled,    // a rewrite in the viewer's look
    infoOnly,  // only the information lines
    external,  // the served file, unchanged
};

enum class SubtitleChangeAction { none, reloadExternal, reloadInfoOnly, reloadStyled };

SubtitleSourcePlan subtitleSourcePlan(SourceKind kind, const SubtitleStyle& style);

// Turning subtitles on or off alone never reloads; in the information-only mode only the
// time offset matters; in the styled mode every field of the look does.
SubtitleChangeAction subtitleChangeAction(const std::optional<SubtitleStyle>& previous, bool hasExternalAss,
                                          SourceKind kind, const SubtitleStyle& next);

}  // namespace kx
