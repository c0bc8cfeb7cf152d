/*
 * Keeps recent searches as asynchronous provider state backed by one database key. build() reads
 * the stored list and also publishes it through a future. add(), remove() and clear() first wait
 * for the list in currentList(), then hand the new one to save(), which updates the state before
 * writing.
 */
#include "features/search/recent_searches.h"

#include "core/session/signed_in_user_id.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "features/search/recent_search_list.h"
#include "services/search/search_query.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace kx {

namespace {

// Never fails: an unreadable or missing list is the empty list.
QCoro::Task<QStringList> readStoredRecentSearches(std::shared_ptr<AppDatabase> db) {
    // Swallowing the failure lets build() go on to finish its promise, which releases the changes
    // waiting in currentList().
    try {
        QCoro::Task<std::optional<QString>> read = db->getValue(kvkeys::userSearchRecent);
        const std::optional<QString> stored = co_await std::move(read);
        co_return decodeRecent(stored);
    } catch (...) {
        co_return QStringList();
    }
}

}  // namespace

QCoro::Task<QStringList> RecentSearches::build(Ref& ref) {
    // Only the dependency matters here, not the value: a change of user runs build() again.
    ref.watch(signedInUserIdProvider);
    m_db = ref.watch(appDatabaseProvider);
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    // Set before the first co_await, so a change arriving during the load has a future to wait
    // for.
    m_loaded = promise->future();
    ++m_loadCount;
    QCoro::Task<QStringList> read = readStoredRecentSearches(m_db);
    QStringList list = co_await std::move(read);
    promise->addResult(list);
    promise->finish();
    co_return list;
}

QCoro::Task<QStringList> RecentSearches::currentList() {
    // Suppose a change waits on load 1 and load 2 starts meanwhile: the counts differ, so the loop
    // reads the state again and waits on load 2 if that is still running.
    for (;;) {
        const AsyncValue<QStringList> shown = state();
        if (!shown.isLoading() || !m_loaded.isValid())
            co_return shown.valueOr({});
        const quint64 load = m_loadCount;
        QFuture<QStringList> loading = m_loaded;
        QStringList loaded = co_await loading;
        // A change shown meanwhile already holds the loaded entries; a newer load (another
        // user) is waited for in turn.
        if (state().isLoading() && load == m_loadCount)
            co_return loaded;
    }
}

QCoro::Task<> RecentSearches::add(QString text) {
    // Holds the notifier across the awaits below, since its members are used after each one.
    std::shared_ptr<RecentSearches> self = keepAlive<RecentSearches>();
    if (!isSearchable(text))
        co_return;
    QCoro::Task<QStringList> current = self->currentList();
    const QStringList list = co_await std::move(current);
    QCoro::Task<> saving = self->save(addRecentSearch(list, text));
    co_await std::move(saving);
}

QCoro::Task<> RecentSearches::remove(QString text) {
    std::shared_ptr<RecentSearches> self = keepAlive<RecentSearches>();
    QCoro::Task<QStringList> current = self->currentList();
    const QStringList list = co_await std::move(current);
    QCoro::Task<> saving = self->save(removeRecentSearch(list, text));
    co_await std::move(saving);
}

QCoro::Task<> RecentSearches::clear() {
    std::shared_ptr<RecentSearches> self = keepAlive<RecentSearches>();
    QCoro::Task<QStringList> current = self->currentList();
    // Only the wait counts, the result is dropped: the clear follows a running load instead of
    // overlapping it.
    co_await std::move(current);
    QCoro::Task<> saving = self->save({});
    co_await std::move(saving);
}

QCoro::Task<> RecentSearches::save(QStringList list) {
    // A rebuild may replace m_db while the write is suspended; the local copy keeps this database
    // alive until the write ends.
    std::shared_ptr<AppDatabase> db = m_db;
    setState(state().withData(list));
    if (list.isEmpty()) {
        QCoro::Task<int> removing = db->removeValue(kvkeys::userSearchRecent);
        co_await std::move(removing);
    } else {
        QCoro::Task<> writing = db->setValue(kvkeys::userSearchRecent, encodeRecent(list));
        co_await std::move(writing);
    }
}

const AsyncNotifierProvider<RecentSearches> recentSearchesProvider("recentSearchesProvider");

}  // namespace kx
