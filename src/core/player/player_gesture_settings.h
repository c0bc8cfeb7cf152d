// The viewer's player gesture settings: the seek step and the volume, brightness and
// hold-for-speed gestures.
#pragma once

namespace kx {

struct PlayerGestureSettings {
    static constexpr int defaultSeekStepSec = 10;

    int storedSeekStepSec = defaultSeekStepSec;
    bool gestureVolume = true;
    bool gestureBrightness = true;
    bool gestureHoldSpeed = true;

    // The stored step when it is 5, 10, 15 or 30 seconds, else 10.
    int seekStepSec() const;
    static bool isAllowedSeekStep(int seconds);

    // Compares the normalised step, so a stored 7 equals a stored 10.
    bool operator==(const PlayerGestureSettings& other) const;
};

}  // namespace kx
