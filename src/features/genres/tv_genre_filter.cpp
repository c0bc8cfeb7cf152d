/*
 * Turns a quick filter into its label, country, name and genre query, and works out where the
 * category list opens. The filter switches have no state and do not fail: a value outside the enum
 * gives an empty string or no country. tvGenreQuery builds on tvGenreFilterCountry, while
 * tvGenreInitialIndex supplies the row that tvGenreInitialOffset turns into pixels.
 */
#include "features/genres/tv_genre_filter.h"

namespace kx {

QString tvGenreFilterLabel(TvGenreFilter filter) {
    switch (filter) {
    case TvGenreFilter::all: return QStringLiteral("Tất cả nguồn");
    case TvGenreFilter::chinese: return QStringLiteral("Phim Trung");
    case TvGenreFilter::japanese: return QStringLiteral("Anime Nhật");
    case TvGenreFilter::airing: return QStringLiteral("Đang ra");
    case TvGenreFilter::mostViewed: return QStringLiteral("Xem nhiều");
    }
    return {};
}

std::optional<QString> tvGenreFilterCountry(TvGenreFilter filter) {
    switch (filter) {
    case TvGenreFilter::chinese: return QStringLiteral("cn");
    case TvGenreFilter::japanese: return QStringLiteral("jp");
    default: return std::nullopt;
    }
}

QString tvGenreFilterName(TvGenreFilter filter) {
    switch (filter) {
    case TvGenreFilter::all: return QStringLiteral("TvGenreFilter.all");
    case TvGenreFilter::chinese: return QStringLiteral("TvGenreFilter.chinese");
    case TvGenreFilter::japanese: return QStringLiteral("TvGenreFilter.japanese");
    case TvGenreFilter::airing: return QStringLiteral("TvGenreFilter.airing");
    case TvGenreFilter::mostViewed: return QStringLiteral("TvGenreFilter.mostViewed");
    }
    return {};
}

GenreQuery tvGenreQuery(const std::optional<QString>& category, TvGenreFilter filter) {
    GenreQuery query;
    query.category = category;
    query.country = tvGenreFilterCountry(filter);
    query.sort = filter == TvGenreFilter::mostViewed ? QStringLiteral("views") : QStringLiteral("latest");
    // Status stays unset for the other filters, so only `airing` narrows by it.
    if (filter == TvGenreFilter::airing)
        query.status = 0;
    return query;
}

int tvGenreInitialIndex(const QList<std::optional<QString>>& aliases, const std::optional<QString>& selected) {
    // Optionals compare by value, so an unset selection finds an unset alias in the list. An alias
    // the list lacks falls back to row 0.
    const qsizetype found = aliases.indexOf(selected);
    return found < 0 ? 0 : int(found);
}

qreal tvGenreInitialOffset(int initialIndex) {
    // Rows 0 to 2 need no scroll; row 5 gives (5 - 2) * 54 = 162.
    return initialIndex > 2 ? (initialIndex - 2) * tvGenreRowStep : 0;
}

}  // namespace kx
