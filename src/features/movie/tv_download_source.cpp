/*
 * Picks one Matroska source of an episode for a TV and builds its label. The choice is made among
 * play sources by selectVariant, then traced back by id to the catalogue's own source, which the
 * download needs.
 */
#include "features/movie/tv_download_source.h"

#include "core/layout/form_factor.h"
#include "core/player/variant_labels.h"
#include "core/player/variant_selection.h"
#include "services/player/play_source_rules.h"

#include <QStringList>

namespace kx {

std::optional<TvDownloadSource> tvDownloadSourceOf(const Episode& episode, const DisplayCaps& caps) {
    QList<PlaySource> mkv;
    for (const PlaySource& source : playSourcesOf(episode)) {
        if (source.kind == SourceKind::mkv)
            mkv << source;
    }
    const std::optional<PlaySource> choice = selectVariant(caps, DeviceKind::tv, mkv).picked;
    if (!choice)
        return std::nullopt;
    for (const EpisodeSource& source : episode.sources) {
        if (source.id != choice->id)
            continue;
        QStringList parts;
        // Empty parts are skipped so that no separator stands alone: without a variant label the
        // result may read "4K · 60 FPS".
        for (const QString& part : {variantLabel(*choice), resolutionLabelOf(choice->video), frameRateLabelOf(*choice)}) {
            if (!part.isEmpty())
                parts << part;
        }
        return TvDownloadSource{parts.join(QStringLiteral(" · ")), source};
    }
    return std::nullopt;
}

}  // namespace kx
