// When a query is long enough to search, and how many results the count line reports.
#pragma once

#include "services/search/search_filter.h"

#include <QString>

namespace kx {

struct MovieCard;
template <typename T>
struct PagedState;

// At least two code points once trimmed: "ậ" typed as one code point counts once, an
// emoji once.
bool isSearchable(const QString& text);

// The service's total when it applied the filter itself (or there is none); otherwise
// only the cards kept so far, since the total counts cards the client dropped.
qint64 searchResultCount(const PagedState<MovieCard>& state, SearchFilter filter, bool applied);

// `12 kết quả cho "naruto"`, the query trimmed.
QString searchCountText(qint64 count, const QString& query);

}  // namespace kx
