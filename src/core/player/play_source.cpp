/*
 * Maps the service's JSON to a source and its video facts. Only the id and the kind can reject a
 * source; names outside the known variants and mistyped numbers turn into defaults. The name
 * lookups from the service loop over the enum values and compare with the enum-to-name functions,
 * so both directions share one spelling.
 */
#include "core/player/play_source.h"

#include "data/models/json_numbers.h"

#include <QJsonObject>

namespace kx {

namespace {

qint64 playSourceWholeNumber(const QJsonValue& value) {
    return json::truncatedNumber(value).value_or(0);
}

double playSourceReal(const QJsonValue& value) {
    return value.isDouble() ? value.toDouble() : 0;
}

}  // namespace

QString sourceVariantApiName(SourceVariant variant) {
    switch (variant) {
        case SourceVariant::standard:
            return QStringLiteral("standard");
        case SourceVariant::sdr:
            return QStringLiteral("sdr");
        case SourceVariant::hq:
            return QStringLiteral("hq");
        case SourceVariant::hdr:
            return QStringLiteral("hdr");
        case SourceVariant::dv:
            return QStringLiteral("dv");
        case SourceVariant::h264:
            return QStringLiteral("h264");
    }
    // Reached only by a value outside the enum; the switch has no default case, so a compiler can
    // warn when a new variant is not handled.
    return {};
}

QString toString(SourceVariant variant) {
    return QStringLiteral("SourceVariant.") + sourceVariantApiName(variant);
}

SourceVariant sourceVariantFromApi(const QJsonValue& value) {
    if (!value.isString())
        return SourceVariant::standard;
    const QString name = value.toString();
    // The standard variant is left out because the final return already covers it. A new variant
    // must be added to this list as well as to the switch above, or its name would read as
    // standard.
    for (SourceVariant variant :
         {SourceVariant::sdr, SourceVariant::hq, SourceVariant::hdr, SourceVariant::dv, SourceVariant::h264}) {
        if (sourceVariantApiName(variant) == name)
            return variant;
    }
    return SourceVariant::standard;
}

std::optional<SourceKind> sourceKindFromApi(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    for (SourceKind kind : {SourceKind::mkv, SourceKind::hls}) {
        if (sourceKindName(kind) == value.toString())
            return kind;
    }
    return std::nullopt;
}

bool SourceVideo::isHevc() const {
    // The comparison is case-sensitive and relies on fromJson having lowered the codec: "HEVC" is
    // stored as "hevc" and matches. Code that fills the struct itself must use lower case too.
    return codec == QLatin1String("hevc") || codec == QLatin1String("h265");
}

bool SourceVideo::isDvProfile5() const {
    // A missing profile becomes an empty text and gives false; "5" matches and "8.1" does not.
    return dvProfile.value_or(QString()).startsWith(QLatin1Char('5'));
}

std::optional<SourceVideo> SourceVideo::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    SourceVideo video;
    const QJsonValue codec = object.value(QLatin1String("codec"));
    video.codec = codec.isString() ? codec.toString().toLower() : QString();
    video.width = playSourceWholeNumber(object.value(QLatin1String("width")));
    video.height = playSourceWholeNumber(object.value(QLatin1String("height")));
    video.fps = playSourceReal(object.value(QLatin1String("fps")));
    const QJsonValue range = object.value(QLatin1String("range"));
    // Letter case is kept here, unlike for the codec, so comparisons must use the service's
    // spelling.
    video.range = range.isString() ? range.toString() : QStringLiteral("sdr");
    const QJsonValue profile = object.value(QLatin1String("dvProfile"));
    if (profile.isString() && !profile.toString().isEmpty())
        video.dvProfile = profile.toString();
    return video;
}

std::optional<PlaySource> PlaySource::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;
    // An unknown kind drops the whole source, while an unknown variant below only becomes
    // standard.
    const std::optional<SourceKind> kind = sourceKindFromApi(object.value(QLatin1String("kind")));
    if (!kind)
        return std::nullopt;
    PlaySource source;
    source.id = id.toString();
    source.kind = *kind;
    source.variant = sourceVariantFromApi(object.value(QLatin1String("variant")));
    // This rate is whole while the one in the video facts keeps its fraction: 23.976 is stored as
    // 23 here and as 23.976 there.
    source.fps = playSourceWholeNumber(object.value(QLatin1String("fps")));
    source.sizeBytes = playSourceWholeNumber(object.value(QLatin1String("sizeBytes")));
    source.durationSec = playSourceReal(object.value(QLatin1String("durationSec")));
    source.bitrateAvgKbps = playSourceReal(object.value(QLatin1String("bitrateAvgKbps")));
    // Missing video facts leave the source valid, so readers must check this member before use.
    source.video = SourceVideo::fromJson(object.value(QLatin1String("video")));
    return source;
}

}  // namespace kx
