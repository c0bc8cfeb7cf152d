/*
 * Separates the text being typed from the committed query that the results follow. Typing restarts
 * a delayed commit, while submitting, picking a recent entry or a new route query commits at once.
 * commit() trims the text, signals a changed query and saves it only when asked. Near the end of
 * the results, loadMoreIfNear() asks the list for the current filter and query for more.
 */
#include "features/search/search_screen_state.h"

#include "features/search/filtered_search.h"
#include "features/search/recent_searches.h"
#include "services/search/search_query.h"
#include "platform/async/precise_delay.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/provider.h"
#include "ui/nav/routes.h"


namespace kx {

// Without a `delay` the real timer, startPreciseDelay, is used. The container is held by reference
// and must outlive this object.
SearchScreenState::SearchScreenState(ProviderContainer& container, bool phone, DelayStarter delay, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_phone(phone),
      m_delay(delay ? std::move(delay) : DelayStarter(startPreciseDelay)) {}

SearchScreenState::~SearchScreenState() = default;

bool SearchScreenState::searchable() const {
    return isSearchable(m_committedQuery);
}

void SearchScreenState::applyRouteQuery(const std::optional<QString>& q) {
    // Compared with the last route value, not with the field, so the same route applied again does
    // not overwrite what was typed since.
    if (q == m_lastRouteQuery)
        return;
    m_lastRouteQuery = q;
    if (!q)
        return;
    setText(*q);
    Q_EMIT textReplaced(*q);
    commit(*q, false);
}

void SearchScreenState::hide() {
    m_shown = false;
    cancelCommit();
}

void SearchScreenState::editText(const QString& text) {
    setText(text);
    // Dropping the old handle restarts the wait: edits at 0 and 200 ms lead to one commit, at
    // about 550 ms.
    cancelCommit();
    if (!m_shown)
        return;
    m_pendingCommit = m_delay(commitDelay, [this] {
        m_pendingCommit.reset();
        // Not saved, so a pause in typing alone adds nothing to the recent searches.
        commit(m_text, false);
    });
}

void SearchScreenState::submit() {
    cancelCommit();
    commit(m_text, true);
}

void SearchScreenState::pickRecent(const QString& entry) {
    setText(entry);
    // Sent even when the text is the same, a case in which setText() emits nothing.
    Q_EMIT textReplaced(entry);
    cancelCommit();
    commit(entry, true);
}

void SearchScreenState::setFilter(SearchFilter filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

void SearchScreenState::setFilterIndex(int index) {
    // The getter returns the enum's number while this indexes the array, so both must keep the
    // same order. An index outside the array is ignored.
    if (index >= 0 && index < int(std::size(allSearchFilters)))
        setFilter(allSearchFilters[index]);
}

void SearchScreenState::openTitle(const QString& alias) {
    // Saves the query behind the results, not newer text whose commit is still pending.
    if (searchable())
        saveRecent(m_committedQuery);
    Q_EMIT pushRequested(Routes::movie(alias));
}

void SearchScreenState::openStory(const QString& slug) {
    if (searchable())
        saveRecent(m_committedQuery);
    Q_EMIT pushRequested(Routes::story(slug));
}

void SearchScreenState::scrolled(double remaining) {
    loadMoreIfNear(remaining);
}

void SearchScreenState::heightsChanged(double remaining) {
    if (m_phone)
        loadMoreIfNear(remaining);
}

void SearchScreenState::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void SearchScreenState::cancelCommit() {
    m_pendingCommit.reset();
}

void SearchScreenState::commit(const QString& text, bool save) {
    if (!m_shown)
        return;
    const QString trimmed = text.trimmed();
    if (trimmed != m_committedQuery) {
        m_committedQuery = trimmed;
        Q_EMIT committedQueryChanged();
    }
    // Outside the change check, so submitting a query that the delay has already committed still
    // saves it.
    if (save && isSearchable(trimmed))
        saveRecent(trimmed);
}

void SearchScreenState::saveRecent(const QString& query) {
    // Not awaited: the list shows the entry at once, and a failed write shows nothing.
    spawn(
        m_container.notifier(recentSearchesProvider).add(query), [] {},
        [](std::exception_ptr error) {
            logThrottled(QStringLiteral("search.recent.save"),
                         QStringLiteral("Recent search not stored: ") + describeException(error));
        });
}

void SearchScreenState::loadMoreIfNear(double remaining) {
    // The limit itself is excluded: 399 pixels left loads, 400 does not.
    if (!searchable() || remaining >= loadMoreExtent)
        return;
    const auto& results = filteredSearchProvider(filteredSearchKey(m_filter, m_committedQuery));
    // After a failure, scrolling stops asking, so the same failing request is not repeated with
    // each movement.
    if (m_container.read(results).error)
        return;
    spawn(
        m_container.notifier(results).loadMore(), [] {},
        [](std::exception_ptr error) {
            logThrottled(QStringLiteral("search.loadMore"),
                         QStringLiteral("Loading more results failed: ") + describeException(error));
        });
}

}  // namespace kx
