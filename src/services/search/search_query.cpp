/*
 * Decides whether typed text is long enough to search and words the count of its results.
 */
#include "services/search/search_query.h"

#include "data/repositories/catalog_providers.h"

namespace kx {

bool isSearchable(const QString& text) {
    // A surrogate pair is two QChars, so size() on the QString would let a single emoji pass.
    return text.trimmed().toUcs4().size() >= 2;
}

qint64 searchResultCount(const PagedState<MovieCard>& state, SearchFilter filter, bool applied) {
    if (filter == SearchFilter::all || applied)
        return state.total;
    return state.items.size();
}

QString searchCountText(qint64 count, const QString& query) {
    return QString::number(count) + QStringLiteral(" kết quả cho \"") + query.trimmed() + QLatin1Char('"');
}

}  // namespace kx
