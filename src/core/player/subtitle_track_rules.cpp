/*
 * Picks a track by searching the whole list once per preference, so a later track with a stronger
 * claim beats an earlier one with a weaker claim.
 */
#include "core/player/subtitle_track_rules.h"

#include <algorithm>

namespace kx {

std::optional<QString> embeddedSubtitleToSelect(const QList<EmbeddedSubtitleTrack>& tracks) {
    if (tracks.isEmpty())
        return std::nullopt;
    const auto firstWhere = [&tracks](auto&& matches) { return std::find_if(tracks.cbegin(), tracks.cend(), matches); };
    if (firstWhere([](const EmbeddedSubtitleTrack& t) { return t.selected; }) != tracks.cend())
        return std::nullopt;
    if (auto it = firstWhere([](const EmbeddedSubtitleTrack& t) { return t.isDefault; }); it != tracks.cend())
        return it->id;
    const auto vietnamese = [](const EmbeddedSubtitleTrack& t) {
        // Exact match after trimming and lower-casing: " VIE " counts, "vi-VN" does not, and a
        // track without a language compares as empty text.
        const QString code = t.language.value_or(QString()).trimmed().toLower();
        return code == QStringLiteral("vi") || code == QStringLiteral("vie");
    };
    if (auto it = firstWhere(vietnamese); it != tracks.cend())
        return it->id;
    return tracks.first().id;
}

}  // namespace kx
