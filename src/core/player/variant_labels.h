// The short names every screen gives a playable source: its quality variant ("HDR",
// "Bản gốc"), its high frame rate ("60 FPS"), both in one line, and its resolution.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct PlaySource;
struct SourceVideo;

// By the variant; the standard variant by its video range ("Dolby Vision", "HDR", else
// "Bản gốc").
QString variantLabel(const PlaySource& source);
// "<fps> FPS" from 48 frames per second up, else the empty text.
QString frameRateLabelOf(const PlaySource& source);
// "HDR · 60 FPS", or the variant label alone below 48 frames per second.
QString variantLabelWithFps(const PlaySource& source);
// "4K", "1440p", "1080p", "720p" or "<height>p"; empty without video facts or height.
QString resolutionLabelOf(const std::optional<SourceVideo>& video);

}  // namespace kx
