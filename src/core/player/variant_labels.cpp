/*
 * Builds the short quality texts for a source from its variant, frame rate and picture height,
 * where an empty text means there is nothing to show.
 */
#include "core/player/variant_labels.h"

#include "core/player/play_source.h"

namespace kx {

QString variantLabel(const PlaySource& source) {
    switch (source.variant) {
        case SourceVariant::sdr:
            return QStringLiteral("SDR");
        case SourceVariant::hq:
            return QStringLiteral("HQ");
        case SourceVariant::hdr:
            return QStringLiteral("HDR");
        case SourceVariant::dv:
            return QStringLiteral("Dolby Vision");
        case SourceVariant::h264:
            return QStringLiteral("H.264");
        case SourceVariant::standard:
            break;
    }
    // Only the standard variant gets this far, and the picture's range decides instead. No video
    // details or an unlisted range end in the last label.
    const QString range = source.video ? source.video->range : QString();
    if (range == QLatin1String("dv"))
        return QStringLiteral("Dolby Vision");
    if (range == QLatin1String("hdr10") || range == QLatin1String("hdr10plus") || range == QLatin1String("hlg"))
        return QStringLiteral("HDR");
    return QStringLiteral("Bản gốc");
}

QString frameRateLabelOf(const PlaySource& source) {
    // Rates such as 24, 25 and 30 get no label, and variantLabelWithFps then leaves out the
    // separator too.
    if (source.fps < 48)
        return QString();
    return QString::number(source.fps) + QStringLiteral(" FPS");
}

QString variantLabelWithFps(const PlaySource& source) {
    const QString fps = frameRateLabelOf(source);
    return fps.isEmpty() ? variantLabel(source) : variantLabel(source) + QStringLiteral(" · ") + fps;
}

QString resolutionLabelOf(const std::optional<SourceVideo>& video) {
    if (!video || video->height <= 0)
        return QString();
    // Tested from the tallest down, with limits under the nominal heights so that a slightly
    // cropped picture keeps its class: 1036 lines give 1080p, 480 falls through to "480p".
    if (video->height >= 2000)
        return QStringLiteral("4K");
    if (video->height >= 1400)
        return QStringLiteral("1440p");
    if (video->height >= 1000)
        return QStringLiteral("1080p");
    if (video->height >= 700)
        return QStringLiteral("720p");
    return QString::number(video->height) + QLatin1Char('p');
}

}  // namespace kx
