// The TV poster grid's sizes and its endless loading, shared by the TV genre results
// (5 columns) and the TV search results (4 columns).
#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct MovieCard;

inline constexpr qreal tvGridPadding = 16;
inline constexpr qreal tvGridColumnGap = 18;
inline constexpr qreal tvGridRowGap = 22;

// The poster width of one cell for a grid `width` wide.
qreal tvGridPosterWidth(qreal width, int columns);
// One cell's height: the 2:3 poster, the TV card's text with a subtitle, and 4.
qreal tvGridCellHeight(qreal width, int columns);
// Whether building the cell at `index` asks for the next page: from the cells of the
// last two lines on, while there is more to load.
bool tvGridWantsMore(int index, int items, int columns, bool canLoadMore);

// Poster grid cells (the genre pages and the TV search): maps of "alias", "title",
// "image", "subtitle" and "badge".
QVariantList posterGridCards(const QList<MovieCard>& cards);

class TvMovieGridRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE qreal posterWidth(qreal width, int columns) const { return tvGridPosterWidth(width, columns); }
    Q_INVOKABLE qreal cellHeight(qreal width, int columns) const { return tvGridCellHeight(width, columns); }
    Q_INVOKABLE bool wantsMore(int index, int items, int columns, bool canLoadMore) const {
        return tvGridWantsMore(index, items, columns, canLoadMore);
    }
};

}  // namespace kx
