#include "core/player/player_gesture_settings.h"

namespace kx {

bool PlayerGestureSettings::isAllowedSeekStep(int seconds) {
    return seconds == 5 || seconds == 10 || seconds == 15 || seconds == 30;
}

int PlayerGestureSettings::seekStepSec() const {
    return isAllowedSeekStep(storedSeekStepSec) ? storedSeekStepSec : defaultSeekStepSec;
}

bool PlayerGestureSettings::operator==(const PlayerGestureSettings& other) const {
    return seekStepSec() == other.seekStepSec() && gestureVolume == other.gestureVolume &&
           gestureBrightness == other.gestureBrightness && gestureHoldSpeed == other.gestureHoldSpeed;
}

}  // namespace kx
