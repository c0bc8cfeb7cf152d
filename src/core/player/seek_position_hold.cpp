#include "core/player/seek_position_hold.h"

#include <cmath>

namespace kx {

void SeekPositionHold::hold(double targetSec, std::chrono::milliseconds now) {
    m_targetSec = targetSec;
    m_since = now;
}

bool SeekPositionHold::accepts(double positionSec, std::chrono::milliseconds now) {
    if (!m_targetSec)
        return true;
    if (std::abs(positionSec - *m_targetSec) > nearSec && now - m_since < longest)
        return false;
    m_targetSec.reset();
    return true;
}

}  // namespace kx
