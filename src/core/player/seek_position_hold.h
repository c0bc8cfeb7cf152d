// After a seek, libmpv may still report positions of the place it is leaving: those
// already on their way, and those of the frames it shows until the seek is done. The
// hold keeps the sought position until a report near it arrives, or until the seek has
// had long enough (one that libmpv refused or moved leaves the reports where they are).
#pragma once

#include <chrono>
#include <optional>

namespace kx {

class SeekPositionHold {
public:
    // How far a report may lie from the sought position and still be the seek's own.
    static constexpr double nearSec = 1.5;
    static constexpr std::chrono::milliseconds longest{3000};

    void hold(double targetSec, std::chrono::milliseconds now);
    void release() { m_targetSec.reset(); }
    bool holding() const { return m_targetSec.has_value(); }

    // Whether a reported position counts; one that does ends the hold.
    bool accepts(double positionSec, std::chrono::milliseconds now);

private:
    std::optional<double> m_targetSec;
    std::chrono::milliseconds m_since{0};
};

}  // namespace kx
