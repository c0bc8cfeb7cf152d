// What the shared player plays and where it shows: the controller's state value, the
// placement by location, and the test whether a location is the playing title's page.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace kx {

struct SharedPlayerState {
    QString alias;      // the title page's key
    QString episodeId;
    int generation = 0;  // the controller's play counter when this play was asked for
    bool fullscreen = false;

    SharedPlayerState copyWith(std::optional<QString> nextEpisodeId = std::nullopt,
                               std::optional<bool> nextFullscreen = std::nullopt) const;
    bool operator==(const SharedPlayerState&) const = default;
};

std::size_t qHash(const SharedPlayerState& state, std::size_t seed = 0);

enum class SharedPlacement { hidden, inline_, mini, fullscreen };

// Whether `path` (no query) is the title page of `alias`: "/phim/" and the encoded alias,
// one trailing "/" allowed. A path whose escapes do not decode is no title's page.
bool isMoviePageOf(const QString& path, const QString& alias);

// Hidden without a state, full screen when asked, else inline on the title's own page
// and in the mini window anywhere else.
SharedPlacement sharedPlacementFor(const std::optional<SharedPlayerState>& state, const QString& path);

}  // namespace kx
