/*
 * Gives each search filter its chip label, its query values and a test that works on a card alone.
 * On the query side a filter becomes a country (chinese, japanese), a status (airing) or nothing
 * (all), never both. On the client side applySearchFilter runs searchFilterMatches over the cards,
 * which looks at the folded country text or at the status.
 */
#include "services/search/search_filter.h"

#include "data/models/movie_card.h"

namespace kx {

namespace {

// Lower-cased in composed form, so "Nhật" typed with combining marks still matches.
QString searchFilterFoldedCountry(const MovieCard& card) {
    return card.country.normalized(QString::NormalizationForm_C).toLower();
}

}  // namespace

QString searchFilterLabel(SearchFilter filter) {
    switch (filter) {
    case SearchFilter::all:
        return QStringLiteral("Tất cả");
    case SearchFilter::chinese:
        return QStringLiteral("Phim Trung");
    case SearchFilter::japanese:
        return QStringLiteral("Anime Nhật");
    case SearchFilter::airing:
        return QStringLiteral("Đang ra");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new filter lacks its case.
    return {};
}

std::optional<QString> searchFilterCountry(SearchFilter filter) {
    switch (filter) {
    case SearchFilter::chinese:
        return QStringLiteral("cn");
    case SearchFilter::japanese:
        return QStringLiteral("jp");
    default:
        return std::nullopt;
    }
}

std::optional<QString> searchFilterStatus(SearchFilter filter) {
    if (filter == SearchFilter::airing)
        return QStringLiteral("airing");
    return std::nullopt;
}

QString toString(SearchFilter filter) {
    switch (filter) {
    case SearchFilter::all:
        return QStringLiteral("SearchFilter.all");
    case SearchFilter::chinese:
        return QStringLiteral("SearchFilter.chinese");
    case SearchFilter::japanese:
        return QStringLiteral("SearchFilter.japanese");
    case SearchFilter::airing:
        return QStringLiteral("SearchFilter.airing");
    }
    return {};
}

bool searchFilterMatches(SearchFilter filter, const MovieCard& card) {
    switch (filter) {
    case SearchFilter::all:
        return true;
    case SearchFilter::chinese:
        // A substring test on the folded text: "Trung Quốc" becomes "trung quốc" and matches,
        // while an empty country matches neither country filter.
        return searchFilterFoldedCountry(card).contains(QStringLiteral("trung"));
    case SearchFilter::japanese:
        // This literal has to stay lower case and in composed form, since it is compared with text
        // folded that way.
        return searchFilterFoldedCountry(card).contains(QStringLiteral("nhật"));
    case SearchFilter::airing:
        return card.status() == MovieStatus::airing;
    }
    return false;
}

QList<MovieCard> applySearchFilter(const QList<MovieCard>& cards, SearchFilter filter) {
    // Returning the list as it is shares its data, so no card is copied.
    if (filter == SearchFilter::all)
        return cards;
    QList<MovieCard> kept;
    for (const MovieCard& card : cards) {
        if (searchFilterMatches(filter, card))
            kept.append(card);
    }
    return kept;
}

}  // namespace kx
