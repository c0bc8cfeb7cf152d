// Typed descriptors of the twenty application settings: name, default and the codec
// between a value and its stored text.
#pragma once

#include "services/settings/setting_enums.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace kx {

// Any setting's value.
using SettingValue = std::variant<bool, int, PreferredAudio, DefaultQuality, FrameRateMatch, MeteredAskAgain>;

// "true", 10, "PreferredAudio.original": a value as the settings' text form writes it.
QString settingValueText(const SettingValue& value);

// What every descriptor offers without knowing its type.
class SettingKeyBase {
public:
    virtual ~SettingKeyBase() = default;
    SettingKeyBase(const SettingKeyBase&) = delete;
    SettingKeyBase& operator=(const SettingKeyBase&) = delete;

    const QString& name() const { return m_name; }
    // "settings." + name + ".v1"
    QString storageKey() const;
    // "SettingKey(" + name + ")"
    QString toString() const;

    virtual SettingValue defaultSettingValue() const = 0;
    // The decoded text, or the default when the text is not a valid form.
    virtual SettingValue decodeSettingValue(const QString& text) const = 0;
    // The stored text of a value; a value of another setting's type encodes the default.
    virtual QString encodeSettingValue(const SettingValue& value) const = 0;
    // Whether a value is of this setting's type.
    virtual bool holdsOwnType(const SettingValue& value) const = 0;

protected:
    explicit SettingKeyBase(QString name) : m_name(std::move(name)) {}

private:
    QString m_name;
};

template <typename T>
class SettingKey final : public SettingKeyBase {
public:
    using Value = T;
    using Encoder = std::function<QString(const T&)>;
    using Decoder = std::function<std::optional<T>(const QString&)>;

    SettingKey(QString name, T defaultValue, Encoder encoder, Decoder decoder)
        : SettingKeyBase(std::move(name)),
          m_default(std::move(defaultValue)),
          m_encoder(std::move(encoder)),
          m_decoder(std::move(decoder)) {}

    const T& defaultValue() const { return m_default; }
    QString encode(const T& value) const { return m_encoder(value); }
    T decode(const QString& text) const { return m_decoder(text).value_or(m_default); }

    SettingValue defaultSettingValue() const override { return m_default; }
    SettingValue decodeSettingValue(const QString& text) const override { return decode(text); }
    QString encodeSettingValue(const SettingValue& value) const override {
        const T* typed = std::get_if<T>(&value);
        return encode(typed ? *typed : m_default);
    }
    bool holdsOwnType(const SettingValue& value) const override { return std::holds_alternative<T>(value); }

private:
    T m_default;
    Encoder m_encoder;
    Decoder m_decoder;
};

// One constant per setting, declared in table order.
struct SettingKeys {
    static const SettingKey<PreferredAudio> preferredAudio;
    static const SettingKey<DefaultQuality> defaultQuality;
    static const SettingKey<bool> autoplayNext;
    static const SettingKey<bool> skipIntro;
    static const SettingKey<FrameRateMatch> matchFrameRate;
    static const SettingKey<bool> trueHdr;
    static const SettingKey<bool> audioPassthrough;
    static const SettingKey<bool> preferHighFrameRate;
    static const SettingKey<bool> decodeUhdFailed;
    static const SettingKey<int> gestureSeekStepSec;
    static const SettingKey<bool> gestureVolume;
    static const SettingKey<bool> gestureBrightness;
    static const SettingKey<bool> gestureHoldSpeed;
    static const SettingKey<bool> gestureGuideSeen;
    static const SettingKey<bool> meteredWarning;
    static const SettingKey<MeteredAskAgain> meteredAskAgain;
    static const SettingKey<bool> wifiOnlyDownloads;
    static const SettingKey<bool> autoDeleteWatched;
    static const SettingKey<bool> vipReminderDialog;
    static const SettingKey<bool> systemNotifications;

    // The twenty, in table order: the order of loading, equality and the text form.
    static const std::vector<const SettingKeyBase*>& all();
};

// The codecs, one per type.
QString encodeBool(const bool& value);
std::optional<bool> decodeBool(const QString& text);  // exactly "true" or "false"
QString encodeFrameRateMatch(const FrameRateMatch& value);
std::optional<FrameRateMatch> decodeFrameRateMatch(const QString& text);
std::optional<int> decodeSeekStep(const QString& text);  // 5, 10, 15 or 30

}  // namespace kx
