// The TV genre browser's quick filters and the genre query they make with a category,
// and where its category list opens.
#pragma once

#include "features/genres/genre_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

enum class TvGenreFilter { all, chinese, japanese, airing, mostViewed };

inline const QList<TvGenreFilter> allTvGenreFilters{TvGenreFilter::all, TvGenreFilter::chinese, TvGenreFilter::japanese,
                                                     TvGenreFilter::airing, TvGenreFilter::mostViewed};

// "Tất cả nguồn", "Phim Trung", "Anime Nhật", "Đang ra", "Xem nhiều".
QString tvGenreFilterLabel(TvGenreFilter filter);
// "cn", "jp" or none.
std::optional<QString> tvGenreFilterCountry(TvGenreFilter filter);
// "TvGenreFilter." and the value's name.
QString tvGenreFilterName(TvGenreFilter filter);
// Country from the filter, status 0 for `airing`, sort "views" for `mostViewed`, else "latest".
GenreQuery tvGenreQuery(const std::optional<QString>& category, TvGenreFilter filter);

// One row's height and the gap under it in the category list.
inline constexpr qreal tvGenreRowStep = 54;
// The row of the selected alias among the list's aliases (none for "Tất cả"), else 0.
int tvGenreInitialIndex(const QList<std::optional<QString>>& aliases, const std::optional<QString>& selected);
// The list's first scroll offset: the initial row opens as the third visible row.
qreal tvGenreInitialOffset(int initialIndex);

}  // namespace kx
