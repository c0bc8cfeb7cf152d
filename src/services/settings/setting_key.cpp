/*
 * Defines the settings: each constant ties a name to a default value and to the functions that
 * turn the value into row text and back. A decoder answers nothing for a text it does not know,
 * and the load then falls back to the default. Loading, comparing, hashing and printing a record
 * all run over the list from all(). A name is both the map key in AppSettings and the source of
 * the row key, so names must be unique and stay stable.
 */
#include "services/settings/setting_key.h"

#include "core/player/player_gesture_settings.h"
#include "data/db/kv_keys.h"

namespace kx {

namespace {

// Reads and writes through the enumeration's storage ids, so everyLaunch becomes "launch" and
// back. It suits only enumerations whose table fills those ids; with empty ones, no value could be
// read back.
template <typename E>
SettingKey<E> enumKey(const char* name, E defaultValue) {
    return SettingKey<E>(
        QString::fromLatin1(name), defaultValue, [](const E& value) { return storageId(value); },
        [](const QString& text) { return fromStorageId<E>(text); });
}

SettingKey<bool> boolKey(const char* name, bool defaultValue) {
    return SettingKey<bool>(QString::fromLatin1(name), defaultValue, encodeBool, decodeBool);
}

}  // namespace

// Enumerators print with their type, as in "PreferredAudio.dub", so this text is for display and
// not for storing. A further enumeration in SettingValue needs its own toString() overload, or
// this does not compile.
QString settingValueText(const SettingValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, int>)
                return QString::number(v);
            else
                return kx::toString(v);
        },
        value);
}

// The name meteredWarning gives the row "settings.meteredWarning.v1". Renaming a setting would
// point it at another row and leave the saved value behind.
QString SettingKeyBase::storageKey() const {
    return kvkeys::setting(m_name);
}

QString SettingKeyBase::toString() const {
    return QStringLiteral("SettingKey(") + m_name + QLatin1Char(')');
}

QString encodeBool(const bool& value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Accepts just the two exact words. "True" or "1" gives no value rather than false, so an
// unreadable row cannot switch off a setting whose default is true.
std::optional<bool> decodeBool(const QString& text) {
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString encodeFrameRateMatch(const FrameRateMatch& value) {
    switch (value) {
    case FrameRateMatch::on:
        return QStringLiteral("true");
    case FrameRateMatch::off:
        return QStringLiteral("false");
    case FrameRateMatch::deviceDefault:
        break;
    }
    // Reached for deviceDefault, and also for a number outside the enumerators.
    return QStringLiteral("device");
}

// The inverse of encodeFrameRateMatch(); on and off share their words with the boolean settings.
std::optional<FrameRateMatch> decodeFrameRateMatch(const QString& text) {
    if (text == QLatin1String("device"))
        return FrameRateMatch::deviceDefault;
    if (text == QLatin1String("true"))
        return FrameRateMatch::on;
    if (text == QLatin1String("false"))
        return FrameRateMatch::off;
    return std::nullopt;
}

// Refuses text that is not a whole number or does not fit an int, for which toInt() clears the
// flag, and then numbers that are not allowed steps. A step read from a row is therefore an
// allowed one or the default.
std::optional<int> decodeSeekStep(const QString& text) {
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || !PlayerGestureSettings::isAllowedSeekStep(seconds))
        return std::nullopt;
    return seconds;
}

const SettingKey<PreferredAudio> SettingKeys::preferredAudio = enumKey("preferredAudio", PreferredAudio::original);
const SettingKey<DefaultQuality> SettingKeys::defaultQuality = enumKey("defaultQuality", DefaultQuality::automatic);
const SettingKey<bool> SettingKeys::autoplayNext = boolKey("autoplayNext", true);
const SettingKey<bool> SettingKeys::skipIntro = boolKey("skipIntro", false);
// Built without enumKey(), because this enumeration's table has no storage ids.
const SettingKey<FrameRateMatch> SettingKeys::matchFrameRate(QStringLiteral("matchFrameRate"),
                                                             FrameRateMatch::deviceDefault, encodeFrameRateMatch,
                                                             decodeFrameRateMatch);
const SettingKey<bool> SettingKeys::trueHdr = boolKey("trueHdr", true);
const SettingKey<bool> SettingKeys::audioPassthrough = boolKey("audioPassthrough", false);
const SettingKey<bool> SettingKeys::preferHighFrameRate = boolKey("preferHighFrameRate", false);
const SettingKey<bool> SettingKeys::decodeUhdFailed = boolKey("decodeUhdFailed", false);
const SettingKey<int> SettingKeys::gestureSeekStepSec(
    QStringLiteral("gestureSeekStepSec"), PlayerGestureSettings::defaultSeekStepSec,
    [](const int& seconds) { return QString::number(seconds); }, decodeSeekStep);
const SettingKey<bool> SettingKeys::gestureVolume = boolKey("gestureVolume", true);
const SettingKey<bool> SettingKeys::gestureBrightness = boolKey("gestureBrightness", true);
const SettingKey<bool> SettingKeys::gestureHoldSpeed = boolKey("gestureHoldSpeed", true);
const SettingKey<bool> SettingKeys::gestureGuideSeen = boolKey("gestureGuideSeen", false);
const SettingKey<bool> SettingKeys::meteredWarning = boolKey("meteredWarning", true);
const SettingKey<MeteredAskAgain> SettingKeys::meteredAskAgain =
    enumKey("meteredAskAgain", MeteredAskAgain::everyEpisode);
const SettingKey<bool> SettingKeys::wifiOnlyDownloads = boolKey("wifiOnlyDownloads", true);
const SettingKey<bool> SettingKeys::autoDeleteWatched = boolKey("autoDeleteWatched", false);
const SettingKey<bool> SettingKeys::vipReminderDialog = boolKey("vipReminderDialog", true);
const SettingKey<bool> SettingKeys::systemNotifications = boolKey("systemNotifications", true);

// A new constant must be added here as well: otherwise it could be set and written, but load()
// would not read its row, and equality, hash and text would ignore it. The order is the one in
// which toString() prints and qHash() combines.
const std::vector<const SettingKeyBase*>& SettingKeys::all() {
    static const std::vector<const SettingKeyBase*> keys{
        &preferredAudio,   &defaultQuality,     &autoplayNext,      &skipIntro,         &matchFrameRate,
        &trueHdr,          &audioPassthrough,   &preferHighFrameRate, &decodeUhdFailed, &gestureSeekStepSec,
        &gestureVolume,    &gestureBrightness,  &gestureHoldSpeed,  &gestureGuideSeen,  &meteredWarning,
        &meteredAskAgain,  &wifiOnlyDownloads,  &autoDeleteWatched, &vipReminderDialog, &systemNotifications,
    };
    return keys;
}

}  // namespace kx
