// The one gateway to the public catalogue: home lists, categories, a title's record, the
// filtered lists of the genre screens, search, the ranking and the signed-in user's
// schedule reminders. The home lists and the categories are stored after each non-empty
// answer and served from the store when the request fails, so those screens open offline.
#pragma once

#include "core/network/api_client.h"
#include "data/db/app_database.h"
#include "data/models/category.h"
#include "data/models/movie_card.h"
#include "data/models/movie_detail.h"
#include "data/models/ordered_json.h"
#include "data/models/paged.h"
#include "data/models/ranking.h"
#include "data/models/schedule.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

// An answer and whether it came from the store because the request failed.
template <typename T>
struct Cached {
    T data;
    bool fromCache = false;

    bool operator==(const Cached&) const = default;
};

// The four home lists.
struct HomeData {
    QList<MovieCard> hot;
    QList<MovieCard> latest;
    QList<MovieCard> popular;
    QList<MovieCard> airing;

    static HomeData fromJson(const QJsonValue& value);
    // {"hot", "latest", "popular", "airing"} in this order, each a list of card objects.
    OrderedJsonObject toJson() const;
    bool isEmpty() const { return hot.isEmpty() && latest.isEmpty() && popular.isEmpty() && airing.isEmpty(); }

    bool operator==(const HomeData&) const = default;
};

// A page of cards and the filters the service says it applied.
struct FilteredPage {
    Paged<MovieCard> page;
    std::optional<QJsonObject> filters;  // none when the answer has no "filters" object

    // Whether the service applied the filter: its value under `key` equals `value` (a
    // missing key and null count as none; a text never equals a number). False without
    // filters.
    bool applied(const QString& key, const QJsonValue& value = QJsonValue()) const;

    bool operator==(const FilteredPage&) const = default;
};

// The filters of the genre screens' title lists.
struct MovieListQuery {
    std::optional<QString> category;  // sent only when not empty
    std::optional<QString> country;
    qint64 page = 1;
    QString sort;
    std::optional<qint64> status;  // a MovieStatus code
};

class CatalogRepository {
public:
    static constexpr qint64 filteredLimit = 24;
    static constexpr qint64 searchLimit = 20;

    CatalogRepository(std::shared_ptr<ApiClient> api, std::shared_ptr<AppDatabase> db);

    // Without a token.
    QCoro::Task<Cached<HomeData>> home();
    QCoro::Task<Cached<QList<Category>>> categories();
    // With the token when one is stored.
    QCoro::Task<MovieDetail> movie(QString alias);
    QCoro::Task<FilteredPage> moviesFiltered(MovieListQuery query);
    // A query of fewer than two code points (after trimming) sends nothing and gives an
    // empty page at `page`.
    QCoro::Task<Paged<MovieCard>> search(QString query, qint64 page);
    QCoro::Task<FilteredPage> searchFiltered(QString query, qint64 page, std::optional<QString> country = {},
                                             std::optional<QString> status = {});
    QCoro::Task<Ranking> ranking(RankingRange range);
    // Signed in.
    QCoro::Task<ScheduleMine> scheduleMine();

private:
    template <typename T>
    struct CacheRule {
        QString key;
        std::function<T(const QJsonObject&)> read;
        std::function<bool(const T&)> isEmpty;
        std::function<OrderedJsonObject(const T&)> write;
    };

    template <typename T>
    static QCoro::Task<Cached<T>> networkThenCache(std::shared_ptr<ApiClient> api, std::shared_ptr<AppDatabase> db,
                                                   QString path, CacheRule<T> rule);
    template <typename T>
    static QCoro::Task<std::optional<T>> readCache(std::shared_ptr<AppDatabase> db, CacheRule<T> rule);

    std::shared_ptr<ApiClient> m_api;
    std::shared_ptr<AppDatabase> m_db;
};

}  // namespace kx
