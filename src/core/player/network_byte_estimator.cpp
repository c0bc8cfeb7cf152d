/*
 * Sums rate times elapsed time, so the first reading only sets the starting point.
 */
#include "core/player/network_byte_estimator.h"

#include <algorithm>
#include <cmath>

namespace kx {

void NetworkByteEstimator::addRate(std::optional<double> bytesPerSec, Time now) {
    const std::optional<Time> previous = m_lastSample;
    m_lastSample = now;
    if (!previous || !bytesPerSec || !std::isfinite(*bytesPerSec) || *bytesPerSec <= 0)
        return;
    const Time interval = now - *previous;
    if (interval <= Time::zero())
        return;
    // At 1000 bytes per second, a 2-second gap adds 2000 bytes, while a 60-second gap is cut to 10
    // and adds 10000.
    m_total += *bytesPerSec * std::chrono::duration<double>(std::min(interval, stepCap)).count();
}

qint64 NetworkByteEstimator::total() const {
    return std::llround(m_total);
}

void NetworkByteEstimator::reset() {
    m_total = 0;
    m_lastSample.reset();
}

}  // namespace kx
