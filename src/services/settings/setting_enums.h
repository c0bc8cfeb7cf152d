// The enumerations of the application settings, with their stored texts and the labels
// the settings pickers show, in the order the pickers offer them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kx {

enum class PreferredAudio { original, dub };
// `auto` is a C++ keyword: the automatic choice is `automatic` (stored as "auto").
enum class DefaultQuality { automatic, sdr, hq, hdr, dv };
enum class FrameRateMatch { deviceDefault, on, off };
enum class MeteredAskAgain { everyEpisode, everyLaunch };

template <typename E>
struct EnumText {
    E value;
    QString name;       // the value's name
    QString storageId;  // its stored text (empty for enumerations without texts)
    QString label;      // what the pickers show (empty for enumerations without texts)
};

// The values of each enumeration in declaration order, with their texts.
const std::vector<EnumText<PreferredAudio>>& enumTexts(PreferredAudio);
const std::vector<EnumText<DefaultQuality>>& enumTexts(DefaultQuality);
const std::vector<EnumText<FrameRateMatch>>& enumTexts(FrameRateMatch);
const std::vector<EnumText<MeteredAskAgain>>& enumTexts(MeteredAskAgain);

template <typename E>
const EnumText<E>& enumTextOf(E value) {
    for (const auto& entry : enumTexts(E{})) {
        if (entry.value == value)
            return entry;
    }
    return enumTexts(E{}).front();
}

template <typename E>
std::vector<E> enumValues() {
    std::vector<E> values;
    for (const auto& entry : enumTexts(E{}))
        values.push_back(entry.value);
    return values;
}

template <typename E>
QString storageId(E value) {
    return enumTextOf(value).storageId;
}

template <typename E>
QString label(E value) {
    return enumTextOf(value).label;
}

// The first value, in declaration order, whose storage id equals `text`.
template <typename E>
std::optional<E> fromStorageId(const QString& text) {
    for (const auto& entry : enumTexts(E{})) {
        if (!entry.storageId.isEmpty() && entry.storageId == text)
            return entry.value;
    }
    return std::nullopt;
}

// "PreferredAudio.original"
QString toString(PreferredAudio value);
QString toString(DefaultQuality value);
QString toString(FrameRateMatch value);
QString toString(MeteredAskAgain value);

}  // namespace kx
