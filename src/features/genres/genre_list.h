// The genre browser's lists: one paged list of title cards per filter combination, kept
// for the app's run, and the app-wide flag of whether the service applies filters.
#pragma once

#include "data/repositories/catalog_providers.h"

#include <QString>

#include <memory>
#include <optional>
#include <tuple>

namespace kx {

// The key of one genre list; equal fields, same list.
struct GenreQuery {
    std::optional<QString> category;
    std::optional<QString> country;  // "cn" or "jp"
    QString sort = QStringLiteral("latest");
    std::optional<int> status;  // 0 or 2

    bool operator==(const GenreQuery&) const = default;
    bool operator<(const GenreQuery& other) const {
        return std::tie(category, country, sort, status) < std::tie(other.category, other.country, other.sort, other.status);
    }
};

// Whether the service applies the genre filters: none until the first page arrives.
class GenreFiltersSupport : public Notifier<std::optional<bool>> {
public:
    std::optional<bool> build(Ref&) override { return std::nullopt; }
    // Changes the state only when it differs, so watchers rebuild only on a change.
    void report(bool supported);
};

extern const NotifierProvider<GenreFiltersSupport> genreFiltersSupportedProvider;

// "cn" when the card's country text mentions "trung", else "jp" when it mentions "nhật",
// else none.
std::optional<QString> genreCountryOf(const MovieCard& card);

class GenreListNotifier : public PagedListNotifier<MovieCard> {
public:
    explicit GenreListNotifier(GenreQuery query) : m_query(std::move(query)) {}
    ~GenreListNotifier() override { *m_live = false; }
    const GenreQuery& query() const { return m_query; }

protected:
    // Reports the service's filter support while this list is still in use; cards of
    // another origin are dropped here when the service did not filter by origin. Page,
    // limit and total stay the service's.
    QCoro::Task<Paged<MovieCard>> fetchPage(qint64 page) override;

private:
    GenreQuery m_query;
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true);
};

extern const ProviderFamily<NotifierProvider<GenreListNotifier>, GenreQuery> genreListProvider;

}  // namespace kx
