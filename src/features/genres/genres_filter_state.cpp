/*
 * Turns route parameters and on-screen choices into the key of a genre list. applyRoute() writes
 * the parsed route into the fields, later choices overwrite them, and queryFor() reads them
 * without changing them, so a choice dropped from the query is still remembered.
 */
#include "features/genres/genres_filter_state.h"

#include "data/models/category.h"

namespace kx {

QString genresRouteKey(const ParsedGenreFilters& parsed) {
    // Absent fields stay as empty places: category "a" with sort "latest" gives "a|||latest".
    return QStringList{parsed.category.value_or(QString()), parsed.country.value_or(QString()),
                       parsed.status ? QString::number(*parsed.status) : QString(), parsed.sort.value_or(QString())}
        .join(u'|');
}

bool GenresFilterState::applyRoute(const QMap<QString, QString>& query) {
    const ParsedGenreFilters parsed = parseGenreFilters(query);
    const QString key = genresRouteKey(parsed);
    // Even a route without filters has the key "|||", so the first call always applies.
    if (appliedKey == key)
        return false;
    appliedKey = key;
    if (parsed.category)
        category = parsed.category;
    country = parsed.country;
    status = parsed.status;
    sort = parsed.sort.value_or(QStringLiteral("latest"));
    return true;
}

GenreQuery GenresFilterState::queryFor(std::optional<bool> supported) const {
    // Unknown support is not false, so it keeps origin and sort.
    if (supported == false) {
        return {.category = category,
                .country = std::nullopt,
                .sort = genreSortNeedsFilters(sort) ? QStringLiteral("latest") : sort,
                .status = status};
    }
    return {.category = category, .country = country, .sort = sort, .status = status};
}

QString genresCategoryTitle(const std::optional<QString>& category, const QList<Category>& categories) {
    if (!category)
        return {};
    for (const Category& item : categories) {
        if (item.alias == *category)
            return item.title;
    }
    return *category;
}

}  // namespace kx
