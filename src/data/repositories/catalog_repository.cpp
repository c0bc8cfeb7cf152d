/*
 * Fetches the catalogue from the service and reads the answers into records. The home lists and
 * the categories go through networkThenCache, which stores good answers in the database and falls
 * back on the stored copy when the request fails. The other calls have no copy, so their failures
 * reach the caller. Search texts that are too short are answered with an empty page and no
 * request.
 */
#include "data/repositories/catalog_repository.h"

#include "data/db/kv_keys.h"
#include "data/models/catalog_json.h"
#include "data/repositories/service_requests.h"

#include <QJsonDocument>

namespace kx {

namespace {

// At least two code points once trimmed; a character outside the basic plane is one.
bool searchable(const QString& trimmed) {
    return trimmed.toUcs4().size() >= 2;
}

// Shared by both searches. The limit sent here is also the default they use when reading the page.
QueryItems searchItems(const QString& q, qint64 page) {
    return {{QStringLiteral("q"), q},
            {QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("limit"), QString::number(CatalogRepository::searchLimit)}};
}

FilteredPage filteredPageFrom(const QJsonObject& body, qint64 defaultLimit) {
    FilteredPage result{Paged<MovieCard>::fromJson(body, MovieCard::fromJson, defaultLimit), std::nullopt};
    // Filters that are absent or not an object stay unset, which FilteredPage::applied treats as
    // nothing confirmed.
    if (const QJsonValue filters = body.value(QLatin1String("filters")); filters.isObject())
        result.filters = filters.toObject();
    return result;
}

}  // namespace

HomeData HomeData::fromJson(const QJsonValue& value) {
    const QJsonObject o = catalog_json::jMap(value);
    return HomeData{MovieCard::listFrom(o.value(QLatin1String("hot"))),
                    MovieCard::listFrom(o.value(QLatin1String("latest"))),
                    MovieCard::listFrom(o.value(QLatin1String("popular"))),
                    MovieCard::listFrom(o.value(QLatin1String("airing")))};
}

// The stored copy is read back by fromJson, so the keys here have to match the ones read there.
OrderedJsonObject HomeData::toJson() const {
    OrderedJsonObject o;
    o.insertList(QLatin1String("hot"), orderedList(hot))
        .insertList(QLatin1String("latest"), orderedList(latest))
        .insertList(QLatin1String("popular"), orderedList(popular))
        .insertList(QLatin1String("airing"), orderedList(airing));
    return o;
}

// Tells whether the service reports having used this filter value. Missing and null count as the
// same "no filter", so asking for none matches an echo of null. Otherwise the JSON types must
// agree as well: an echoed number 1 does not match the text "1".
bool FilteredPage::applied(const QString& key, const QJsonValue& value) const {
    if (!filters)
        return false;
    const auto none = [](const QJsonValue& v) { return v.isUndefined() || v.isNull(); };
    const QJsonValue echoed = filters->value(key);
    if (none(echoed) || none(value))
        return none(echoed) && none(value);
    return echoed == value;
}

CatalogRepository::CatalogRepository(std::shared_ptr<ApiClient> api, std::shared_ptr<AppDatabase> db)
    : m_api(std::move(api)), m_db(std::move(db)) {}

// Every kind of failure ends as "no copy": an unreadable store, a missing key, damaged text or a
// reader that throws. The caller can therefore keep reporting the request's own failure. The
// database and the rule are taken by value and live in the coroutine, so the wait does not depend
// on the repository's members.
template <typename T>
QCoro::Task<std::optional<T>> CatalogRepository::readCache(std::shared_ptr<AppDatabase> db, CacheRule<T> rule) {
    std::optional<QString> text;
    try {
        text = co_await db->getValue(rule.key);
    } catch (...) {
        co_return std::nullopt;  // an unreadable store is no copy
    }
    if (!text)
        co_return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    // The copy is always written as an object; anything else is damage.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        co_return std::nullopt;
    try {
        co_return rule.read(document.object());
    } catch (...) {
        co_return std::nullopt;
    }
}

// Tries the service first and uses the stored copy only after a failure. The flag in the result is
// false for a fresh answer and true for the copy. Client, database, path and rule are passed by
// value, so the work can finish without the repository's members.
template <typename T>
QCoro::Task<Cached<T>> CatalogRepository::networkThenCache(std::shared_ptr<ApiClient> api,
                                                           std::shared_ptr<AppDatabase> db, QString path,
                                                           CacheRule<T> rule) {
    std::optional<T> answer;
    bool empty = true;
    // The failure is kept for later because a coroutine may not wait inside a catch block, and
    // reading the copy needs a wait.
    std::exception_ptr failure;
    try {
        const QJsonObject body = co_await api->get(path, withoutToken());
        // Reading is inside the same try as the request, so an answer the rule cannot read also
        // leads to the stored copy.
        T data = rule.read(body);
        empty = rule.isEmpty(data);
        // Set last, after everything that may throw, so past this block there is either an answer
        // or a failure.
        answer = std::move(data);
    } catch (...) {
        failure = std::current_exception();
    }
    if (answer) {
        // An empty answer is returned but not stored, so the copy keeps the last lists seen.
        if (!empty) {
            try {
                const QString text = QString::fromUtf8(rule.write(*answer).toText());
                // The write is awaited, so the caller receives the answer only once storing it has
                // succeeded or failed.
                co_await db->setValue(rule.key, text);
            } catch (...) {
                // The answer stands even when it cannot be stored.
            }
        }
        co_return Cached<T>{std::move(*answer), false};
    }
    std::optional<T> copy = co_await readCache(db, rule);
    // With no copy to show, the caller gets the original failure of the request, not a note about
    // the cache.
    if (!copy)
        std::rethrow_exception(failure);
    co_return Cached<T>{std::move(*copy), true};
}

// The rule lists, in order, the storage key, the reader, the emptiness test and the writer. The
// reader serves both the service's answer and the stored copy, so the writer must produce a shape
// it understands.
QCoro::Task<Cached<HomeData>> CatalogRepository::home() {
    return networkThenCache<HomeData>(m_api, m_db, QStringLiteral("/home"),
                                      {kvkeys::catalogHome, [](const QJsonObject& o) { return HomeData::fromJson(o); },
                                       [](const HomeData& d) { return d.isEmpty(); },
                                       [](const HomeData& d) { return d.toJson(); }});
}

QCoro::Task<Cached<QList<Category>>> CatalogRepository::categories() {
    return networkThenCache<QList<Category>>(
        m_api, m_db, QStringLiteral("/categories"),
        {kvkeys::catalogCategories, [](const QJsonObject& o) { return Category::listFromBody(o); },
         [](const QList<Category>& list) { return list.isEmpty(); },
         [](const QList<Category>& list) {
             // The list is wrapped in an object because readCache rejects a document that is a
             // bare array.
             OrderedJsonObject o;
             o.insertList(QLatin1String("items"), orderedList(list));
             return o;
         }});
}

// The request starts at once and the reader captures nothing, so the returned task does not need
// this repository.
QCoro::Task<MovieDetail> CatalogRepository::movie(QString alias) {
    return readAnswer(m_api->get(QStringLiteral("/movies/") + pathSegment(alias), withOptionalToken()),
                                   [](const QJsonObject& body) { return MovieDetail::fromJson(body); });
}

QCoro::Task<FilteredPage> CatalogRepository::moviesFiltered(MovieListQuery query) {
    QueryItems items{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(filteredLimit)},
                     {QStringLiteral("sort"), query.sort}};
    // An empty category counts as no category. Status and country are sent whenever they are set,
    // even a status of 0.
    if (query.category && !query.category->isEmpty())
        items.append({QStringLiteral("category"), *query.category});
    if (query.status)
        items.append({QStringLiteral("status"), QString::number(*query.status)});
    if (query.country)
        items.append({QStringLiteral("country"), *query.country});
    return readAnswer(m_api->get(withQuery(QStringLiteral("/movies"), items), withoutToken()),
                                    [](const QJsonObject& body) { return filteredPageFrom(body, filteredLimit); });
}

QCoro::Task<Paged<MovieCard>> CatalogRepository::search(QString query, qint64 page) {
    const QString q = query.trimmed();
    // For example "a " trims to one character and makes no request. The total of 0 tells a paged
    // list that no further page exists.
    if (!searchable(q))
        return readyTask(Paged<MovieCard>{{}, page, searchLimit, 0});
    return readAnswer(
        m_api->get(withQuery(QStringLiteral("/search"), searchItems(q, page)), withoutToken()),
        [](const QJsonObject& body) { return Paged<MovieCard>::fromJson(body, MovieCard::fromJson, searchLimit); });
}

// Like search, with two optional filters and the service's echo of them. The status is passed on
// as text here, while moviesFiltered formats a number.
QCoro::Task<FilteredPage> CatalogRepository::searchFiltered(QString query, qint64 page, std::optional<QString> country,
                                                            std::optional<QString> status) {
    const QString q = query.trimmed();
    // Without a request there is no echo, so applied returns false for any filter on this page.
    if (!searchable(q))
        return readyTask(FilteredPage{Paged<MovieCard>{{}, page, searchLimit, 0}, std::nullopt});
    QueryItems items = searchItems(q, page);
    if (country)
        items.append({QStringLiteral("country"), *country});
    if (status)
        items.append({QStringLiteral("status"), *status});
    return readAnswer(m_api->get(withQuery(QStringLiteral("/search"), items), withoutToken()),
                                    [](const QJsonObject& body) { return filteredPageFrom(body, searchLimit); });
}

QCoro::Task<Ranking> CatalogRepository::ranking(RankingRange range) {
    const QString path =
        withQuery(QStringLiteral("/ranking"), {{QStringLiteral("range"), rankingRangeServiceValue(range)}});
    return readAnswer(m_api->get(path, withoutToken()),
                               [](const QJsonObject& body) { return Ranking::fromJson(body); });
}

// Unlike the other requests here, this one names no token option and so runs with the client's
// default.
QCoro::Task<ScheduleMine> CatalogRepository::scheduleMine() {
    return readAnswer(m_api->get(QStringLiteral("/schedule/mine")),
                                    [](const QJsonObject& body) { return ScheduleMine::fromJson(body); });
}

}  // namespace kx
