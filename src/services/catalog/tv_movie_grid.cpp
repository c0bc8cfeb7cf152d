/*
 * Works out the TV poster grid's cell sizes from its width, decides when to load more, and turns
 * movie cards into maps for QML.
 */
#include "services/catalog/tv_movie_grid.h"

#include "data/models/movie_card.h"
#include "services/catalog/home_rules.h"
#include "ui/poster_size.h"

#include <QVariantMap>

#include <algorithm>

namespace kx {

qreal tvGridPosterWidth(qreal width, int columns) {
    const int n = std::max(1, columns);
    // For a width of 1000 and 5 columns: (1000 - 32 - 72) / 5 = 179.2. Too narrow a grid gives 0,
    // never a negative width.
    return std::max<qreal>(0, (width - 2 * tvGridPadding - (n - 1) * tvGridColumnGap) / n);
}

qreal tvGridCellHeight(qreal width, int columns) {
    return tvGridPosterWidth(width, columns) * 3 / 2 + KxPosterCard::textHeightFor(KxPosterSize::tv, true) + 4;
}

bool tvGridWantsMore(int index, int items, int columns, bool canLoadMore) {
    // With 40 items in 5 columns, loading starts at index 30.
    return canLoadMore && index >= items - 2 * columns;
}

QVariantList posterGridCards(const QList<MovieCard>& cards) {
    QVariantList list;
    for (const MovieCard& card : cards) {
        list.append(QVariantMap{
            {QStringLiteral("alias"), card.alias},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("image"), card.poster},
            {QStringLiteral("subtitle"), posterEpisodeSubtitle(card).value_or(QString())},
            {QStringLiteral("badge"), posterEpisodeBadge(card).value_or(QString())},
        });
    }
    return list;
}

}  // namespace kx
