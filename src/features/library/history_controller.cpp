/*
 * Keeps the watch history as one list that grows page by page, and lets titles be removed from it
 * before the service has agreed. hideMovie() takes a title out and returns its entries with their
 * positions; commitHiddenMovie() sends the removal and, if it fails, gives those entries to
 * unhideMovie(). Fetched pages are filtered by the pending edits, so a title awaiting removal does
 * not come back with them. Coroutines hold the controller through keepAlive() and test isLive()
 * after an await before they publish.
 */
#include "features/library/history_controller.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/history_repository.h"
#include "features/library/history_edit_supported.h"
#include "features/library/library_pending_edits.h"

#include <algorithm>

namespace kx {

namespace {

QList<HistoryItem> historyWithoutTitle(const QList<HistoryItem>& items, const QString& movieId) {
    QList<HistoryItem> kept;
    kept.reserve(items.size());
    for (const HistoryItem& item : items) {
        if (item.movie.id != movieId)
            kept.append(item);
    }
    return kept;
}

// Leaves out the titles whose removal is still waiting for the snack bar or the service.
QList<HistoryItem> historyWithoutPending(const QList<HistoryItem>& items, const LibraryPendingEdits* pending) {
    if (!pending)
        return items;
    QList<HistoryItem> kept;
    kept.reserve(items.size());
    for (const HistoryItem& item : items) {
        if (!pending->isHistoryRemovalPending(item.movie.id))
            kept.append(item);
    }
    return kept;
}

}  // namespace

// Positions are those in the list before removal, in rising order: for A B A C and title A, the
// entries are 0 and 2.
HiddenHistoryEntries collectHistoryEntries(const QList<HistoryItem>& items, const QString& movieId) {
    HiddenHistoryEntries found;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].movie.id == movieId)
            found.append(HiddenHistoryEntry{i, items[i]});
    }
    return found;
}

// Relies on that rising order. From B C, putting A back at 0 gives A B C, and then at 2 gives A B
// A C; the other way round, the positions would not fit.
QList<HistoryItem> withHistoryEntriesBack(QList<HistoryItem> items, const HiddenHistoryEntries& hidden) {
    for (const HiddenHistoryEntry& entry : hidden) {
        // An entry may be back already, for instance after a reload, and must not appear twice.
        if (items.contains(entry.item))
            continue;
        // The list may have shrunk since: position 5 in a list of two becomes 2, the end.
        items.insert(std::clamp<qsizetype>(entry.index, 0, items.size()), entry.item);
    }
    return items;
}

QCoro::Task<HistoryListState> HistoryController::build(Ref& ref) {
    m_repository = ref.watch(historyRepositoryProvider);
    m_edits = ref.watch(historyEditRepositoryProvider);
    m_pending = ref.read(libraryPendingEditsProvider);
    m_container = &ref.container();
    // Local copies keep both objects alive across the await, even if the members are assigned
    // again meanwhile.
    std::shared_ptr<HistoryRepository> repository = m_repository;
    std::shared_ptr<LibraryPendingEdits> pending = m_pending;
    QCoro::Task<HistoryPage> request = repository->list(pageLimit, 1);
    const HistoryPage page = co_await std::move(request);
    HistoryListState first;
    first.items = historyWithoutPending(page.items, pending.get());
    // Compares the page as received, not the filtered list: 20 entries at a limit of 20 mean more
    // may follow, even if one is hidden and 19 are shown. A last page that is exactly full costs
    // one more request, which comes back empty.
    first.hasMore = page.items.size() >= page.limit;
    first.page = 1;
    co_return first;
}

void HistoryController::publish(HistoryListState next) {
    setState(AsyncValue<HistoryListState>::data(std::move(next)));
}

QCoro::Task<> HistoryController::loadMore() {
    const AsyncValue<HistoryListState> shown = state();
    // The loadingMore test keeps a second call from fetching the same page while the first is
    // running.
    if (!shown.hasValue() || !shown.value().hasMore || shown.value().loadingMore)
        co_return;
    std::shared_ptr<HistoryController> self = keepAlive<HistoryController>();
    const HistoryListState start = shown.value();
    publish(start.copyWith({.loadingMore = true, .loadMoreFailed = false}));

    std::shared_ptr<HistoryRepository> repository = m_repository;
    std::optional<HistoryPage> page;
    try {
        QCoro::Task<HistoryPage> request = repository->list(pageLimit, start.page + 1);
        page = co_await std::move(request);
    } catch (...) {
    }
    if (!isLive())
        co_return;
    // Edits made while the page loaded stay: the new page goes after the list as it is now.
    const HistoryListState now = state().valueOr(start);
    // The page number stays as it was, so the next loadMore() asks for the failed page again.
    if (!page) {
        publish(now.copyWith({.loadingMore = false, .loadMoreFailed = true}));
        co_return;
    }
    QList<HistoryItem> items = now.items;
    // Filtered with the removals pending now, after the load, so a title hidden meanwhile stays
    // out.
    items.append(historyWithoutPending(page->items, m_pending.get()));
    publish(now.copyWith({.items = std::move(items),
                          .hasMore = page->items.size() >= page->limit,
                          .page = start.page + 1,
                          .loadingMore = false}));
}

QCoro::Task<> HistoryController::removeMovie(QString movieId) {
    // When the title is not in the loaded list, nothing is sent to the service.
    HiddenHistoryEntries taken = hideMovie(movieId);
    if (taken.isEmpty())
        co_return;
    QCoro::Task<> commit = commitHiddenMovie(movieId, std::move(taken));
    co_await std::move(commit);
}

// The caller must keep the returned entries: they are the only record of what was taken out and
// where, and both commitHiddenMovie() and unhideMovie() need them.
HiddenHistoryEntries HistoryController::hideMovie(const QString& movieId) {
    const AsyncValue<HistoryListState> shown = state();
    if (!shown.hasValue())
        return {};
    HiddenHistoryEntries taken = collectHistoryEntries(shown.value().items, movieId);
    if (!taken.isEmpty())
        publish(shown.value().copyWith({.items = historyWithoutTitle(shown.value().items, movieId)}));
    return taken;
}

QCoro::Task<> HistoryController::commitHiddenMovie(QString movieId, HiddenHistoryEntries hidden) {
    std::shared_ptr<HistoryController> self = keepAlive<HistoryController>();
    std::shared_ptr<HistoryEditRepository> edits = m_edits;
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = edits->removeMovie(movieId);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The list is repaired only while the controller is live, but the failure is passed on either
    // way so the caller can report it.
    if (isLive()) {
        markUnsupported(failure);
        unhideMovie(hidden);
    }
    std::rethrow_exception(failure);
}

void HistoryController::unhideMovie(const HiddenHistoryEntries& hidden) {
    const AsyncValue<HistoryListState> shown = state();
    if (!shown.hasValue() || hidden.isEmpty())
        return;
    // Merges into the list as it is now, so pages loaded or titles removed since the hiding are
    // kept.
    publish(shown.value().copyWith({.items = withHistoryEntriesBack(shown.value().items, hidden)}));
}

// Unlike hideMovie(), this waits for the service before emptying the list, so a failure has
// nothing to put back.
QCoro::Task<> HistoryController::clearAll() {
    std::shared_ptr<HistoryController> self = keepAlive<HistoryController>();
    std::shared_ptr<HistoryEditRepository> edits = m_edits;
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = edits->clear();
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isLive())
            markUnsupported(failure);
        std::rethrow_exception(failure);
    }
    if (isLive())
        publish(HistoryListState{});
}

// Only errors that historyEditUnsupportedError() recognises switch editing off; other failures
// leave it available for another try.
void HistoryController::markUnsupported(const std::exception_ptr& error) {
    if (isLive() && m_container && historyEditUnsupportedError(error))
        m_container->notifier(historyEditSupportedProvider).disable();
}

// An autoDispose notifier can be let go while a request is under way, hence keepAlive() and
// isLive() in the coroutines above.
const AsyncNotifierProvider<HistoryController> historyControllerProvider(
    QStringLiteral("historyControllerProvider"), [] { return std::make_unique<HistoryController>(); },
    ProviderLifetime::autoDispose);

}  // namespace kx
