/*
 * Fetches the pages of a genre list and learns from the answers whether the service filters at
 * all. fetchPage() sends the query, passes the presence of filter information to
 * GenreFiltersSupport, then returns the page untouched or thinned by genreCountryOf(). A thinned
 * page can hold fewer cards than its limit, or none.
 */
#include "features/genres/genre_list.h"


namespace kx {

void GenreFiltersSupport::report(bool supported) {
    // An unset state equals neither true nor false, so the first report always changes it.
    if (state() != supported)
        setState(supported);
}

const NotifierProvider<GenreFiltersSupport> genreFiltersSupportedProvider("genreFiltersSupportedProvider");

std::optional<QString> genreCountryOf(const MovieCard& card) {
    // Composed form, so a decomposed "nhật" from the service still matches.
    const QString country = card.country.normalized(QString::NormalizationForm_C).toLower();
    if (country.contains(QStringLiteral("trung")))
        return QStringLiteral("cn");
    if (country.contains(QStringLiteral("nhật")))
        return QStringLiteral("jp");
    return std::nullopt;
}

QCoro::Task<Paged<MovieCard>> GenreListNotifier::fetchPage(qint64 page) {
    // One-time reads: the list does not start over when the repository changes.
    std::shared_ptr<CatalogRepository> repository = ref().read(catalogRepositoryProvider);
    // Copied before the wait, because this notifier may be destroyed while the request is pending.
    ProviderContainer* container = &ref().container();
    const std::shared_ptr<bool> live = m_live;
    const GenreQuery query = m_query;
    MovieListQuery request;
    request.category = query.category;
    request.country = query.country;
    request.page = page;
    request.sort = query.sort;
    if (query.status)
        request.status = *query.status;
    QCoro::Task<FilteredPage> fetching = repository->moviesFiltered(std::move(request));
    FilteredPage answer = co_await std::move(fetching);
    // The destructor clears this shared flag, so a discarded list reports nothing.
    if (*live)
        container->notifier(genreFiltersSupportedProvider).report(answer.filters.has_value());
    if (!query.country || answer.applied(QStringLiteral("country"), *query.country))
        co_return answer.page;
    Paged<MovieCard> kept = answer.page;
    kept.items.clear();
    for (const MovieCard& card : answer.page.items) {
        // A card of unrecognised origin yields none, which never equals the country asked for.
        if (genreCountryOf(card) == query.country)
            kept.items.append(card);
    }
    co_return kept;
}

const ProviderFamily<NotifierProvider<GenreListNotifier>, GenreQuery> genreListProvider =
    notifierProviderFamily<GenreListNotifier, GenreQuery>("genreListProvider");

}  // namespace kx
