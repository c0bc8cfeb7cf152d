#include "core/player/skip_intro_rules.h"

namespace kx {

std::optional<double> skipIntroTarget(qint64 markSec, double durationSec) {
    if (markSec <= 0 || (durationSec > 0 && double(markSec) >= durationSec))
        return std::nullopt;
    return double(markSec);
}

bool skipIntroOffered(const DesktopPlayerStatus& status, qint64 markSec) {
    if (status.state == PlayerState::opening || status.state == PlayerState::ended || !(status.durationSec > 0))
        return false;
    return skipIntroTarget(markSec, status.durationSec) && status.positionSec < double(markSec) - 1;
}

}  // namespace kx
