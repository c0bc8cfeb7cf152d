/*
 * Joins two provider subscriptions, the categories and the results of one genre query, to the
 * properties QML reads. open() must run first, since it supplies the container the rest works
 * through. A choice of category or filter changes Held and calls follow(), which swaps the results
 * subscription when the query differs. Answers are copied into Held and announced by signal, and
 * the getters derive their view names and rows from that copy on each read. loadOnWhenEmpty() runs
 * after each answer and queues a further page when nothing can be shown yet.
 */
#include "features/genres/tv_genres_view_state.h"

#include "data/models/category.h"
#include "data/models/movie_card.h"
#include "features/genres/genre_list.h"
#include "features/genres/genres_filter_state.h"
#include "features/genres/tv_genre_filter.h"
#include "services/catalog/tv_movie_grid.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/focus_search.h"
#include "ui/nav/routes.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>

namespace kx {

namespace {

// page × limit < total.
bool genreListHasMore(const PagedState<MovieCard>& s) {
    // Written as a division so that a large page times limit cannot overflow. With total 41 and
    // limit 20, (41 - 1) / 20 = 2, so pages 1 and 2 have more and page 3 has not; with total 40
    // the result is 1, so page 2 is the last. A zero limit or total means no more pages.
    return s.limit > 0 && s.total > 0 && s.page <= (s.total - 1) / s.limit;
}

}  // namespace

// State shared by the methods. The container is a plain pointer that is not owned, so it must
// outlive this object; the router is a QPointer and turns null when it is destroyed.
struct TvGenresViewState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription categoriesSub;
    ProviderSubscription listSub;
    std::optional<AsyncValue<Cached<QList<Category>>>> categories;
    std::optional<QString> category;
    TvGenreFilter filter = TvGenreFilter::all;
    // The query listSub listens to; unset until follow() has run with a container.
    std::optional<GenreQuery> followed;
    PagedState<MovieCard> list;
    int autoPages = 0;  // pages loaded on by themselves for the current query

    QList<std::optional<QString>> aliases() const {
        // The leading unset alias mirrors the "Tất cả" row of categoryRows(), so an index found
        // here is also a row number there. Both must keep the same order.
        QList<std::optional<QString>> list{std::nullopt};
        if (categories && categories->hasValue()) {
            for (const Category& c : categories->value().data)
                list.append(c.alias);
        }
        return list;
    }
};

TvGenresViewState::TvGenresViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

TvGenresViewState::~TvGenresViewState() = default;

void TvGenresViewState::open(const QVariantMap& routeQuery) {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router(), routeQuery);
}

void TvGenresViewState::open(ProviderContainer& container, Router* router, const QVariantMap& routeQuery) {
    // The container doubles as the "already opened" mark, so a second call cannot reset a choice
    // the viewer has made since.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    QMap<QString, QString> texts;
    for (auto it = routeQuery.constBegin(); it != routeQuery.constEnd(); ++it)
        texts.insert(it.key(), it.value().toString());
    GenresFilterState route;
    route.applyRoute(texts);
    // Set before follow(), so the first query already carries the route's category.
    m_held->category = route.category;
    m_held->categoriesSub = container.listen(
        categoriesProvider,
        [this](const AsyncValue<Cached<QList<Category>>>& value) {
            m_held->categories = value;
            emit categoriesChanged();
        },
        true);
    emit filtersChanged();
    follow();
}

void TvGenresViewState::follow() {
    Held& held = *m_held;
    if (!held.container)
        return;
    const GenreQuery query = tvGenreQuery(held.category, held.filter);
    // An equal query keeps its list, its subscription and its count of automatic pages.
    if (held.followed == query)
        return;
    held.followed = query;
    held.autoPages = 0;
    // The old subscription is set aside and released only once the new listen call has returned,
    // so the two overlap for a moment.
    ProviderSubscription previous = std::move(held.listSub);
    // Cleared before listening: old cards must not show under the new query, and clearing later
    // could wipe a state the callback has already stored.
    held.list = PagedState<MovieCard>{};
    held.listSub = held.container->listen(
        genreListProvider(query),
        [this](const PagedState<MovieCard>& value) {
            m_held->list = value;
            emit resultsChanged();
            loadOnWhenEmpty();
        },
        true);
    previous.reset();
    emit resultsChanged();
    loadOnWhenEmpty();
}

void TvGenresViewState::loadOnWhenEmpty() {
    Held& held = *m_held;
    const PagedState<MovieCard>& s = held.list;
    // Goes on only from a settled, error-free and empty list with pages left. An error stops the
    // chain, which leaves the next step to retry().
    if (s.loading || s.loadingMore || s.error || !s.items.isEmpty() || !genreListHasMore(s))
        return;
    if (held.autoPages >= autoPagesLimit)
        return;
    // Counts queued calls, not pages that arrived. Only follow() with a new query sets it back to
    // 0.
    ++held.autoPages;
    // After this change has reached every listener.
    QMetaObject::invokeMethod(this, &TvGenresViewState::loadMore, Qt::QueuedConnection);
}

void TvGenresViewState::chooseCategory(const QString& alias) {
    // QML passes "" for all categories; it becomes unset here so that it compares equal to the
    // default and leaves the query without a category.
    const std::optional<QString> chosen = alias.isEmpty() ? std::nullopt : std::optional<QString>(alias);
    if (chosen == m_held->category)
        return;
    m_held->category = chosen;
    emit filtersChanged();
    emit categoriesChanged();
    follow();
}

void TvGenresViewState::chooseFilter(int filter) {
    // `filter` is a position in allTvGenreFilters, the order filterLabels() uses, so 0 to 4 are
    // accepted. The range tests come first because they guard the lookup.
    if (filter < 0 || filter >= allTvGenreFilters.size() || allTvGenreFilters[filter] == m_held->filter)
        return;
    m_held->filter = allTvGenreFilters[filter];
    emit filtersChanged();
    follow();
}

void TvGenresViewState::loadMore() {
    // Checked again here because a queued call may run after the query or list has changed; it
    // then acts on the query followed now. A set `followed` also proves that the container is set.
    if (m_held->followed && canLoadMore())
        spawnDetached(m_held->container->notifier(genreListProvider(*m_held->followed)).loadMore());
}

void TvGenresViewState::retry() {
    if (m_held->followed)
        spawnDetached(m_held->container->notifier(genreListProvider(*m_held->followed)).retry());
}

void TvGenresViewState::retryCategories() {
    if (m_held->container)
        m_held->container->invalidate(categoriesProvider);
}

void TvGenresViewState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

int TvGenresViewState::initialRow() const {
    return tvGenreInitialIndex(m_held->aliases(), m_held->category);
}

qreal TvGenresViewState::initialOffset(int row) const {
    return tvGenreInitialOffset(row);
}

void TvGenresViewState::focusWhenFree(QQuickItem* row) {
    if (!row)
        return;
    // The row may be destroyed before the frame comes, so the callback holds a guarded pointer and
    // tests it before use.
    QPointer<QQuickItem> target(row);
    tvAfterNextFrame(row, row, [target] {
        if (!target || !target->isVisible() || focusIsOnElement(target->window()))
            return;
        target->forceActiveFocus(Qt::OtherFocusReason);
    });
}

QString TvGenresViewState::categoriesView() const {
    const auto& value = m_held->categories;
    // A value wins over a later error or reload, so a list already on screen stays there.
    if (value && value->hasValue())
        return QStringLiteral("list");
    // An error that is being retried shows as "loading".
    if (value && value->hasError() && !value->isLoading())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

QVariantList TvGenresViewState::categoryRows() const {
    QVariantList rows{QVariantMap{{QStringLiteral("alias"), QString()},
                                  {QStringLiteral("label"), QStringLiteral("Tất cả")},
                                  {QStringLiteral("count"), QString()}}};
    if (m_held->categories && m_held->categories->hasValue()) {
        for (const Category& c : m_held->categories->value().data) {
            // A count of 0 or less becomes an empty text, so no "0" is shown.
            rows.append(QVariantMap{{QStringLiteral("alias"), c.alias},
                                    {QStringLiteral("label"), c.title},
                                    {QStringLiteral("count"), c.count > 0 ? QString::number(c.count) : QString()}});
        }
    }
    return rows;
}

TvErrorTexts TvGenresViewState::categoriesError() const {
    return tvErrorState(m_held->categories ? m_held->categories->errorPtr() : nullptr);
}

QString TvGenresViewState::category() const {
    return m_held->category.value_or(QString());
}

QStringList TvGenresViewState::filterLabels() const {
    QStringList labels;
    for (TvGenreFilter filter : allTvGenreFilters)
        labels.append(tvGenreFilterLabel(filter));
    return labels;
}

int TvGenresViewState::filter() const {
    return int(allTvGenreFilters.indexOf(m_held->filter));
}

QString TvGenresViewState::resultsView() const {
    const PagedState<MovieCard>& s = m_held->list;
    // Cards win over loading and error, so a failure on a later page does not take away those
    // already shown.
    if (!s.items.isEmpty())
        return QStringLiteral("cards");
    if (s.loading)
        return QStringLiteral("loading");
    if (s.error)
        return QStringLiteral("error");
    // An empty page with more to come counts as "cards", so "empty" is not shown while further
    // pages may still bring results.
    return genreListHasMore(s) ? QStringLiteral("cards") : QStringLiteral("empty");
}

QVariantList TvGenresViewState::cards() const {
    return posterGridCards(m_held->list.items);
}

bool TvGenresViewState::loadingMore() const {
    return m_held->list.loadingMore;
}

bool TvGenresViewState::canLoadMore() const {
    return genreListHasMore(m_held->list);
}

TvErrorTexts TvGenresViewState::errorTexts() const {
    return tvErrorState(m_held->list.error);
}

}  // namespace kx
