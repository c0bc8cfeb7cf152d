/*
 * Holds the genre screen's filters and mirrors the list they select. Route parameters, chips and
 * selects change the filters, and followList() then derives a query and moves the subscription
 * when that query is new. The service's filter support also feeds the query, so its arrival can
 * switch the list without user input. Values from the providers are stored in Held, and
 * filtersChanged() or listChanged() tells the views to read the properties again. Scrolling,
 * retrying and paging go to the notifier of the followed query, whose results come back through
 * the subscription.
 */
#include "features/genres/genres_screen.h"

#include "core/network/api_exception.h"
#include "data/models/category.h"
#include "data/models/movie_card.h"
#include "features/genres/genre_list.h"
#include "features/genres/genres_filter_state.h"
#include "services/catalog/genres_logic.h"
#include "services/catalog/tv_movie_grid.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QPointer>

namespace kx {

namespace {

// The list reports its own failures; a failed call here only leaves a trace.
void spawnGenresViewCall(QCoro::Task<> task, const char* what) {
    // `what` is captured as a bare pointer and read when the task fails, so it must outlive the
    // task; the callers pass string literals.
    spawn(
        std::move(task), [] {},
        [what](std::exception_ptr error) {
            logThrottled(QStringLiteral("genres.view.") + QLatin1String(what),
                         QLatin1String(what) + QStringLiteral(" failed: ") + describeException(error));
        });
}

struct GenresErrorFacts {
    bool service = false;
    bool network = false;
    QString message;
};

// Reads an error by rethrowing it, the only way to see the type behind an exception_ptr. No error,
// or one that is not an ApiException, leaves the defaults: no network flag and an empty message.
GenresErrorFacts genresErrorFactsOf(const std::exception_ptr& error) {
    GenresErrorFacts facts;
    if (!error)
        return facts;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& api) {
        facts = {true, api.isNetwork(), api.message()};
    } catch (...) {
    }
    return facts;
}

int genresOptionIndex(const QList<GenreOption>& options, const QVariant& value) {
    for (int i = 0; i < options.size(); ++i) {
        if (options[i].value == value)
            return i;
    }
    return 0;  // an unknown value shows the first option
}

// An absent value becomes an invalid QVariant, the form choose() also reads as no choice.
QVariant genresOptionalValue(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

QVariantList genresLabels(const QList<GenreOption>& options) {
    QVariantList labels;
    for (const GenreOption& option : options)
        labels.append(option.label);
    return labels;
}

}  // namespace

// What the view knows between provider updates. The subscriptions come last because members are
// destroyed in reverse order, so they go before the data their callbacks write.
struct GenresViewState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    GenresFilterState filters;
    std::optional<bool> supported;
    QList<Category> categories;
    bool categoriesLoading = true;
    PagedState<MovieCard> list;
    // The query whose list is subscribed, none until the first followList() with a container. Once
    // set, it also implies that `container` is not null.
    std::optional<GenreQuery> followed;
    ProviderSubscription supportSub;
    ProviderSubscription categoriesSub;
    ProviderSubscription listSub;

    // The filters as the service can apply them, which may differ from the raw choices in
    // `filters`.
    GenreQuery query() const { return filters.queryFor(supported); }
};

GenresViewState::GenresViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

GenresViewState::~GenresViewState() = default;

void GenresViewState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void GenresViewState::open(ProviderContainer& container, Router* router) {
    // Later calls are ignored, so the subscriptions are made once.
    if (m_held->container)
        return;
    // Stored before subscribing, because followList() does nothing without a container.
    m_held->container = &container;
    m_held->router = router;
    m_held->supportSub = container.listen(
        genreFiltersSupportedProvider,
        [this](const std::optional<bool>& supported) {
            m_held->supported = supported;
            emit filtersChanged();
            // With country "jp" chosen, a report of false removes the origin from the query and so
            // moves to another list. A report of true leaves the query as it was, and the current
            // list stays.
            followList();
        },
        true);
    m_held->categoriesSub = container.listen(
        categoriesProvider,
        [this](const AsyncValue<Cached<QList<Category>>>& value) {
            // While no value is present, whether loading or failed, the categories are empty and
            // the title falls back to the alias.
            m_held->categories = value.hasValue() ? value.value().data : QList<Category>();
            m_held->categoriesLoading = value.isLoading();
            emit filtersChanged();
            // The count texts contain the category title, so they change along with the
            // categories.
            emit listChanged();
        },
        true);
    // Returns at once if a callback above has already followed this query.
    followList();
}

void GenresViewState::followList() {
    Held& held = *m_held;
    if (!held.container)
        return;
    const GenreQuery query = held.query();
    // An unchanged query keeps its subscription and its loaded pages.
    if (held.followed == query)
        return;
    held.followed = query;
    held.listSub.reset();
    // Cleared so that cards of the previous query do not appear under the new filters.
    held.list = PagedState<MovieCard>{};
    held.listSub = held.container->listen(
        genreListProvider(query),
        [this](const PagedState<MovieCard>& value) {
            // A copy, since the next line overwrites the state it is compared with.
            const PagedState<MovieCard> before = m_held->list;
            m_held->list = value;
            emit listChanged();
            // Only a finished load that changed the page scrolls up: page 1 loading followed by
            // page 2 loaded does, while a reload of the same page or a failure does not.
            if (before.loading && !value.loading && !value.error && before.page != value.page)
                emit scrollToTop();
        },
        true);
    emit listChanged();
}

void GenresViewState::applyRouteQuery(const QVariantMap& query) {
    QMap<QString, QString> texts;
    for (auto it = query.constBegin(); it != query.constEnd(); ++it)
        texts.insert(it.key(), it.value().toString());
    // A repeated route query ends here and leaves the on-screen choices alone.
    if (!m_held->filters.applyRoute(texts))
        return;
    emit filtersChanged();
    followList();
}

void GenresViewState::chooseCategory(const QString& alias) {
    m_held->filters.category = alias.isEmpty() ? std::nullopt : std::optional<QString>(alias);
    emit filtersChanged();
    followList();
}

// Looks the index up in the option lists that selects() shows, so the index must come from the
// current rows. An index out of range gives an invalid value, which clears the origin or status
// but leaves the sort unchanged. An unknown key does nothing.
void GenresViewState::choose(const QString& key, int index) {
    GenresFilterState& filters = m_held->filters;
    const auto pick = [index](const QList<GenreOption>& options) {
        return index >= 0 && index < options.size() ? options[index].value : QVariant();
    };
    if (key == QLatin1String("select-country")) {
        const QVariant value = pick(genreOriginOptions());
        filters.country = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    } else if (key == QLatin1String("select-status")) {
        const QVariant value = pick(genreStatusOptions());
        filters.status = value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
    } else if (key == QLatin1String("select-sort")) {
        // The sort options depend on filter support, so the same index can mean different sorts
        // before and after a report.
        const QVariant value = pick(genreSortOptionsFor(m_held->supported));
        if (value.isNull())
            return;
        filters.sort = value.toString();
    } else {
        return;
    }
    emit filtersChanged();
    followList();
}

void GenresViewState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

void GenresViewState::back() {
    Router* router = m_held->router;
    if (!router)
        return;
    // Without a page to return to, as when the screen was opened directly, this goes to the start
    // page.
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

void GenresViewState::scrolled(double offset, double maxExtent) {
    // With an extent of 2000 this starts at offset 1600; with an extent below 400 it holds even at
    // offset 0. Each scroll event past that point calls loadMore() again.
    if (m_held->followed && offset >= maxExtent - 400)
        spawnGenresViewCall(m_held->container->notifier(genreListProvider(*m_held->followed)).loadMore(), "loadMore");
}

void GenresViewState::retry() {
    if (m_held->followed)
        spawnGenresViewCall(m_held->container->notifier(genreListProvider(*m_held->followed)).retry(), "retry");
}

void GenresViewState::retryPage() {
    if (m_held->followed)
        spawnGenresViewCall(m_held->container->notifier(genreListProvider(*m_held->followed)).retryPage(),
                            "retryPage");
}

void GenresViewState::goToPage(int page) {
    if (m_held->followed)
        spawnGenresViewCall(m_held->container->notifier(genreListProvider(*m_held->followed)).goToPage(page),
                            "goToPage");
}

QString GenresViewState::categoryTitle() const {
    return genresCategoryTitle(m_held->filters.category, m_held->categories);
}

QVariantList GenresViewState::chips() const {
    QVariantList list;
    const std::optional<QString>& selected = m_held->filters.category;
    // "Tất cả" carries an empty alias, which chooseCategory() turns back into no category.
    list.append(QVariantMap{{QStringLiteral("alias"), QString()},
                            {QStringLiteral("title"), QStringLiteral("Tất cả")},
                            {QStringLiteral("selected"), !selected.has_value()}});
    for (const Category& category : m_held->categories) {
        list.append(QVariantMap{{QStringLiteral("alias"), category.alias},
                                {QStringLiteral("title"), category.title},
                                {QStringLiteral("selected"), selected == category.alias}});
    }
    return list;
}

bool GenresViewState::chipsLoading() const {
    // A reload with categories already known keeps the chips on screen.
    return m_held->categoriesLoading && m_held->categories.isEmpty();
}

QVariantList GenresViewState::selects() const {
    // Uses the effective query, so a sort that was replaced shows as "latest" while the original
    // choice stays in the filters.
    const GenreQuery query = m_held->query();
    QVariantList list;
    const auto add = [&list](const QString& key, const QString& label, const QList<GenreOption>& options,
                             const QVariant& current) {
        list.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("label"), label},
                                {QStringLiteral("options"), genresLabels(options)},
                                {QStringLiteral("current"), genresOptionIndex(options, current)}});
    };
    // The origin select disappears only on a definite false; it stays while support is unknown.
    if (m_held->supported != false)
        add(QStringLiteral("select-country"), QStringLiteral("Nguồn"), genreOriginOptions(),
            genresOptionalValue(query.country));
    add(QStringLiteral("select-status"), QStringLiteral("Trạng thái"), genreStatusOptions(),
        query.status ? QVariant(*query.status) : QVariant());
    add(QStringLiteral("select-sort"), QStringLiteral("Sắp xếp"), genreSortOptionsFor(m_held->supported),
        QVariant(query.sort));
    return list;
}

QString GenresViewState::resultsView() const {
    const PagedState<MovieCard>& list = m_held->list;
    // Loading is tested before the error, so a retry without cards shows "loading" even if the old
    // error is still set. With cards present, neither state hides them.
    if (list.loading && list.items.isEmpty())
        return QStringLiteral("loading");
    if (list.error && list.items.isEmpty())
        return QStringLiteral("error");
    if (list.isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("cards");
}

QVariantList GenresViewState::cards() const {
    return posterGridCards(m_held->list.items);
}

QString GenresViewState::countText() const {
    const PagedState<MovieCard>& list = m_held->list;
    // Holds exactly when resultsView() gives "loading", so no count appears before the first cards
    // or answer.
    if (list.loading && list.items.isEmpty())
        return QStringLiteral(" ");
    return genreCountText(categoryTitle(), list.total);
}

QString GenresViewState::compactCountText() const {
    const PagedState<MovieCard>& list = m_held->list;
    if (list.loading && list.items.isEmpty())
        return QStringLiteral(" ");
    return genreCountText(categoryTitle(), list.total, true);
}

bool GenresViewState::loading() const {
    return m_held->list.loading;
}

bool GenresViewState::loadingMore() const {
    return m_held->list.loadingMore;
}

bool GenresViewState::pageFailed() const {
    // The counterpart of the "error" view, which needs an empty list; the two never hold together.
    return m_held->list.error && !m_held->list.items.isEmpty();
}

QString GenresViewState::pageErrorText() const {
    // Without an error the facts are the defaults, so this gives the general text; pageFailed()
    // tells whether it applies.
    return genresErrorFactsOf(m_held->list.error).network ? QStringLiteral("Mất kết nối mạng. Không chuyển được trang.")
                                   : QStringLiteral("Không tải được trang này.");
}

QString GenresViewState::errorTitle() const {
    return errorNetwork() ? QStringLiteral("Không có kết nối mạng") : QStringLiteral("Không tải được danh sách phim");
}

QString GenresViewState::errorMessage() const {
    return genresErrorFactsOf(m_held->list.error).message;
}

bool GenresViewState::errorNetwork() const {
    return genresErrorFactsOf(m_held->list.error).network;
}

int GenresViewState::page() const {
    // A page below 1 in the state is shown as 1.
    return int(std::max<qint64>(1, m_held->list.page));
}

int GenresViewState::totalPages() const {
    const PagedState<MovieCard>& list = m_held->list;
    // Avoids dividing by zero when the state has no usable limit yet; an empty list also has 0
    // pages.
    if (list.limit < 1 || list.total <= 0)
        return 0;
    // Rounds up: 41 titles at 20 a page give 60 / 20 = 3, and 40 titles give 59 / 20 = 2.
    return int((list.total + list.limit - 1) / list.limit);
}

}  // namespace kx
