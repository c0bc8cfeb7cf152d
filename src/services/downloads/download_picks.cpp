/*
 * Narrows an episode to its Matroska play sources and answers from them what can be downloaded and
 * which variants can be offered. The decision itself belongs to selectVariant, which works on
 * PlaySource values, so its pick is mapped back by id to the EpisodeSource a download is built
 * from. Variants are gathered over a whole list of episodes, while a source is picked for one
 * episode at a time. The functions keep no state between calls.
 */
#include "services/downloads/download_picks.h"

#include "core/layout/form_factor.h"
#include "core/player/variant_labels.h"
#include "core/player/variant_selection.h"
#include "data/format.h"
#include "services/player/play_source_rules.h"

#include <array>

namespace kx {

namespace {

QList<PlaySource> mkvSourcesOf(const Episode& episode) {
    QList<PlaySource> mkv;
    for (const PlaySource& source : playSourcesOf(episode)) {
        if (source.kind == SourceKind::mkv)
            mkv << source;
    }
    return mkv;
}

}  // namespace

DisplayCaps fallbackDownloadCaps() {
    DisplayCaps caps;
    caps.hevcMain10_4k = true;
    caps.maxHeight = 2160;
    return caps;
}

std::optional<EpisodeSource> pickSourceForDownload(const Episode& episode, const DisplayCaps& caps,
                                                   DeviceKind deviceKind, const VariantChoice& choice) {
    const QList<PlaySource> mkv = mkvSourcesOf(episode);
    if (mkv.isEmpty())
        return std::nullopt;
    // Only the variant is taken from the choice; whatever else it may hold has no say in a
    // download.
    VariantSelectionOptions options;
    options.choice.variant = choice.variant;
    const std::optional<PlaySource> picked = selectVariant(caps, deviceKind, mkv, options).picked;
    if (!picked)
        return std::nullopt;
    for (const EpisodeSource& source : episode.sources) {
        if (source.id == picked->id)
            return source;
    }
    return std::nullopt;
}

QList<std::pair<SourceVariant, QString>> variantChoicesOf(const QList<Episode>& episodes) {
    static constexpr std::array order{SourceVariant::dv,  SourceVariant::hdr,      SourceVariant::hq,
                                      SourceVariant::sdr, SourceVariant::standard, SourceVariant::h264};
    // Labels are collected first and listed afterwards, so the order of the episodes decides the
    // label but not the position: sdr met before hdr still comes out as hdr, sdr. A variant absent
    // from `order` would not be listed.
    QHash<int, QString> firstLabel;
    for (const Episode& episode : episodes) {
        for (const PlaySource& source : mkvSourcesOf(episode)) {
            if (!firstLabel.contains(int(source.variant)))
                firstLabel.insert(int(source.variant), variantLabel(source));
        }
    }
    QList<std::pair<SourceVariant, QString>> out;
    for (SourceVariant variant : order) {
        if (firstLabel.contains(int(variant)))
            out.append({variant, firstLabel.value(int(variant))});
    }
    return out;
}

QString episodeRowLabel(const Episode& episode, const std::optional<EpisodeSource>& source) {
    QString name = episode.title;
    if (name.isEmpty())
        name = episode.alias;
    if (name.isEmpty())
        name = QStringLiteral("Tập");
    // A source duration of 0 counts as unknown and gives way to the episode's own.
    const double duration = source && source->durationSec > 0 ? source->durationSec : episode.durationSec();
    if (duration > 0)
        return name + QStringLiteral(" · ") + formatDurationText(duration);
    return name;
}

std::optional<PlaySource> playSourceFor(const Episode& episode, const QString& sourceId) {
    for (const PlaySource& source : playSourcesOf(episode)) {
        if (source.id == sourceId)
            return source;
    }
    return std::nullopt;
}

}  // namespace kx
