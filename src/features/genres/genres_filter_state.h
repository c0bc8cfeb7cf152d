// The genre screen's filters: applying the route query once per distinct query, the
// on-screen choices, and the genre query built from them and the service's support.
#pragma once

#include "features/genres/genre_list.h"
#include "services/catalog/genres_logic.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kx {

struct Category;

struct GenresFilterState {
    std::optional<QString> category;
    std::optional<QString> country;
    std::optional<int> status;
    QString sort = QStringLiteral("latest");
    std::optional<QString> appliedKey;  // none until a route query is applied

    // Applies the route's filters unless the same query was applied last, so on-screen
    // choices survive rebuilds. An absent category keeps the current one. True when
    // something was applied.
    bool applyRoute(const QMap<QString, QString>& query);
    // Without origin and with a filter-only sort replaced by "latest" when the service
    // does not apply filters (`supported` exactly false).
    GenreQuery queryFor(std::optional<bool> supported) const;
};

// The joined route filters: category, country, status and sort, "|" between them.
QString genresRouteKey(const ParsedGenreFilters& parsed);

// Empty without a category; else the loaded category's title, else the alias itself.
QString genresCategoryTitle(const std::optional<QString>& category, const QList<Category>& categories);

}  // namespace kx
