/*
 * Builds the TV home page's content rows from the loaded lists and chooses the text and target of
 * the hero's watch button. tvHomeRows makes a spec for each possible row and drops those whose
 * length() is 0, so that one method decides both whether a row appears and how many items it
 * reports. Nothing is kept between calls.
 */
#include "features/home/tv_home_rules.h"

#include "data/repositories/catalog_repository.h"
#include "features/home/home_hero.h"
#include "ui/nav/routes.h"

namespace kx {

int TvHomeRowSpec::length() const {
    if (signInInvite)
        return 1;
    if (id == QStringLiteral("continue"))
        return int(continueItems.size());
    if (id == QStringLiteral("freeHd"))
        return int(freeHdCards.size());
    return int(movies.size());
}

qreal TvHomeRowSpec::slotWidth() const {
    if (id != QStringLiteral("continue"))
        return 180;
    // The invitation is the row's single item and gets a wider slot; the row height stays 184
    // either way.
    return signInInvite ? 560 : 260;
}

qreal TvHomeRowSpec::rowHeight() const {
    return id == QStringLiteral("continue") ? 184 : 376;
}

QList<TvHomeRowSpec> tvHomeRows(const HomeData& home, const QList<HistoryItem>& continueItems,
                                const QList<HomeFreeHdCard>& freeHdCards, bool signedOut) {
    TvHomeRowSpec continueRow{QStringLiteral("continue"), QStringLiteral("Xem tiếp")};
    // The history is left out, and the row still survives the filter below because length()
    // answers 1 for an invitation.
    if (signedOut)
        continueRow.signInInvite = true;
    else
        continueRow.continueItems = continueItems;
    TvHomeRowSpec freeHd{QStringLiteral("freeHd"), QStringLiteral("Velmira HD")};
    freeHd.freeHdCards = freeHdCards;

    const auto catalogue = [](const char* id, const char* title, const QList<MovieCard>& movies) {
        TvHomeRowSpec row{QString::fromUtf8(id), QString::fromUtf8(title)};
        row.movies = movies;
        return row;
    };
    // This sequence is the page order. It is the same at each call, which TvHomeRowModel::setRows
    // relies on when it matches rows.
    const QList<TvHomeRowSpec> all{
        continueRow,
        catalogue("hot", "Nổi bật", home.hot),
        catalogue("latest", "Mới cập nhật", home.latest),
        catalogue("airing", "Đang chiếu", home.airing),
        catalogue("popular", "Xem nhiều", home.popular),
        freeHd,
    };
    QList<TvHomeRowSpec> rows;
    for (const TvHomeRowSpec& row : all)
        if (row.length() > 0)
            rows.append(row);
    return rows;
}

QString tvHeroWatchLabel(std::optional<qint64> episodeNumber) {
    if (!episodeNumber)
        return QStringLiteral("Xem ngay");
    return QStringLiteral("Xem tập ") + QString::number(*episodeNumber);
}

QString tvHeroWatchPath(const MovieCard& card, const std::optional<MovieDetail>& detail) {
    const std::optional<Episode> latest = latestEpisode(detail);
    // Without an id there is no episode to route to, so the title page is used.
    if (latest && !latest->id.isEmpty())
        return Routes::watchEpisode(card.alias, latest->id);
    return Routes::movie(card.alias);
}

}  // namespace kx
