// Pages of an answer and the paged list: first load, appends, jumps, retries, and the
// generation counter that lets only the latest load change the state.
#include "data/models/paged.h"
#include "data/repositories/catalog_providers.h"
#include "json_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QJsonArray>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using kx::Paged;
using kx::PagedState;
using kxtest::object;

int readItem(const QJsonObject& o) { return o.value(QLatin1String("n")).toInt(); }

// A missing or below-one page becomes 1, a missing or below-one limit becomes the fallback 20, and
// a missing total becomes the number of items kept. In the second case 5 and "x" are not objects,
// so one item stays and the total is 1. Numbers may come as text ("40" gives 40), fractions are
// cut (7.9 gives 7), and the page is capped at 1 << 30.
TEST(Paged, ReadsThePageObject) {
    const struct {
        QByteArray json;
        qint64 page, limit, total;
        qsizetype items;
    } cases[] = {
        {R"({"items": [{"n": 1}, {"n": 2}, {"n": 3}]})", 1, 20, 3, 3},
        {R"({"items": [{"n": 1}, 5, "x"], "page": 0})", 1, 20, 1, 1},
        {R"({"page": -4, "limit": 0, "total": "40"})", 1, 20, 40, 0},
        {R"({"page": "3", "limit": -2, "total": 7.9})", 3, 20, 7, 0},
        {R"({"page": 5000000000, "limit": 24})", 1 << 30, 24, 0, 0},
        {R"({"items": {"n": 1}, "page": 2, "limit": 10})", 2, 10, 0, 0},
    };
    for (const auto& c : cases) {
        const auto page = Paged<int>::fromJson(object(c.json), readItem, 20);
        EXPECT_EQ(page.page, c.page) << c.json.toStdString();
        EXPECT_EQ(page.limit, c.limit) << c.json.toStdString();
        EXPECT_EQ(page.total, c.total) << c.json.toStdString();
        EXPECT_EQ(page.items.size(), c.items) << c.json.toStdString();
    }
    // The answer must be an object: a bare array gives an empty first page with the fallback limit
    // of 12, and its two elements do not count towards the total.
    const auto fromList = Paged<int>::fromJson(QJsonArray{1, 2}, readItem, 12);
    EXPECT_EQ(fromList, (Paged<int>{{}, 1, 12, 0}));
}

// copyWith keeps the state's own value for a field left out. isEmpty needs a finished load, no
// error and no items; the steps below break one condition at a time.
TEST(PagedState, CopyWithAndEmptiness) {
    const PagedState<int> start;
    EXPECT_TRUE(start.loading);
    EXPECT_FALSE(start.isEmpty());  // still loading

    PagedState<int> shown = start.copyWith({.items = QList<int>{}, .total = 0, .loading = false});
    EXPECT_TRUE(shown.isEmpty());

    const auto failure = std::make_exception_ptr(std::runtime_error("x"));
    const PagedState<int> failed = shown.copyWith({.error = failure});
    EXPECT_EQ(failed.error, failure);
    EXPECT_FALSE(failed.isEmpty());
    EXPECT_EQ(failed.copyWith({.loadingMore = true}).error, failure);  // kept when not given
    EXPECT_EQ(failed.copyWith({.error = failure, .clearError = true}).error, nullptr);

    shown.page = 3;
    shown.limit = 20;
    const PagedState<int> more = shown.copyWith({.items = QList<int>{1}, .total = 99});
    EXPECT_EQ(more.page, 3);
    EXPECT_EQ(more.limit, 20);
    EXPECT_EQ(more.total, 99);
    EXPECT_FALSE(more.isEmpty());
}

// ---------------------------------------------------------------- the list

// Pages asked for, answered by the test in any order.
struct Fetches {
    // One request, held by both the suspended fetchPage and the test. What the test writes here is
    // seen at fetchPage's next poll.
    struct Call {
        qint64 page = 0;
        std::optional<Paged<int>> answer;
        std::exception_ptr failure;
        bool settled() const { return answer || failure; }
    };
    std::vector<std::shared_ptr<Call>> calls;

    // Items page*100+1 ... for a page of `count` items.
    void answer(std::size_t index, qint64 limit, qint64 total, int count = -1) {
        Call& call = *calls.at(index);
        QList<int> items;
        // A negative count means a full page of `limit` items. Page 2 with limit 20 gives 201 to
        // 220, so a value tells which page it came from.
        for (int i = 0; i < (count < 0 ? limit : count); ++i)
            items.append(int(call.page * 100 + i + 1));
        call.answer = Paged<int>{items, call.page, limit, total};
    }
    void fail(std::size_t index, const char* what) {
        calls.at(index)->failure = std::make_exception_ptr(std::runtime_error(what));
    }
    qint64 pageOf(std::size_t index) const { return calls.at(index)->page; }
};

// Supplies just the fetching; loading flags, page choice and appending come from the base class
// under test.
class TestList : public kx::PagedListNotifier<int> {
public:
    explicit TestList(std::shared_ptr<Fetches> fetches) : m_fetches(std::move(fetches)) {}

protected:
    QCoro::Task<Paged<int>> fetchPage(qint64 page) override {
        auto call = std::make_shared<Fetches::Call>();
        call->page = page;
        // Recorded before the first suspension, so the request is visible as soon as fetchPage is
        // called. showPage relies on this when it answers the newest call right after goToPage.
        m_fetches->calls.push_back(call);
        // Touches nothing of the list after this point: the list may be gone by then.
        while (!call->settled())
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (call->failure)
            std::rethrow_exception(call->failure);
        co_return *call->answer;
    }

private:
    std::shared_ptr<Fetches> m_fetches;
};

// disposable loses its list when the last subscription ends, provider does not need one. Both
// factories share one Fetches, so requests from either list land in the same record in the order
// made.
class PagedListTest : public ::testing::Test {
protected:
    PagedListTest()
        : provider("testListProvider", [f = fetches] { return std::make_unique<TestList>(f); }),
          disposable("disposableListProvider", [f = fetches] { return std::make_unique<TestList>(f); },
                     kx::ProviderLifetime::autoDispose) {}

    // Reading builds the list if it is not there yet, or again after invalidate, and the build
    // queues the load of page 1.
    PagedState<int> state() { return container.read(provider); }
    TestList& list() { return container.notifier(provider); }
    void waitForCalls(std::size_t n) { ASSERT_TRUE(kxtest::runUntil([&] { return fetches->calls.size() >= n; })); }
    // Lets settled answers arrive.
    void settle() { kxtest::runFor(20); }

    // A list showing page `page` of `limit` items out of `total`.
    void showPage(qint64 page, qint64 limit, qint64 total) {
        // fetches->calls must be empty on entry, as the first load is answered at index 0.
        state();
        waitForCalls(1);
        fetches->answer(0, limit, total);
        settle();
        if (page != 1) {
            kx::spawnDetached(list().goToPage(page));
            fetches->answer(fetches->calls.size() - 1, limit, total);
            settle();
        }
        fetches->calls.clear();
        ASSERT_EQ(state().page, page);
    }

    // Must stay ahead of the providers: members are initialised in this order and both factories
    // copy this pointer. container comes last and so is destroyed first.
    std::shared_ptr<Fetches> fetches = std::make_shared<Fetches>();
    kx::NotifierProvider<TestList> provider;
    kx::NotifierProvider<TestList> disposable;
    kx::ProviderContainer container;
};

TEST_F(PagedListTest, FirstPageLoadsByItselfOnce) {
    EXPECT_EQ(state(), PagedState<int>());
    container.invalidate(provider);  // rebuilt before the queued load ran
    EXPECT_EQ(state().items.size(), 0);
    waitForCalls(1);
    settle();
    // Two builds but one request: the load queued by the first build was dropped when the list was
    // rebuilt.
    ASSERT_EQ(fetches->calls.size(), 1u);
    EXPECT_EQ(fetches->pageOf(0), 1);
    EXPECT_TRUE(state().loading);

    fetches->answer(0, 20, 45);
    settle();
    const PagedState<int> s = state();
    EXPECT_FALSE(s.loading);
    EXPECT_EQ(s.items.size(), 20);
    EXPECT_EQ(s.items.front(), 101);
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.limit, 20);
    EXPECT_EQ(s.total, 45);
    EXPECT_EQ(list().requestedPage(), 1);
}

TEST_F(PagedListTest, LoadMoreOnTheLastPageDoesNothing) {
    showPage(2, 20, 40);
    kxtest::await(list().loadMore());
    EXPECT_TRUE(fetches->calls.empty());
}

// 41 items at 20 a page round up to 3 pages, the last with one item; the 40 of the test above end
// at page 2.
TEST_F(PagedListTest, LoadMoreOnPageTwoOfFortyOneLoadsPageThree) {
    showPage(2, 20, 41);
    kx::spawnDetached(list().loadMore());
    waitForCalls(1);
    EXPECT_EQ(fetches->pageOf(0), 3);
    EXPECT_TRUE(state().loadingMore);
    EXPECT_FALSE(state().loading);
    kx::spawnDetached(list().loadMore());  // a second append while one runs does nothing
    settle();
    EXPECT_EQ(fetches->calls.size(), 1u);

    fetches->answer(0, 20, 41, 1);
    settle();
    const PagedState<int> s = state();
    EXPECT_FALSE(s.loadingMore);
    EXPECT_EQ(s.page, 3);
    ASSERT_EQ(s.items.size(), 21);  // page 2's twenty, then page 3's one
    EXPECT_EQ(s.items.front(), 201);
    EXPECT_EQ(s.items.back(), 301);
}

// A total of 100 leaves more to load, but a limit of 0 gives no number of pages, so no request
// goes out.
TEST_F(PagedListTest, LoadMoreWithoutALimitDoesNothing) {
    showPage(1, 20, 100);
    // Paged.fromJson never gives a limit of 0, but a list's state can hold one.
    PagedState<int> zero = state();
    zero.limit = 0;
    list().setState(zero);
    kxtest::await(list().loadMore());
    EXPECT_TRUE(fetches->calls.empty());
}

// A total of 45 at 20 a page makes 3 pages, so 9 becomes 3, while 0 and -2 become 1. A total of 0
// sets no upper bound, so 9 stays 9.
TEST_F(PagedListTest, GoToPageKeepsWithinThePages) {
    const struct {
        qint64 total, wanted, loaded;
    } cases[] = {{45, 9, 3}, {45, 0, 1}, {45, -2, 1}, {45, 2, 2}, {0, 9, 9}, {41, 3, 3}};
    for (const auto& c : cases) {
        fetches->calls.clear();
        container.invalidate(provider);
        showPage(1, 20, c.total);
        kx::spawnDetached(list().goToPage(c.wanted));
        waitForCalls(1);
        EXPECT_EQ(fetches->pageOf(0), c.loaded) << "total " << c.total << ", page " << c.wanted;
        EXPECT_EQ(list().requestedPage(), c.loaded);
        EXPECT_TRUE(state().loading);
        fetches->answer(0, 20, c.total);
        settle();
        EXPECT_EQ(state().page, c.loaded);
        EXPECT_EQ(state().items.front(), c.loaded * 100 + 1);
    }
}

// A running jump blocks another one: page 5 is not asked for, and page 4 is shown.
TEST_F(PagedListTest, SecondJumpWhileTheFirstLoadsDoesNothing) {
    showPage(1, 20, 100);
    kx::spawnDetached(list().goToPage(4));
    kx::spawnDetached(list().goToPage(5));
    settle();
    ASSERT_EQ(fetches->calls.size(), 1u);
    fetches->answer(0, 20, 100);
    settle();
    EXPECT_EQ(state().page, 4);
    EXPECT_EQ(state().items.front(), 401);
}

// A running jump does not block retry, which takes over from it. The shown page is still 1, so
// retry appends page 2 and the list holds 20 + 20 items. The jump's answer belongs to an older
// generation and is ignored in both orders.
TEST_F(PagedListTest, RetryDuringAJumpWinsWhicheverAnswersFirst) {
    for (const bool jumpAnswersFirst : {true, false}) {
        fetches->calls.clear();
        container.invalidate(provider);
        showPage(1, 20, 100);
        kx::spawnDetached(list().goToPage(4));
        kx::spawnDetached(list().retry());  // items are shown: the next page, appending
        waitForCalls(2);
        EXPECT_EQ(fetches->pageOf(1), 2);
        if (jumpAnswersFirst) {
            fetches->answer(0, 20, 100);
            settle();
            fetches->answer(1, 20, 100);
        } else {
            fetches->answer(1, 20, 100);
            settle();
            fetches->answer(0, 20, 100);
        }
        settle();
        const PagedState<int> s = state();
        EXPECT_EQ(s.page, 2) << jumpAnswersFirst;
        ASSERT_EQ(s.items.size(), 40) << jumpAnswersFirst;
        EXPECT_EQ(s.items[20], 201);
        EXPECT_FALSE(s.loading);
        EXPECT_FALSE(s.loadingMore);
    }
}

// Unlike a second loadMore, a jump may start while an append runs. The append's answer is then out
// of date; if accepted, it would end the loading state before page 5 is there.
TEST_F(PagedListTest, JumpDuringAnAppendDropsTheAppend) {
    showPage(1, 20, 100);
    kx::spawnDetached(list().loadMore());
    kx::spawnDetached(list().goToPage(5));
    waitForCalls(2);
    EXPECT_EQ(fetches->pageOf(0), 2);
    EXPECT_EQ(fetches->pageOf(1), 5);
    fetches->answer(0, 20, 100);
    settle();
    EXPECT_TRUE(state().loading);  // the append's answer changed nothing
    fetches->answer(1, 20, 100);
    settle();
    EXPECT_EQ(state().page, 5);
    EXPECT_EQ(state().items.size(), 20);
    EXPECT_EQ(state().items.front(), 501);
}

// isEmpty stays false after a failure, so an error is not taken for an empty catalogue. With no
// items shown, retry loads page 1 instead of appending.
TEST_F(PagedListTest, FailedFirstLoadThenRetry) {
    state();
    waitForCalls(1);
    fetches->fail(0, "offline");
    settle();
    PagedState<int> s = state();
    EXPECT_FALSE(s.loading);
    EXPECT_TRUE(s.items.isEmpty());
    ASSERT_TRUE(s.error);
    EXPECT_FALSE(s.isEmpty());

    kx::spawnDetached(list().retry());
    waitForCalls(2);
    EXPECT_EQ(fetches->pageOf(1), 1);
    EXPECT_TRUE(state().loading);
    EXPECT_FALSE(state().error);  // cleared when the load starts
    fetches->answer(1, 20, 3, 3);
    settle();
    EXPECT_EQ(state().items.size(), 3);
    EXPECT_FALSE(state().isEmpty());
}

// The failed append leaves the state at page 1, so retry asks for page 2 again. Because items are
// shown, it runs as an append and sets loadingMore, not loading.
TEST_F(PagedListTest, FailedAppendKeepsItemsAndRetryAppendsAgain) {
    showPage(1, 20, 100);
    kx::spawnDetached(list().loadMore());
    waitForCalls(1);
    fetches->fail(0, "timeout");
    settle();
    PagedState<int> s = state();
    EXPECT_EQ(s.items.size(), 20);
    EXPECT_TRUE(s.error);
    EXPECT_FALSE(s.loadingMore);

    kx::spawnDetached(list().retry());
    waitForCalls(2);
    EXPECT_EQ(fetches->pageOf(1), 2);
    EXPECT_TRUE(state().loadingMore);
    fetches->answer(1, 20, 100);
    settle();
    s = state();
    EXPECT_EQ(s.items.size(), 40);
    EXPECT_FALSE(s.error);
}

// loadMore asked for page 4 and failed, yet retryPage asks for 3: an append does not move the
// requested page, a jump does.
TEST_F(PagedListTest, RetryPageReloadsTheRequestedPage) {
    showPage(3, 20, 100);
    kx::spawnDetached(list().loadMore());
    waitForCalls(1);
    fetches->fail(0, "x");
    settle();
    kx::spawnDetached(list().retryPage());
    waitForCalls(2);
    EXPECT_EQ(fetches->pageOf(1), 3);
    kx::spawnDetached(list().retryPage());  // a replacing load runs: nothing more
    settle();
    EXPECT_EQ(fetches->calls.size(), 2u);
}

// An action's task ends with its load. The success callback alone sets finished, so a task that
// threw would leave it false and fail the wait.
TEST_F(PagedListTest, ActionsFinishWhenTheirLoadHas) {
    showPage(1, 20, 100);
    bool finished = false;
    kx::spawn(list().goToPage(2), [&] { finished = true; }, [](std::exception_ptr) {});
    waitForCalls(1);
    settle();
    EXPECT_FALSE(finished);
    fetches->fail(0, "x");  // a failure ends in the state, not in the action
    ASSERT_TRUE(kxtest::runUntil([&] { return finished; }));
    EXPECT_TRUE(state().error);
}

// The entry goes at once, while the list's fetchPage coroutine is still polling. The answer then
// comes back for a list that is gone and must reach no listener.
TEST_F(PagedListTest, ADisposedListIgnoresLateAnswers) {
    int changes = 0;
    auto subscription = container.listen(disposable, [&](const PagedState<int>&) { ++changes; });
    waitForCalls(1);
    subscription.reset();  // nobody watches: the entry goes, its list with it
    EXPECT_FALSE(container.exists(disposable));
    const int before = changes;
    fetches->answer(0, 20, 100);
    settle();
    EXPECT_EQ(changes, before);

    // A new entry starts over.
    auto again = container.listen(disposable, [](const PagedState<int>&) {});
    EXPECT_TRUE(container.read(disposable).loading);
    waitForCalls(2);
}

// Both builds ask for page 1, so the page number cannot tell their answers apart. The totals do:
// 100 belongs to the former build, 7 to the current one.
TEST_F(PagedListTest, ARebuiltListDropsTheFormerBuildsAnswer) {
    state();
    waitForCalls(1);
    container.invalidate(provider);
    EXPECT_TRUE(state().loading);
    waitForCalls(2);
    fetches->answer(0, 20, 100);
    settle();
    EXPECT_TRUE(state().loading);
    EXPECT_TRUE(state().items.isEmpty());
    fetches->answer(1, 20, 7, 7);
    settle();
    EXPECT_EQ(state().total, 7);
}

}  // namespace
