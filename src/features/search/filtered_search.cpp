/*
 * Fetches title results for a filter and query one page at a time, and makes up for a filter the
 * answer does not confirm. fetchPage() sends the filter as country and status, then compares both
 * with what the answer reports as applied. A confirmed page is returned as it came; otherwise its
 * items are filtered here.
 */
#include "features/search/filtered_search.h"

namespace kx {

namespace {

// An unset value becomes JSON null, so it is compared as null and not as an empty string.
QJsonValue filteredSearchEchoValue(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

}  // namespace

FilteredSearchKey filteredSearchKey(SearchFilter filter, const QString& query) {
    return {filter, query.trimmed()};
}

QCoro::Task<Paged<MovieCard>> FilteredSearchNotifier::fetchPage(qint64 page) {
    // A one-time read: the list does not start over when the repository changes.
    std::shared_ptr<CatalogRepository> repository = ref().read(catalogRepositoryProvider);
    // The notifier may be gone when the answer comes: nothing of it is touched after.
    const std::shared_ptr<bool> alive = m_alive;
    const SearchFilter filter = m_filter;
    const std::optional<QString> country = searchFilterCountry(filter);
    const std::optional<QString> status = searchFilterStatus(filter);
    QCoro::Task<FilteredPage> request = repository->searchFiltered(m_query, page, country, status);
    FilteredPage answer = co_await std::move(request);
    const bool applied = filter == SearchFilter::all ||
                         (answer.applied(QStringLiteral("country"), filteredSearchEchoValue(country)) &&
                          answer.applied(QStringLiteral("status"), filteredSearchEchoValue(status)));
    if (*alive)
        m_applied = applied;
    if (applied)
        co_return answer.page;
    Paged<MovieCard> kept = answer.page;
    // Only the items change, so a page can end up shorter than fetched, or empty.
    kept.items = applySearchFilter(answer.page.items, filter);
    co_return kept;
}

const ProviderFamily<NotifierProvider<FilteredSearchNotifier>, FilteredSearchKey> filteredSearchProvider =
    notifierProviderFamily<FilteredSearchNotifier, FilteredSearchKey>("filteredSearchProvider");

}  // namespace kx
