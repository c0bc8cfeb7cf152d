// The TV home page's pure rules: which content rows it shows and in what order, and the
// hero's watch button.
#pragma once

#include "data/models/history.h"
#include "data/models/movie_card.h"
#include "data/models/movie_detail.h"
#include "features/home/home_free_hd_card.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct HomeData;

// One content row of the TV home page.
struct TvHomeRowSpec {
    QString id;  // "continue", "hot", "latest", "airing", "popular" or "freeHd"
    QString title;
    QList<MovieCard> movies;             // the catalogue rows' items
    QList<HistoryItem> continueItems;    // the continue row's items
    QList<HomeFreeHdCard> freeHdCards;   // the free HD row's items
    bool signInInvite = false;           // one sign-in invitation instead of items

    int length() const;
    // The width of one item's slot and the row's height.
    qreal slotWidth() const;
    qreal rowHeight() const;

    bool operator==(const TvHomeRowSpec&) const = default;
};

// The rows in page order, without the empty ones; signed out, the continue row holds
// the invitation whatever the history says.
QList<TvHomeRowSpec> tvHomeRows(const HomeData& home, const QList<HistoryItem>& continueItems,
                                const QList<HomeFreeHdCard>& freeHdCards, bool signedOut);

// "Xem ngay" without a number, else "Xem tập " + the number.
QString tvHeroWatchLabel(std::optional<qint64> episodeNumber);
// The latest episode's watch page when it has an id, else the title page.
QString tvHeroWatchPath(const MovieCard& card, const std::optional<MovieDetail>& detail);

}  // namespace kx
