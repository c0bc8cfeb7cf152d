// The search data over the stand-in service and a database in a temporary folder: the
// recent list per user and its storage, the filtered title lists and what they send,
// and the stories matching a query.
#include "../catalog/catalog_service_fixture.h"
#include "core/session/signed_in_user_id.h"
#include "data/db/kv_keys.h"
#include "devservice/story_routes.h"
#include "features/search/filtered_search.h"
#include "features/search/recent_searches.h"
#include "services/search/search_query.h"
#include "features/search/search_stories.h"
#include "qt_printers.h"

#include <QJsonArray>

namespace {

class SearchDataTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        devservice::addStoryRoutes(*service);
        const QString* origin = &base;
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db),
            kx::apiBaseResolverProvider.overrideWithValue(kx::ApiBaseResolver([origin] { return *origin; }))});
    }
    void TearDown() override { container.reset(); }

    std::optional<QString> stored() { return kxtest::await(db->getValue(kx::kvkeys::userSearchRecent)); }
    void store(const QString& text) { kxtest::await(db->setValue(kx::kvkeys::userSearchRecent, text)); }

    QStringList recentSettled() {
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(kx::recentSearchesProvider).isLoading(); }));
        return container->read(kx::recentSearchesProvider).valueOr({});
    }
    kx::RecentSearches& recent() { return container->notifier(kx::recentSearchesProvider); }

    // The settled first page of a (filter, query) list.
    kx::PagedState<kx::MovieCard> results(kx::SearchFilter filter, const QString& query) {
        const auto& provider = kx::filteredSearchProvider(kx::filteredSearchKey(filter, query));
        container->read(provider);
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).loading; }));
        return container->read(provider);
    }
    bool applied(kx::SearchFilter filter, const QString& query) {
        return container->notifier(kx::filteredSearchProvider(kx::filteredSearchKey(filter, query))).applied();
    }

    // Watched while it loads, as the section does: unwatched, the entry would go at once.
    QList<kx::Story> stories(const QString& query) {
        const auto& provider = kx::searchStoriesProvider(query);
        auto watching = container->listen(provider, [](const kx::AsyncValue<QList<kx::Story>>&) {});
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider).valueOr({});
    }

    std::unique_ptr<kx::ProviderContainer> container;
};

TEST_F(SearchDataTest, ChangesShowAtOnceAndAnEmptyListRemovesTheKey) {
    store(R"(["naruto", "one piece"])");
    EXPECT_EQ(recentSettled(), QStringList({"naruto", "one piece"}));

    auto adding = recent().add(" Naruto ");
    EXPECT_EQ(container->read(kx::recentSearchesProvider).value(), QStringList({"Naruto", "one piece"}));
    kxtest::await(std::move(adding));
    EXPECT_EQ(stored(), R"(["Naruto","one piece"])");

    kxtest::await(recent().add("x"));  // not searchable: nothing changes, nothing written
    EXPECT_EQ(stored(), R"(["Naruto","one piece"])");

    kxtest::await(recent().remove("naruto"));  // case counts
    EXPECT_EQ(stored(), R"(["Naruto","one piece"])");
    kxtest::await(recent().remove("Naruto"));
    kxtest::await(recent().remove("one piece"));
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(container->read(kx::recentSearchesProvider).value().isEmpty());

    kxtest::await(recent().add("bleach"));
    kxtest::await(recent().clear());
    EXPECT_EQ(stored(), std::nullopt);  // never "[]"
}

TEST_F(SearchDataTest, AnotherUserReloadsTheList) {
    store(R"(["naruto"])");
    auto watching = container->listen(kx::recentSearchesProvider, [](const kx::AsyncValue<QStringList>&) {});
    EXPECT_EQ(recentSettled(), QStringList({"naruto"}));

    // The sign-out clean-up of the first user removed the key; the next user has none.
    kxtest::await(db->removeValue(kx::kvkeys::userSearchRecent));
    container->notifier(kx::signedInUserIdProvider).set(QStringLiteral("user-2"));
    ASSERT_TRUE(kxtest::runUntil([&] {
        const auto value = container->read(kx::recentSearchesProvider);
        return !value.isLoading() && value.value().isEmpty();
    }));
}

TEST_F(SearchDataTest, ChangesBeforeTheFirstLoadKeepTheStoredEntries) {
    store(R"(["naruto", "one piece"])");
    // The first read is on its way when the add comes.
    container->read(kx::recentSearchesProvider);
    kxtest::await(recent().add("bleach"));
    EXPECT_EQ(stored(), R"(["bleach","naruto","one piece"])");
    EXPECT_EQ(recentSettled(), QStringList({"bleach", "naruto", "one piece"}));
}

TEST_F(SearchDataTest, TwoChangesDuringTheFirstLoadBothStay) {
    store(R"(["naruto"])");
    container->read(kx::recentSearchesProvider);
    auto first = recent().add("bleach");
    auto second = recent().remove("naruto");
    kxtest::await(std::move(first));
    kxtest::await(std::move(second));
    EXPECT_EQ(stored(), R"(["bleach"])");
}

TEST_F(SearchDataTest, FiltersSendOnlyTheirOwnValues) {
    using kx::SearchFilter;
    const struct {
        SearchFilter filter;
        QStringList keys;
        QString country;
        QString status;
    } cases[] = {
        {SearchFilter::all, {"q", "page", "limit"}, {}, {}},
        {SearchFilter::chinese, {"q", "page", "limit", "country"}, "cn", {}},
        {SearchFilter::airing, {"q", "page", "limit", "status"}, {}, "airing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kx::toString(c.filter).toStdString());
        service->clearLog();
        const kx::PagedState<kx::MovieCard> state = results(c.filter, QStringLiteral("  Kiếm "));
        ASSERT_FALSE(state.error) << kx::describeException(state.error).toStdString();
        EXPECT_EQ(queryKeysTo("/api/v1/search"), QList<QStringList>{c.keys});
        const QUrlQuery sent = service->requestsTo("/api/v1/search").first().query;
        EXPECT_EQ(sent.queryItemValue("q"), "Kiếm");
        EXPECT_EQ(sent.queryItemValue("country"), c.country);
        EXPECT_EQ(sent.queryItemValue("status"), c.status);
        EXPECT_TRUE(applied(c.filter, "Kiếm"));  // the service echoed its filters
        for (const kx::MovieCard& card : state.items)
            EXPECT_TRUE(kx::searchFilterMatches(c.filter, card)) << card.title.toStdString();
    }
    // The stand-in names countries as people read them.
    EXPECT_FALSE(results(SearchFilter::chinese, "Kiếm").items.isEmpty());

    service->clearLog();
    EXPECT_TRUE(results(SearchFilter::chinese, " k ").isEmpty());
    EXPECT_FALSE(applied(SearchFilter::chinese, "k"));
    results(SearchFilter::all, "C++ & co");
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 1);
    EXPECT_EQ(service->requestsTo("/api/v1/search").first().query.queryItemValue("q", QUrl::FullyDecoded),
              "C++ & co");
}

TEST_F(SearchDataTest, UnfilteredAnswersAreFilteredHereAndCountTheCardsKept) {
    QJsonArray items;
    for (int i = 0; i < 20; ++i) {
        items.append(QJsonObject{{"id", QString::number(i)},
                                 {"title", QStringLiteral("Phim %1").arg(i)},
                                 {"country", i % 5 == 0 ? "Nhật Bản" : "Trung Quốc"}});
    }
    service->script("GET", "/api/v1/search",
                    devservice::DevReply::json(QJsonObject{{"items", items},
                                                           {"page", 1},
                                                           {"limit", 20},
                                                           {"total", 57},
                                                           {"filters", QJsonObject{{"country", "cn"}}}}));
    const kx::PagedState<kx::MovieCard> state = results(kx::SearchFilter::japanese, "anime");
    EXPECT_EQ(state.items.size(), 4);
    EXPECT_EQ(state.total, 57);  // the service's, uncorrected
    EXPECT_FALSE(applied(kx::SearchFilter::japanese, "anime"));
    EXPECT_EQ(kx::searchResultCount(state, kx::SearchFilter::japanese, false), 4);
}

TEST_F(SearchDataTest, ListsStayPerTrimmedQueryAndFilter) {
    results(kx::SearchFilter::all, "sương");
    {
        auto watching = container->listen(kx::filteredSearchProvider(kx::filteredSearchKey(kx::SearchFilter::all, "sương")),
                                          [](const kx::PagedState<kx::MovieCard>&) {});
    }
    kxtest::runFor(50);
    results(kx::SearchFilter::all, " sương  ");  // the same member, kept while unwatched
    results(kx::SearchFilter::japanese, "sương");
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 2);
}

TEST_F(SearchDataTest, StoriesOfAQueryAreOneSmallRequestAndFailuresAreEmpty) {
    {
        auto watching =
            container->listen(kx::searchStoriesProvider("sương"), [](const kx::AsyncValue<QList<kx::Story>>&) {});
        const QList<kx::Story> found = stories("sương");
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.first().title, "Kiếm Khách Sương Mù");
        const QList<devservice::DevRequest> sent = service->requestsTo("/api/v1/stories");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().query.queryItemValue("q"), "sương");
        EXPECT_EQ(sent.first().query.queryItemValue("page"), "1");
        EXPECT_EQ(sent.first().query.queryItemValue("limit"), "6");
        stories("sương");
        EXPECT_EQ(service->requestsTo("/api/v1/stories").size(), 1);
    }
    kxtest::runFor(50);
    EXPECT_FALSE(container->exists(kx::searchStoriesProvider("sương")));  // dropped once unwatched

    EXPECT_TRUE(stories(" s ").isEmpty());
    EXPECT_EQ(service->requestsTo("/api/v1/stories").size(), 1);

    service->script("GET", "/api/v1/stories", devservice::DevReply::error(500, "BOOM", "Lỗi máy chủ."));
    EXPECT_TRUE(stories("đảo").isEmpty());
    EXPECT_EQ(service->requestsTo("/api/v1/stories").size(), 2);
    goOffline();
    EXPECT_TRUE(stories("phương").isEmpty());
}

}  // namespace
