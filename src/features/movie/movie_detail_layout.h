// What the phone and desktop title pages show, worked out from the page's view data:
// the texts, flags and pictures of the hero and action buttons, and one value map per
// row of the episode list. The views only lay these out.
#pragma once

#include "services/catalog/movie_detail_logic.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kx {

struct MovieDetailViewData;

struct DetailTag {
    QString label;
    bool highlighted = false;
    bool large = false;
    friend bool operator==(const DetailTag&, const DetailTag&) = default;
};

// The quality tag (highlighted), the language tags, then the episode tag; what is
// absent is left out.
QList<DetailTag> buildDetailTags(const MovieDetail& detail, bool large);

// The inline player's width on the desktop page: at most the width, 1200 px and what
// keeps its 16:9 height within 60 % of the page's height; never negative. An infinite
// or unknown height sets no limit.
double desktopInlinePlayerWidth(double availableWidth, double availableHeight);

// The label of the range at `index`, clamped into the list; empty without ranges.
QString detailRangeLabel(const QList<EpisodeRange>& ranges, qsizetype index);

// The page's values for the views (see movie_detail_layout.cpp for the keys).
QVariantMap movieDetailPageValues(const MovieDetailViewData& view);

// One map per shown row: session headings and episodes of the selected range.
QList<QVariantMap> movieDetailRowValues(const MovieDetailViewData& view);

}  // namespace kx
