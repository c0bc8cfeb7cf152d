// One playable source of an episode as the service describes it: its stream kind, quality
// variant, frame rate, size, duration, bit rate and video facts. Read leniently.
#pragma once

#include "core/player/player_enums.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

// `standard` stands for every name the service uses that is not listed.
enum class SourceVariant { standard, sdr, hq, hdr, dv, h264 };

QString toString(SourceVariant variant);  // "SourceVariant.hdr"
// The name the service uses in "variant"; "standard" for the standard variant.
QString sourceVariantApiName(SourceVariant variant);
// The variant whose service name equals the value (a text, letter case included), else
// `standard`.
SourceVariant sourceVariantFromApi(const QJsonValue& value);

// The kind whose name equals the value exactly ("mkv" or "hls"); none otherwise.
std::optional<SourceKind> sourceKindFromApi(const QJsonValue& value);

struct SourceVideo {
    QString codec;  // lower case; empty when unknown
    qint64 width = 0;
    qint64 height = 0;
    double fps = 0;
    QString range = QStringLiteral("sdr");  // "sdr", "hdr10", "dv", ... as sent
    std::optional<QString> dvProfile;       // a non-empty text, else none

    bool isHevc() const;        // codec "hevc" or "h265"
    bool isDvProfile5() const;  // the Dolby Vision profile starts with "5"

    // None unless the value is an object; members that are missing or of another type
    // take their defaults.
    static std::optional<SourceVideo> fromJson(const QJsonValue& value);

    bool operator==(const SourceVideo&) const = default;
};

struct PlaySource {
    QString id;
    SourceKind kind = SourceKind::mkv;
    SourceVariant variant = SourceVariant::standard;
    qint64 fps = 0;
    qint64 sizeBytes = 0;
    double durationSec = 0;
    double bitrateAvgKbps = 0;
    std::optional<SourceVideo> video;

    // None unless the value is an object with a non-empty text "id" and a "kind" of
    // exactly "mkv" or "hls"; the other members are lenient. "audio" and "hasSubtitle"
    // are not kept.
    static std::optional<PlaySource> fromJson(const QJsonValue& value);

    bool operator==(const PlaySource&) const = default;
};

}  // namespace kx
