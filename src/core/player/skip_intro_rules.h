// When the skip-intro button is offered and where a skip lands. A mark at or past the
// media's end (a short clip with a long intro mark) offers nothing: skipping there would
// end the episode.
#pragma once

#include "core/player/desktop_player_status.h"

#include <QtGlobal>

#include <optional>

namespace kx {

std::optional<double> skipIntroTarget(qint64 markSec, double durationSec);

// While the intro plays, once the media's length is known.
bool skipIntroOffered(const DesktopPlayerStatus& status, qint64 markSec);

}  // namespace kx
