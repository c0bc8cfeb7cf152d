// The catalogue in the provider container: the repository, the home lists, categories,
// a title's record by alias, the ranking by period, the signed-in user's schedule
// reminders and the paged title search; and the paged lists every list screen uses (the
// state a list renders and the notifier that loads it page by page).
#pragma once

#include "data/models/paged.h"
#include "data/repositories/catalog_repository.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

namespace kx {

// What a list screen renders: the items loaded so far, the position of the latest page
// applied, and the loading and error flags.
template <typename T>
struct PagedState {
    QList<T> items;
    qint64 page = 0;
    qint64 limit = 0;
    qint64 total = 0;
    bool loading = true;       // a load that replaces the list is running
    bool loadingMore = false;  // a load that appends the next page is running
    std::exception_ptr error;  // what the latest load threw, until the next load starts

    struct Changes {
        std::optional<QList<T>> items;
        std::optional<qint64> total;
        std::optional<bool> loading;
        std::optional<bool> loadingMore;
        std::exception_ptr error;  // replaces the error when set
        bool clearError = false;   // drops the error (wins over `error`)
    };

    // Page and limit stay as they are.
    PagedState copyWith(Changes changes) const {
        PagedState next = *this;
        if (changes.items)
            next.items = std::move(*changes.items);
        if (changes.total)
            next.total = *changes.total;
        if (changes.loading)
            next.loading = *changes.loading;
        if (changes.loadingMore)
            next.loadingMore = *changes.loadingMore;
        if (changes.clearError)
            next.error = nullptr;
        else if (changes.error)
            next.error = changes.error;
        return next;
    }

    // Screens show their empty view only when this holds: not loading, no error, no items.
    bool isEmpty() const { return !loading && !error && items.isEmpty(); }

    bool operator==(const PagedState&) const = default;
};

// A list loaded from the service one page at a time. A concrete list supplies fetchPage.
// Overlapping loads are ordered by a generation counter: only the latest load started
// (by build, a jump, an append or a retry) may change the state; older answers and
// failures are dropped, also once the list's entry is rebuilt or gone.
template <typename T>
class PagedListNotifier : public Notifier<PagedState<T>> {
public:
    using State = PagedState<T>;

    ~PagedListNotifier() override { *m_alive = false; }

    // Starts with the empty loading state; the first page is asked for right after the
    // current task, unless the list was rebuilt or dropped meanwhile.
    State build(Ref&) override {
        const quint64 generation = ++m_generation;
        QTimer::singleShot(0, [this, alive = m_alive, generation] {
            if (*alive && generation == m_generation)
                spawnDetached(load(1, true));
        });
        return State{};
    }

    // Appends the next page when there is one and no load is running.
    QCoro::Task<> loadMore() {
        const State& s = this->state();
        if (s.loading || s.loadingMore || s.limit <= 0 || !hasMore(s))
            co_return;
        co_await load(s.page + 1, false);
    }

    // Replaces the list with page `page`, kept within the known pages. Does nothing while
    // a replacing load runs; an append that is running loses to it.
    QCoro::Task<> goToPage(qint64 page) {
        const State& s = this->state();
        const qint64 count = pageCount(s);
        qint64 target = page;
        if (page < 1)
            target = 1;
        else if (count > 0 && page > count)
            target = count;
        if (s.loading)
            co_return;
        co_await load(target, true);
    }

    // The retry of the error view: the first page again when nothing is shown, else the
    // next page. Not guarded: the newer load wins through the generation.
    QCoro::Task<> retry() {
        const State& s = this->state();
        if (s.items.isEmpty())
            co_await load(1, true);
        else
            co_await load(s.page + 1, false);
    }

    // Loads the page of the latest replacing load again.
    QCoro::Task<> retryPage() {
        if (this->state().loading)
            co_return;
        co_await load(m_requestedPage, true);
    }

    quint64 generation() const { return m_generation; }
    qint64 requestedPage() const { return m_requestedPage; }

protected:
    // The page of that number, or a failure.
    virtual QCoro::Task<Paged<T>> fetchPage(qint64 page) = 0;

private:
    // page × limit < total, without overflowing.
    static bool hasMore(const State& s) { return s.total > 0 && s.page <= (s.total - 1) / s.limit; }
    static qint64 pageCount(const State& s) {
        if (s.limit < 1 || s.total <= 0)
            return 0;
        return (s.total - 1) / s.limit + 1;
    }

    QCoro::Task<> load(qint64 page, bool replace) {
        const quint64 generation = ++m_generation;
        const std::shared_ptr<bool> alive = m_alive;
        if (replace)
            m_requestedPage = page;
        this->setState(this->state().copyWith({.loading = replace, .loadingMore = !replace, .clearError = true}));

        std::optional<Paged<T>> answer;
        std::exception_ptr failure;
        try {
            answer = co_await fetchPage(page);
        } catch (...) {
            failure = std::current_exception();
        }
        // The list may be gone (this with it) or a newer load may have started.
        if (!*alive || generation != m_generation)
            co_return;
        if (failure) {
            this->setState(this->state().copyWith({.loading = false, .loadingMore = false, .error = failure}));
            co_return;
        }
        State next;
        next.items = replace ? std::move(answer->items) : this->state().items + answer->items;
        next.page = answer->page;
        next.limit = answer->limit;
        next.total = answer->total;
        next.loading = false;
        next.loadingMore = false;
        this->setState(std::move(next));
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_generation = 0;
    qint64 m_requestedPage = 1;
};

// The title search of one query text; it reads the current repository at each page.
class SearchNotifier : public PagedListNotifier<MovieCard> {
public:
    explicit SearchNotifier(QString query) : m_query(std::move(query)) {}
    const QString& query() const { return m_query; }

protected:
    QCoro::Task<Paged<MovieCard>> fetchPage(qint64 page) override;

private:
    QString m_query;
};

// Every provider here keeps its value (and each family every entry) for the life of the
// container; screens refresh or invalidate them.
extern const Provider<std::shared_ptr<CatalogRepository>> catalogRepositoryProvider;
extern const FutureProvider<Cached<HomeData>> homeProvider;
extern const FutureProvider<Cached<QList<Category>>> categoriesProvider;
// By title alias.
extern const ProviderFamily<FutureProvider<MovieDetail>, QString> movieDetailProvider;
extern const ProviderFamily<FutureProvider<Ranking>, RankingRange> rankingProvider;
// Requested again whenever the signed-in user changes; fails while nobody is signed in.
extern const FutureProvider<ScheduleMine> scheduleMineProvider;
// By query text.
extern const ProviderFamily<NotifierProvider<SearchNotifier>, QString> searchResultsProvider;

}  // namespace kx
