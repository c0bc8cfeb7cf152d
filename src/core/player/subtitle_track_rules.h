// Which of a file's own subtitle tracks to show when subtitles are on: libmpv leaves a
// track without a default flag unselected, so the engine picks one itself.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct EmbeddedSubtitleTrack {
    QString id;  // the player's track id
    std::optional<QString> language;
    bool isDefault = false;
    bool selected = false;  // the player already shows it

    bool operator==(const EmbeddedSubtitleTrack&) const = default;
};

// The track to select, or none when one is already selected or the list is empty: the
// default track, else the first in Vietnamese ("vi" or "vie"), else the first.
std::optional<QString> embeddedSubtitleToSelect(const QList<EmbeddedSubtitleTrack>& tracks);

}  // namespace kx
