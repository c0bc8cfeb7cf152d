#include "core/player/player_gesture_settings.h"

#include "data/models/ordered_json.h"

#include <QHashFunctions>

namespace kx {

bool PlayerGestureSettings::isAllowedSeekStep(int seconds) {
    return seconds == 5 || seconds == 10 || seconds == 15 || seconds == 30;
}

int PlayerGestureSettings::seekStepSec() const {
    return isAllowedSeekStep(storedSeekStepSec) ? storedSeekStepSec : defaultSeekStepSec;
}

QJsonObject PlayerGestureSettings::toJson() const {
    return {{QStringLiteral("gestureSeekStepSec"), seekStepSec()},
            {QStringLiteral("gestureVolume"), gestureVolume},
            {QStringLiteral("gestureBrightness"), gestureBrightness},
            {QStringLiteral("gestureHoldSpeed"), gestureHoldSpeed}};
}

QString PlayerGestureSettings::toString() const {
    // QJsonObject would sort the keys; the text keeps the documented order.
    OrderedJsonObject ordered;
    ordered.insert(QLatin1String("gestureSeekStepSec"), seekStepSec())
        .insert(QLatin1String("gestureVolume"), gestureVolume)
        .insert(QLatin1String("gestureBrightness"), gestureBrightness)
        .insert(QLatin1String("gestureHoldSpeed"), gestureHoldSpeed);
    return QStringLiteral("PlayerGestureSettings(") + QString::fromUtf8(ordered.toText()) + QLatin1Char(')');
}

bool PlayerGestureSettings::operator==(const PlayerGestureSettings& other) const {
    return seekStepSec() == other.seekStepSec() && gestureVolume == other.gestureVolume &&
           gestureBrightness == other.gestureBrightness && gestureHoldSpeed == other.gestureHoldSpeed;
}

size_t qHash(const PlayerGestureSettings& settings, size_t seed) {
    return qHashMulti(seed, settings.seekStepSec(), settings.gestureVolume, settings.gestureBrightness,
                      settings.gestureHoldSpeed);
}

}  // namespace kx
