/*
 * Runs the TV search page from a text that changes with each key and a query that follows it after
 * a pause. setText() restarts the delay timer, whose timeout passes the trimmed text to
 * setQuery(), and a changed query makes follow() replace the result and story subscriptions. Their
 * callbacks store values in Held and emit the signals after which the views read the getters
 * again. open() must come first, as it supplies the container and sets text and query without the
 * delay.
 */
#include "features/search/tv_search_view_state.h"

#include "data/models/movie_card.h"
#include "data/models/story.h"
#include "data/repositories/catalog_providers.h"
#include "ui/tv/tv_hardware_keys.h"
#include "services/catalog/tv_movie_grid.h"
#include "services/search/search_query.h"
#include "features/search/search_result_texts.h"
#include "features/search/search_stories.h"
#include "features/search/search_view_texts.h"
#include "services/search/tv_search_text.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "ui/nav/routes.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

struct TvSearchViewState::Held {
    ProviderContainer* container = nullptr;
    QPointer<Router> router;
    ProviderSubscription resultsSub;
    ProviderSubscription storiesSub;
    PagedState<MovieCard> results;
    QList<Story> stories;
    bool following = false;  // the query is searchable
};

TvSearchViewState::TvSearchViewState(QObject* parent) : ScreenViewState(parent), m_held(std::make_unique<Held>()) {
    m_delay.setSingleShot(true);
    // A coarse timer may end the wait up to 5 % early.
    m_delay.setTimerType(Qt::PreciseTimer);
    m_delay.setInterval(searchDelay);
    // The text is read when the timer fires, so several quick keys lead to one query made from the
    // final text.
    connect(&m_delay, &QTimer::timeout, this, [this] { setQuery(m_text.trimmed()); });
}

TvSearchViewState::~TvSearchViewState() = default;

void TvSearchViewState::open(const QVariant& initialQuery) {
    const ScreenContext context = screen();
    const bool given = initialQuery.isValid() && !initialQuery.isNull() && initialQuery.canConvert<QString>();
    if (ProviderContainer* container = context.container())
        open(*container, context.router(), given ? initialQuery.toString() : QString());
}

void TvSearchViewState::open(ProviderContainer& container, Router* router, const QString& initialQuery) {
    // Only the first open() counts; a later one changes neither the text nor the container.
    if (m_held->container)
        return;
    m_held->container = &container;
    m_held->router = router;
    m_text = initialQuery;
    // Set directly, as setQuery() would return early for an empty initial query and skip the
    // signals and follow().
    m_query = initialQuery.trimmed();
    emit textChanged();
    emit queryChanged();
    follow();
}

void TvSearchViewState::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    m_edited = true;
    emit textChanged();
    // Starting a running timer restarts it, so the wait is counted from the latest edit.
    m_delay.start();
}

QString TvSearchViewState::spokenText() const {
    return tvSearchSpokenText(m_text);
}

void TvSearchViewState::setQuery(const QString& query) {
    // Typing a space after "naruto" trims back to the same query, so the results stay and nothing
    // is asked again.
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    follow();
}

void TvSearchViewState::type(const QString& characters) {
    setText(m_text + characters);
}

void TvSearchViewState::backspace() {
    setText(tvSearchBackspace(m_text));
}

void TvSearchViewState::space() {
    setText(tvSearchSpace(m_text));
}

void TvSearchViewState::clear() {
    setText(QString());
}

bool TvSearchViewState::hardwareKey(int key, const QString& text, int modifiers, bool down) {
    const TvKeyPress press{down, key, text, Qt::KeyboardModifiers(modifiers)};
    // True tells the caller the key was used here. Both paths end in setText(), so hardware keys
    // get the same delay as the on-screen ones.
    if (const std::optional<QString> character = tvHardwareChar(press)) {
        type(*character);
        return true;
    }
    if (tvHardwareBackspace(press)) {
        backspace();
        return true;
    }
    return false;
}

void TvSearchViewState::follow() {
    Held& held = *m_held;
    // Text set before open() can still reach this point through the timer; there is nothing to
    // listen to yet.
    if (!held.container)
        return;
    // The old subscriptions live until the new ones exist, so an entry used by both keeps a
    // listener throughout. The data is cleared before listen(), so a value delivered while it runs
    // is not lost.
    ProviderSubscription previousResults = std::move(held.resultsSub);
    ProviderSubscription previousStories = std::move(held.storiesSub);
    held.results = PagedState<MovieCard>{};
    held.stories.clear();
    held.following = isSearchable(m_query);
    if (held.following) {
        held.resultsSub = held.container->listen(
            searchResultsProvider(m_query),
            [this](const PagedState<MovieCard>& value) {
                m_held->results = value;
                emit resultsChanged();
            },
            true);
        held.storiesSub = held.container->listen(
            searchStoriesProvider(m_query),
            [this](const AsyncValue<QList<Story>>& value) {
                m_held->stories = value.hasValue() ? value.value() : QList<Story>();
                emit storiesChanged();
            },
            true);
    }
    previousResults.reset();
    previousStories.reset();
    emit resultsChanged();
    emit storiesChanged();
}

void TvSearchViewState::loadMore() {
    // canLoadMore() keeps the notifier from being asked for a page past the last one.
    if (m_held->following && canLoadMore())
        spawnDetached(m_held->container->notifier(searchResultsProvider(m_query)).loadMore());
}

void TvSearchViewState::retry() {
    if (m_held->following)
        spawnDetached(m_held->container->notifier(searchResultsProvider(m_query)).retry());
}

void TvSearchViewState::openTitle(const QString& alias) {
    if (m_held->router)
        m_held->router->push(Routes::movie(alias));
}

void TvSearchViewState::openStory(const QString& slug) {
    if (m_held->router)
        m_held->router->push(Routes::story(slug));
}

// Cards win over everything else, so loading or failing further on leaves them up. Loading is
// checked before the error, so an empty list with both set shows "loading".
QString TvSearchViewState::resultsView() const {
    const Held& held = *m_held;
    if (!held.following)
        return QStringLiteral("none");
    if (!held.results.items.isEmpty())
        return QStringLiteral("cards");
    if (held.results.loading)
        return QStringLiteral("loading");
    if (held.results.error)
        return QStringLiteral("error");
    return QStringLiteral("empty");
}

QVariantList TvSearchViewState::cards() const {
    return posterGridCards(m_held->results.items);
}

QString TvSearchViewState::countText() const {
    if (!m_held->following)
        return {};
    return tvSearchCountText(m_held->results.total, m_held->results.items.size(), m_query);
}

QString TvSearchViewState::emptyMessage() const {
    return tvSearchEmptyMessage(m_query);
}

bool TvSearchViewState::loadingMore() const {
    return m_held->following && m_held->results.loadingMore;
}

bool TvSearchViewState::canLoadMore() const {
    const PagedState<MovieCard>& s = m_held->results;
    // The division rounds up: 41 results at 20 a page give 60 / 20 = 3 pages, so page 2 can load
    // more and page 3 cannot. The limit check comes first because a zero limit would divide by
    // zero.
    return m_held->following && s.limit > 0 && s.page < (s.total + s.limit - 1) / s.limit;
}

TvErrorTexts TvSearchViewState::errorTexts() const {
    return tvErrorState(m_held->results.error);
}

QVariantList TvSearchViewState::storyTiles() const {
    QVariantList tiles;
    for (const Story& story : m_held->stories) {
        tiles.append(QVariantMap{
            {QStringLiteral("slug"), story.slug},
            {QStringLiteral("title"), story.title},
            {QStringLiteral("meta"), searchStoryMeta(story)},
            {QStringLiteral("label"), QStringLiteral("Truyện ") + story.title},
        });
    }
    return tiles;
}

QString TvSearchViewState::storiesHeader() const {
    // Counts the whole list, since storyTiles() shows each story held and no keyboard inset
    // shortens it here.
    return m_held->stories.isEmpty() ? QString() : searchStoriesHeader(m_held->stories.size());
}

}  // namespace kx
