// The title results of one (filter, query) pair, page by page. Entries stay for the
// app's run, so going back to an earlier query or filter shows what it already loaded.
#pragma once

#include "data/repositories/catalog_providers.h"
#include "services/search/search_filter.h"

#include <QString>

#include <memory>
#include <utility>

namespace kx {

// (filter, trimmed query); make it with filteredSearchKey.
using FilteredSearchKey = std::pair<SearchFilter, QString>;
FilteredSearchKey filteredSearchKey(SearchFilter filter, const QString& query);

class FilteredSearchNotifier : public PagedListNotifier<MovieCard> {
public:
    explicit FilteredSearchNotifier(FilteredSearchKey key) : m_filter(key.first), m_query(std::move(key.second)) {}
    ~FilteredSearchNotifier() override { *m_alive = false; }

    // Whether the service applied the filter to the last page fetched: the count line
    // then reports the service's total. Always true for `all`.
    bool applied() const { return m_applied; }

protected:
    // Cards the service did not filter are filtered here; the page's total stays the
    // service's.
    QCoro::Task<Paged<MovieCard>> fetchPage(qint64 page) override;

private:
    SearchFilter m_filter;
    QString m_query;
    bool m_applied = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const ProviderFamily<NotifierProvider<FilteredSearchNotifier>, FilteredSearchKey> filteredSearchProvider;

}  // namespace kx
