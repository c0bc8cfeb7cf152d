/*
 * Connects the search page's QML properties to the providers behind them. open() creates one
 * SearchScreenState; typing, filter choices and opened titles go to it, and its change signals
 * come back here to replace the result and story subscriptions. Retries, paging and edits of the
 * recent list go straight to provider notifiers. Subscription callbacks store the latest values in
 * Held and emit a change signal, and the getters build their strings and maps from Held on each
 * read.
 */
#include "features/search/search_view_state.h"

#include "data/models/movie_card.h"
#include "data/models/story.h"
#include "features/search/filtered_search.h"
#include "features/search/recent_searches.h"
#include "features/search/search_pager.h"
#include "services/search/search_query.h"
#include "features/search/search_result_texts.h"
#include "features/search/search_screen_state.h"
#include "features/search/search_stories.h"
#include "features/search/search_view_texts.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

namespace {

// Results, recent lists and story lists report their own failures; a failed call here
// only leaves a trace.
template <typename T>
void spawnSearchViewCall(QCoro::Task<T> task, const char* what) {
    // The error handler keeps `what` as a bare pointer and may run after this returns, so pass a
    // literal or other text that outlives the task.
    spawn(
        std::move(task), [] {},
        [what](std::exception_ptr error) {
            logThrottled(QStringLiteral("search.view.") + QLatin1String(what),
                         QLatin1String(what) + QStringLiteral(" failed: ") + describeException(error));
        });
}

// A number button leaves the switch by break, so the last return serves it, along with any value
// outside the enumerators.
QString searchPagerKindName(SearchPagerButton::Kind kind) {
    switch (kind) {
    case SearchPagerButton::Kind::first: return QStringLiteral("first");
    case SearchPagerButton::Kind::previous: return QStringLiteral("previous");
    case SearchPagerButton::Kind::gap: return QStringLiteral("gap");
    case SearchPagerButton::Kind::next: return QStringLiteral("next");
    case SearchPagerButton::Kind::last: return QStringLiteral("last");
    case SearchPagerButton::Kind::number: break;
    }
    return QStringLiteral("number");
}

// Rounds up: 41 results at 20 a page give 40 / 20 + 1 = 3 pages, and 40 give 39 / 20 + 1 = 2. The
// guard avoids dividing by a zero limit and keeps zero results from counting as one page.
qint64 searchPageCount(const PagedState<MovieCard>& state) {
    if (state.limit <= 0 || state.total <= 0)
        return 0;
    return (state.total - 1) / state.limit + 1;
}

}  // namespace

// The container is borrowed and must outlive its use here; the router may go first, since QPointer
// then reads null. Members are destroyed in reverse order, so the subscriptions end before the
// state object does.
struct SearchViewState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    std::unique_ptr<SearchScreenState> state;
    ProviderSubscription recentSub;
    ProviderSubscription resultsSub;
    ProviderSubscription storiesSub;
    QStringList recent;
    PagedState<MovieCard> results;
    bool applied = true;
    bool following = false;  // results of a searchable query are followed
    QList<Story> stories;

    FilteredSearchKey key() const { return filteredSearchKey(state->filter(), state->committedQuery()); }
};

SearchViewState::SearchViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {}

SearchViewState::~SearchViewState() = default;

void SearchViewState::open(bool phone) {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router(), phone);
}

void SearchViewState::open(ProviderContainer& container, Router* router, bool phone) {
    // Comes before the early return because the phone flag also limits how many stories show, so a
    // reopened page with the other layout must rebuild its story rows.
    if (m_phone != phone) {
        m_phone = phone;
        emit storiesChanged();
    }
    // Keeps a second open() from connecting the signals twice; the container and router passed
    // then are ignored and the first ones stay.
    if (m_held->state) {
        m_held->state->setPhone(phone);
        return;
    }
    m_held->container = &container;
    m_held->router = router;
    m_held->state = std::make_unique<SearchScreenState>(container, phone);
    SearchScreenState* state = m_held->state.get();
    connect(state, &SearchScreenState::textChanged, this, &SearchViewState::textChanged);
    connect(state, &SearchScreenState::textReplaced, this, &SearchViewState::textReplaced);
    // queryChanged goes out before the lists are replaced, so a handler that reads cards or
    // storyRows right then still sees the previous query's.
    connect(state, &SearchScreenState::committedQueryChanged, this, [this] {
        emit queryChanged();
        followResults();
        followStories();
    });
    // The stories do not depend on the filter, so only the results are followed again.
    connect(state, &SearchScreenState::filterChanged, this, [this] {
        emit filterChanged();
        followResults();
    });
    connect(state, &SearchScreenState::pushRequested, this, [this](const QString& location) {
        emit pushRequested(location);
        if (m_held->router)
            m_held->router->push(location);
    });
    m_held->recentSub = container.listen(
        recentSearchesProvider,
        [this](const AsyncValue<QStringList>& value) {
            m_held->recent = value.hasValue() ? value.value() : QStringList();
            emit recentChanged();
        },
        true);
    // The connections above react only to later changes, so the lists for the query already
    // committed are followed here.
    followResults();
    followStories();
}

// Ends the old subscription and blanks its data first, so cards of the former query or filter do
// not show under the new one. The fields must be reset before listen(), or a value delivered while
// it runs would be wiped.
void SearchViewState::followResults() {
    Held& held = *m_held;
    held.resultsSub.reset();
    held.following = held.state && isSearchable(held.state->committedQuery());
    held.results = PagedState<MovieCard>{};
    held.applied = true;
    if (held.following) {
        // The callback carries its own copy of the key, so applied() is read from the entry this
        // subscription follows, whatever the state holds by then.
        const FilteredSearchKey key = held.key();
        held.resultsSub = held.container->listen(
            filteredSearchProvider(key),
            [this, key](const PagedState<MovieCard>& value) {
                m_held->results = value;
                m_held->applied = m_held->container->notifier(filteredSearchProvider(key)).applied();
                emit resultsChanged();
            },
            true);
    }
    // Also serves a query that is not searchable, where no subscription exists to announce that
    // the old cards are gone.
    emit resultsChanged();
}

void SearchViewState::followStories() {
    Held& held = *m_held;
    held.stories.clear();
    // Holding the old subscription until the new one exists keeps an auto-disposed entry that both
    // use from losing its last listener in between.
    ProviderSubscription previous = std::move(held.storiesSub);
    if (held.state && isSearchable(held.state->committedQuery())) {
        held.storiesSub = held.container->listen(
            searchStoriesProvider(held.state->committedQuery()),
            [this](const AsyncValue<QList<Story>>& value) {
                m_held->stories = value.hasValue() ? value.value() : QList<Story>();
                emit storiesChanged();
            },
            true);
    }
    previous.reset();
    emit storiesChanged();
}

void SearchViewState::applyRouteQuery(const QVariant& q) {
    if (!m_held->state)
        return;
    // An absent q goes on as nullopt and a present but empty one as an empty string, so the state
    // object can tell them apart.
    if (q.isNull() || !q.isValid() || !q.canConvert<QString>())
        m_held->state->applyRouteQuery(std::nullopt);
    else
        m_held->state->applyRouteQuery(q.toString());
}

void SearchViewState::editText(const QString& text) {
    if (m_held->state)
        m_held->state->editText(text);
}

void SearchViewState::submit() {
    if (m_held->state)
        m_held->state->submit();
}

void SearchViewState::pickRecent(const QString& entry) {
    if (m_held->state)
        m_held->state->pickRecent(entry);
}

void SearchViewState::removeRecent(const QString& entry) {
    // The list in Held is not edited here; the rows change only when the subscription made in
    // open() delivers a new list.
    if (m_held->container)
        spawnSearchViewCall(m_held->container->notifier(recentSearchesProvider).remove(entry), "removeRecent");
}

void SearchViewState::clearRecent() {
    if (m_held->container)
        spawnSearchViewCall(m_held->container->notifier(recentSearchesProvider).clear(), "clearRecent");
}

void SearchViewState::clearFilter() {
    // Passes the enum value as an index, so the numbering in setFilterIndex() must match the
    // enum's.
    setFilter(int(SearchFilter::all));
}

void SearchViewState::openTitle(const QString& alias) {
    if (m_held->state)
        m_held->state->openTitle(alias);
}

void SearchViewState::openStory(const QString& slug) {
    if (m_held->state)
        m_held->state->openStory(slug);
}

void SearchViewState::scrolled(double remaining) {
    if (m_held->state)
        m_held->state->scrolled(remaining);
}

void SearchViewState::heightsChanged(double remaining) {
    if (m_held->state)
        m_held->state->heightsChanged(remaining);
}

void SearchViewState::retry() {
    // `following` is true only once open() has set the container and the state, so neither is
    // checked again. The key can be rebuilt on the spot because a change of filter or query leads
    // to followResults().
    if (m_held->following)
        spawnSearchViewCall(m_held->container->notifier(filteredSearchProvider(m_held->key())).retry(), "retry");
}

void SearchViewState::retryPage() {
    if (m_held->following)
        spawnSearchViewCall(m_held->container->notifier(filteredSearchProvider(m_held->key())).retryPage(), "retryPage");
}

void SearchViewState::goToPage(int page) {
    if (!m_held->following)
        return;
    spawnSearchViewCall(m_held->container->notifier(filteredSearchProvider(m_held->key())).goToPage(page), "goToPage");
    // Goes out without waiting for the page, so the list may jump while the old cards are still
    // there.
    emit scrollToTop();
}

QString SearchViewState::text() const {
    return m_held->state ? m_held->state->text() : QString();
}

QString SearchViewState::committedQuery() const {
    return m_held->state ? m_held->state->committedQuery() : QString();
}

bool SearchViewState::searchable() const {
    return m_held->state && m_held->state->searchable();
}

int SearchViewState::filter() const {
    return m_held->state ? m_held->state->filterIndex() : 0;
}

void SearchViewState::setFilter(int filter) {
    if (m_held->state)
        m_held->state->setFilterIndex(filter);
}

QStringList SearchViewState::filterLabels() const {
    QStringList labels;
    for (SearchFilter filter : allSearchFilters)
        labels.append(searchFilterLabel(filter));
    return labels;
}

QVariantList SearchViewState::recentRows() const {
    QVariantList rows;
    for (const QString& entry : m_held->recent)
        rows.append(QVariantMap{{QStringLiteral("entry"), entry}, {QStringLiteral("tooltip"), searchRecentRemoveTooltip(entry)}});
    return rows;
}

// The order of the checks matters: cards win over an error, so a failed further load leaves the
// list up, and an error wins over loading. "empty" is left for a search with no items, no error
// and no load running.
QString SearchViewState::resultsView() const {
    const Held& held = *m_held;
    if (!held.following)
        return QStringLiteral("none");
    if (!held.results.items.isEmpty())
        return QStringLiteral("cards");
    if (held.results.error)
        return QStringLiteral("error");
    if (held.results.loading)
        return QStringLiteral("loading");
    return QStringLiteral("empty");
}

QVariantList SearchViewState::cards() const {
    QVariantList list;
    for (const MovieCard& card : m_held->results.items) {
        list.append(QVariantMap{
            {QStringLiteral("alias"), card.alias},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("image"), card.poster},
            {QStringLiteral("meta"), searchMeta(card)},
            {QStringLiteral("badge"), searchLangBadge(card).value_or(QString())},
        });
    }
    return list;
}

QString SearchViewState::countText() const {
    if (!m_held->following)
        return {};
    const qint64 count = searchResultCount(m_held->results, m_held->state->filter(), m_held->applied);
    return searchCountText(count, m_held->state->committedQuery());
}

bool SearchViewState::loading() const {
    return m_held->following && m_held->results.loading;
}

bool SearchViewState::loadingMore() const {
    return m_held->following && m_held->results.loadingMore;
}

bool SearchViewState::failed() const {
    return m_held->following && m_held->results.error;
}

QString SearchViewState::errorTitle() const {
    // A null error still yields the general title, so text here does not mean that something
    // failed; failed() tells that.
    return searchErrorTexts(m_held->results.error).title;
}

QString SearchViewState::errorMessage() const {
    return searchErrorTexts(m_held->results.error).message;
}

bool SearchViewState::errorNetwork() const {
    return searchErrorTexts(m_held->results.error).network;
}

QString SearchViewState::emptyMessage() const {
    if (!m_held->state)
        return {};
    return searchNoResultsMessage(m_held->state->filter(), m_held->state->committedQuery());
}

bool SearchViewState::emptyFiltered() const {
    // The property is notified by resultsChanged, which reaches it on a filter change because that
    // handler calls followResults().
    return m_held->state && m_held->state->filter() != SearchFilter::all;
}

bool SearchViewState::pagerVisible() const {
    // A single full page has no bar: 20 results at 20 a page count as 1, and the bar appears from
    // the 21st.
    return m_held->following && !m_held->results.items.isEmpty() && searchPageCount(m_held->results) > 1;
}

QVariantList SearchViewState::pagerButtons() const {
    QVariantList list;
    if (!pagerVisible())
        return list;
    const PagedState<MovieCard>& results = m_held->results;
    for (const SearchPagerButton& button : searchPagerButtons(results.page, searchPageCount(results), !results.loading)) {
        list.append(QVariantMap{
            {QStringLiteral("kind"), searchPagerKindName(button.kind)},
            {QStringLiteral("label"), button.label},
            {QStringLiteral("text"), button.text},
            {QStringLiteral("icon"), button.icon},
            {QStringLiteral("target"), button.target},
            {QStringLiteral("active"), button.active},
            {QStringLiteral("actionable"), button.actionable},
            {QStringLiteral("dimmed"), button.dimmed()},
        });
    }
    return list;
}

QVariantList SearchViewState::storyRows() const {
    const Held& held = *m_held;
    // The count is the list's size, or 2 when the list is longer, so at(i) stays in range. On the
    // phone with an inset of 300, five stories give two rows.
    const qsizetype shown = searchStoriesShownCount(held.stories.size(), m_phone, m_keyboardInset);
    QVariantList rows;
    for (qsizetype i = 0; i < shown; ++i) {
        const Story& story = held.stories.at(i);
        rows.append(QVariantMap{
            {QStringLiteral("slug"), story.slug},
            {QStringLiteral("title"), story.title},
            {QStringLiteral("meta"), searchStoryMeta(story)},
            {QStringLiteral("label"), QStringLiteral("Truyện ") + story.title},
        });
    }
    return rows;
}

QString SearchViewState::storiesHeader() const {
    // Uses the same count as storyRows(), so the number in the header matches the rows and not the
    // stories held.
    const qsizetype shown = searchStoriesShownCount(m_held->stories.size(), m_phone, m_keyboardInset);
    return shown > 0 ? searchStoriesHeader(shown) : QString();
}

void SearchViewState::setKeyboardInset(double inset) {
    // qFuzzyCompare() scales its tolerance by the smaller operand, which makes it useless against
    // zero. Adding 1 to both sides lets an inset of 1e-13 count as equal to 0.
    if (qFuzzyCompare(inset + 1, m_keyboardInset + 1))
        return;
    m_keyboardInset = inset;
    emit storiesChanged();
}

}  // namespace kx
