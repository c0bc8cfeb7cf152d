// Which catalogue source a TV downloads for an episode, and how it is named: the
// Matroska source the display suits best.
#pragma once

#include "core/player/display_caps.h"
#include "data/models/movie_detail.h"

#include <QString>

#include <optional>

namespace kx {

struct TvDownloadSource {
    QString label;  // "HDR · 4K · 60 FPS"; the empty parts left out
    EpisodeSource source;

    bool operator==(const TvDownloadSource&) const = default;
};

// None when the episode has no Matroska source that suits the display.
std::optional<TvDownloadSource> tvDownloadSourceOf(const Episode& episode, const DisplayCaps& caps);

}  // namespace kx
