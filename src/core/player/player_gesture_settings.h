// The viewer's player gesture settings: the seek step and the volume, brightness and
// hold-for-speed gestures. They travel with every playback request.
#pragma once

#include <QJsonObject>
#include <QString>

#include <cstddef>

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

    // {"gestureSeekStepSec": the normalised step, "gestureVolume", "gestureBrightness",
    // "gestureHoldSpeed"}.
    QJsonObject toJson() const;
    // "PlayerGestureSettings(" + the JSON text, keys in the order above + ")".
    QString toString() const;

    // Compares the normalised step, so a stored 7 equals a stored 10.
    bool operator==(const PlayerGestureSettings& other) const;
};

// Agrees with ==: hashes the normalised step.
size_t qHash(const PlayerGestureSettings& settings, size_t seed = 0);

}  // namespace kx
