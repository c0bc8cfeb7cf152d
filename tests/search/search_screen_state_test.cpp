// The search page's decisions on a clock the test moves: commits of typed text, recent
// searches saved only where the person meant it, the route's query, opening results and
// loading more.
#include "../catalog/catalog_service_fixture.h"
#include "data/db/kv_keys.h"
#include "features/search/filtered_search.h"
#include "features/search/recent_searches.h"
#include "features/search/search_screen_state.h"
#include "qt_printers.h"
#include "ui/nav/routes.h"

#include <QSignalSpy>

#include <map>

namespace {

using namespace std::chrono_literals;

// Delays that fall due only when the test advances the clock.
class SearchStateClock {
public:
    // The caller owns the returned handle and the clock keeps a weak reference, so dropping the
    // handle cancels the delay. The lambda holds this clock's address, so the clock has to outlive
    // every state that was given the starter.
    kx::SearchScreenState::DelayStarter starter() {
        return [this](std::chrono::milliseconds delay, std::function<void()> callback) {
            // The number is never read; the handle matters only for how long it lives.
            auto handle = std::make_shared<int>(0);
            m_due.emplace(m_now + delay, std::make_pair(std::weak_ptr<int>(handle), std::move(callback)));
            return std::static_pointer_cast<void>(handle);
        };
    }
    // Runs what falls due up to and including the end of the step, in order of time. A callback
    // may start a new delay, and if that one also falls within the step it runs in the same call.
    void advance(std::chrono::milliseconds step) {
        const std::chrono::milliseconds end = m_now + step;
        while (!m_due.empty() && m_due.begin()->first <= end) {
            // The entry is copied out and erased before its callback runs, because the callback
            // may add to the map.
            auto [when, entry] = *m_due.begin();
            m_due.erase(m_due.begin());
            // Time moves to the due moment first, so a delay started by the callback counts from
            // there and not from the end of the step.
            m_now = when;
            // An expired handle means the delay was cancelled; its entry is simply dropped.
            if (!entry.first.expired())
                entry.second();
        }
        m_now = end;
    }

private:
    std::chrono::milliseconds m_now{0};
    // Sorted by due time, with room for several delays due at the same moment; those run in the
    // order they were started.
    std::multimap<std::chrono::milliseconds, std::pair<std::weak_ptr<int>, std::function<void()>>> m_due;
};

class SearchScreenStateTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        // The client and the database come from the base fixture, so searches reach its test
        // service and saves land where stored() reads.
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});
        // The true selects the phone behaviour; the test on short pages builds a second state with
        // false for the desktop.
        state = std::make_unique<kx::SearchScreenState>(*container, true, clock.starter());
    }
    void TearDown() override {
        // The state was built on the container, so it has to go first.
        state.reset();
        container.reset();
    }

    // What the screen shows for its current key, settled.
    kx::PagedState<kx::MovieCard> shownResults() {
        // The key is taken from the state at the time of the call, so a test commits its query
        // before asking for results.
        const auto& provider =
            kx::filteredSearchProvider(kx::filteredSearchKey(state->filter(), state->committedQuery()));
        container->read(provider);
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).loading; }));
        return container->read(provider);
    }
    // Saves are not awaited by the screen: the stored text once it has settled.
    std::optional<QString> stored() {
        std::optional<QString> text;
        for (int i = 0; i < 20; ++i) {
            kxtest::runFor(20);
            std::optional<QString> now = kxtest::await(db->getValue(kx::kvkeys::userSearchRecent));
            // Settled means two reads in a row agree, within at most 20 rounds. The first round
            // cannot count: text starts as nullopt, so an empty store would look settled before a
            // pending save had any time to arrive.
            if (i > 0 && now == text)
                break;
            text = std::move(now);
        }
        return text;
    }
    QStringList searchedQueries() const {
        QStringList queries;
        for (const devservice::DevRequest& request : service->requestsTo("/api/v1/search"))
            queries.append(request.query.queryItemValue("q"));
        return queries;
    }

    // Declared before the state so that it is destroyed after it: the state's delay starter points
    // at this clock.
    SearchStateClock clock;
    std::unique_ptr<kx::ProviderContainer> container;
    std::unique_ptr<kx::SearchScreenState> state;
};

TEST_F(SearchScreenStateTest, TypingCommitsTheLastTextAfterAPauseWithoutSaving) {
    state->editText("na");
    clock.advance(200ms);
    state->editText("nar");
    // The first edit would have been due at 350 ms and the second is due at 550. At 549 nothing is
    // committed yet, which shows that the second edit restarted the wait.
    clock.advance(349ms);
    EXPECT_EQ(state->committedQuery(), "");
    clock.advance(1ms);
    EXPECT_EQ(state->committedQuery(), "nar");
    shownResults();
    EXPECT_EQ(searchedQueries(), QStringList({"nar"}));
    EXPECT_EQ(stored(), std::nullopt);

    // The clear button empties the field; the recent section returns after the pause.
    state->editText("");
    // Searchable follows the committed query, still "nar" here, and not the emptied field.
    EXPECT_TRUE(state->searchable());
    clock.advance(350ms);
    EXPECT_FALSE(state->searchable());
}

TEST_F(SearchScreenStateTest, SubmitAndPickingARecentEntryCommitAndSave) {
    state->editText(" naruto ");
    // Submitting commits the trimmed text straight away; the clock has not moved since the edit.
    state->submit();
    EXPECT_EQ(state->committedQuery(), "naruto");
    EXPECT_EQ(stored(), R"(["naruto"])");
    clock.advance(1s);  // the typing pause was cancelled: nothing more happens

    QSignalSpy replaced(state.get(), &kx::SearchScreenState::textReplaced);
    state->pickRecent("one piece");
    EXPECT_EQ(state->text(), "one piece");
    // The text changed from outside the field, so the field is told once through the signal.
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(state->committedQuery(), "one piece");
    EXPECT_EQ(stored(), R"(["one piece","naruto"])");

    state->editText("x");
    state->submit();  // one letter: committed, not saved
    EXPECT_EQ(state->committedQuery(), "x");
    EXPECT_EQ(stored(), R"(["one piece","naruto"])");
}

TEST_F(SearchScreenStateTest, OpeningAResultSavesTheCommittedQueryThenPushes) {
    QSignalSpy pushed(state.get(), &kx::SearchScreenState::pushRequested);
    state->editText("bleach");
    clock.advance(350ms);
    // The pause commits the query but does not save it; opening a result below is what does.
    EXPECT_EQ(stored(), std::nullopt);
    state->openTitle("ho-ly-trang-bac");
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.at(0).at(0).toString(), kx::Routes::movie("ho-ly-trang-bac"));
    EXPECT_EQ(stored(), R"(["bleach"])");

    // A one-letter query still lets the story open, but it is too short to be saved, so the stored
    // list stays the same.
    state->editText("b");
    clock.advance(350ms);
    state->openStory("kiem-khach-suong-mu");
    ASSERT_EQ(pushed.size(), 2);
    EXPECT_EQ(pushed.at(1).at(0).toString(), kx::Routes::story("kiem-khach-suong-mu"));
    EXPECT_EQ(stored(), R"(["bleach"])");
}

TEST_F(SearchScreenStateTest, TheRouteQueryAppliesOncePerValue) {
    QSignalSpy replaced(state.get(), &kx::SearchScreenState::textReplaced);
    state->applyRouteQuery(QStringLiteral(" sương "));
    EXPECT_EQ(state->committedQuery(), "sương");
    // The field keeps the blanks from the route, while the committed query is trimmed.
    EXPECT_EQ(state->text(), " sương ");
    state->editText("kiếm");
    clock.advance(350ms);
    state->applyRouteQuery(QStringLiteral(" sương "));  // the same value: the typed query stays
    EXPECT_EQ(state->committedQuery(), "kiếm");
    // Still the one signal from the first call: repeating the value did not touch the text.
    EXPECT_EQ(replaced.size(), 1);
    state->applyRouteQuery(std::nullopt);
    state->applyRouteQuery(QStringLiteral("đảo"));
    EXPECT_EQ(state->committedQuery(), "đảo");
    // Queries that come from the route are committed without being saved, just like typed ones.
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(SearchScreenStateTest, NothingCommitsOnceTheScreenIsGone) {
    state->editText("naruto");
    // Hidden with the typing delay still running: neither that delay nor a submit afterwards may
    // commit anything.
    state->hide();
    clock.advance(1s);
    state->submit();
    EXPECT_EQ(state->committedQuery(), "");
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(SearchScreenStateTest, MoreLoadsNearTheEndOfSearchableResults) {
    // Two pages of results: "a" alone is not searchable, so a wide two-letter query.
    service->clearLog();
    state->editText("an");
    clock.advance(350ms);
    const kx::PagedState<kx::MovieCard> first = shownResults();
    ASSERT_FALSE(first.error);
    // Without a second page the later wait for a request with page 2 could not succeed, so the
    // sample data is checked first.
    ASSERT_GT(first.total, first.items.size()) << "the sample needs more than one page for \"an\"";

    // The argument is the distance left to the end. At 401 nothing loads and at 399 the next page
    // does, so the limit lies between them; the short real wait gives an unwanted request time to
    // show up.
    state->scrolled(401);
    kxtest::runFor(50);
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 1);
    state->scrolled(399);
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/search").size() == 2; }));
    EXPECT_EQ(service->requestsTo("/api/v1/search").last().query.queryItemValue("page"), "2");
}

TEST_F(SearchScreenStateTest, AShortPageLoadsTheNextWhenHeightsChangeOnPhoneOnly) {
    // One item out of a total of three leaves more to load, which is what lets a change of height
    // ask for another page.
    service->script("GET", "/api/v1/search",
                    devservice::DevReply::json(QJsonObject{
                        {"items", QJsonArray{QJsonObject{{"id", "1"}, {"title", "Một"}}}},
                        {"page", 1}, {"limit", 1}, {"total", 3}}));
    state->editText("zz");
    clock.advance(350ms);
    ASSERT_FALSE(shownResults().items.isEmpty());

    // Shares the container and the query with the phone state, so it sees the same loaded results.
    // The request count staying at 1 is then down to the desktop setting alone.
    kx::SearchScreenState desktop(*container, false, clock.starter());
    desktop.editText("zz");
    clock.advance(350ms);
    desktop.heightsChanged(0);
    kxtest::runFor(50);
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 1);

    state->heightsChanged(0);
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/search").size() == 2; }));

    // One letter: nothing loads.
    state->editText("z");
    clock.advance(350ms);
    state->scrolled(0);
    state->heightsChanged(0);
    kxtest::runFor(50);
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 2);
}

}  // namespace
