// Which source of an episode is downloaded, which quality variants a set of episodes
// offers, and how an episode is named in the confirmation sheet.
#pragma once

#include "core/player/display_caps.h"
#include "core/player/play_source.h"
#include "core/player/variant_choice.h"
#include "data/models/movie_detail.h"

#include <optional>
#include <utility>

namespace kx {

enum class DeviceKind;

// The caps used when the display cannot be read: no HDR or Dolby Vision, 4K Main10
// decoding, up to 2160 lines, no desktop HDR output, refresh unknown.
DisplayCaps fallbackDownloadCaps();

// The episode's Matroska source of `choice`'s variant when it has one, else the automatic
// pick for the display; none when no Matroska source suits.
std::optional<EpisodeSource> pickSourceForDownload(const Episode& episode, const DisplayCaps& caps,
                                                   DeviceKind deviceKind, const VariantChoice& choice = {});

// The variants the episodes' Matroska sources offer, each with the first label seen, in
// the order dv, hdr, hq, sdr, standard, h264.
QList<std::pair<SourceVariant, QString>> variantChoicesOf(const QList<Episode>& episodes);

// The episode's title, else its alias, else "Tập", with " · " and the duration (the
// source's, else the episode's) when it is above 0.
QString episodeRowLabel(const Episode& episode, const std::optional<EpisodeSource>& source);

// The play source with the source's id among the episode's, if any.
std::optional<PlaySource> playSourceFor(const Episode& episode, const QString& sourceId);

}  // namespace kx
