/*
 * Holds one table per enumeration, from which the header's templates take names, stored texts,
 * picker labels and the list of values. The unnamed parameter only selects the overload. Each
 * table is built on the first call and lives until the program ends, so references into it stay
 * valid. Row order matters: enumValues() follows it, and enumTextOf() falls back to the first row.
 */
#include "services/settings/setting_enums.h"

namespace kx {

const std::vector<EnumText<PreferredAudio>>& enumTexts(PreferredAudio) {
    static const std::vector<EnumText<PreferredAudio>> texts{
        {PreferredAudio::original, QStringLiteral("original"), QStringLiteral("original"), QStringLiteral("Tiếng gốc")},
        {PreferredAudio::dub, QStringLiteral("dub"), QStringLiteral("dub"), QStringLiteral("Thuyết minh")},
    };
    return texts;
}

const std::vector<EnumText<DefaultQuality>>& enumTexts(DefaultQuality) {
    static const std::vector<EnumText<DefaultQuality>> texts{
        {DefaultQuality::automatic, QStringLiteral("auto"), QStringLiteral("auto"), QStringLiteral("Tự động")},
        {DefaultQuality::sdr, QStringLiteral("sdr"), QStringLiteral("sdr"), QStringLiteral("Bản nhẹ (SDR)")},
        {DefaultQuality::hq, QStringLiteral("hq"), QStringLiteral("hq"), QStringLiteral("Chất lượng cao (HQ)")},
        {DefaultQuality::hdr, QStringLiteral("hdr"), QStringLiteral("hdr"), QStringLiteral("HDR")},
        {DefaultQuality::dv, QStringLiteral("dv"), QStringLiteral("dv"), QStringLiteral("Dolby Vision")},
    };
    return texts;
}

// The storage ids are empty, so fromStorageId() finds none of these values; the setting's row goes
// through encodeFrameRateMatch() and decodeFrameRateMatch() instead.
const std::vector<EnumText<FrameRateMatch>>& enumTexts(FrameRateMatch) {
    static const std::vector<EnumText<FrameRateMatch>> texts{
        {FrameRateMatch::deviceDefault, QStringLiteral("deviceDefault"), {}, {}},
        {FrameRateMatch::on, QStringLiteral("on"), {}, {}},
        {FrameRateMatch::off, QStringLiteral("off"), {}, {}},
    };
    return texts;
}

// Name and stored text differ here: everyEpisode prints as "MeteredAskAgain.everyEpisode" but is
// stored as "episode". Changing a storage id would make rows already saved unreadable.
const std::vector<EnumText<MeteredAskAgain>>& enumTexts(MeteredAskAgain) {
    static const std::vector<EnumText<MeteredAskAgain>> texts{
        {MeteredAskAgain::everyEpisode, QStringLiteral("everyEpisode"), QStringLiteral("episode"),
         QStringLiteral("Mỗi tập")},
        {MeteredAskAgain::everyLaunch, QStringLiteral("everyLaunch"), QStringLiteral("launch"),
         QStringLiteral("Mỗi lần mở app")},
    };
    return texts;
}

QString toString(PreferredAudio value) {
    return QStringLiteral("PreferredAudio.") + enumTextOf(value).name;
}

// The automatic choice prints as "DefaultQuality.auto", since the table's name is used and not the
// C++ identifier.
QString toString(DefaultQuality value) {
    return QStringLiteral("DefaultQuality.") + enumTextOf(value).name;
}

QString toString(FrameRateMatch value) {
    return QStringLiteral("FrameRateMatch.") + enumTextOf(value).name;
}

QString toString(MeteredAskAgain value) {
    return QStringLiteral("MeteredAskAgain.") + enumTextOf(value).name;
}

}  // namespace kx
