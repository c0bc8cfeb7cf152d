// What the TV no-space dialog offers when a place lacks room for an episode: delete the
// watched episodes there, keep the episode on another place with room, or watch online.
#pragma once

#include "core/offline/offline_item.h"
#include "features/downloads/tv_download_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

namespace kx {

struct TvFreeWatched {
    QList<OfflineItem> items;
};
struct TvUseLocation {
    TvLocationPlan plan;
};
struct TvWatchOnline {};

// The answer of the no-space dialog.
using TvNoSpaceChoice = std::variant<TvFreeWatched, TvUseLocation, TvWatchOnline>;

struct TvNoSpaceOption {
    QString label;
    TvNoSpaceChoice choice;
};

struct TvNoSpaceModel {
    QString episodeLabel;
    qint64 needBytes = 0;  // what the episode still needs
    TvLocationPlan plan;   // the place that lacks room
    QList<OfflineItem> watched;   // watched episodes on that place, oldest first
    QList<TvLocationPlan> others;  // the usable other places
    bool watchOnline = false;

    // The model for `plan` among `plans`: its watched records and the other usable places.
    static TvNoSpaceModel of(QString episodeLabel, qint64 needBytes, const TvLocationPlan& plan,
                             const QList<TvLocationPlan>& plans, const QList<OfflineItem>& records,
                             bool watchOnline);

    qint64 watchedBytes() const;
    // The explanation in five pieces: label + " cần ", the need (bold), the place, its
    // free space (bold coral), the reserve note.
    QStringList messageParts() const;
    // The explanation as rich text, the two figures marked up.
    QString messageRichText() const;
    // Delete watched, then each other place, then watch online.
    QList<TvNoSpaceOption> options() const;
};

}  // namespace kx
