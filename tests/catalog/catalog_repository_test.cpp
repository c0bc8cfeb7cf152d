// The catalogue repository against the stand-in service: the network-then-store rule of
// the home lists and categories, authorisation modes, paths and query order, and search
// queries that are too short to send.
#include "catalog_service_fixture.h"
#include "data/db/kv_keys.h"
#include "data/repositories/catalog_repository.h"
#include "json_text.h"
#include "qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using devservice::DevReply;
using kx::CatalogRepository;
using kx::kvkeys::catalogCategories;
using kx::kvkeys::catalogHome;

// Calls the repository with the fixture's client and database and checks three sides of it: the
// data returned, the text left in the store and the request the service received. Home and
// categories go to the network first, store a good answer and fall back to the stored copy when
// the request fails or the body is no object. Scripted answers and goOffline() produce those
// failures. Other calls are judged by their path, query order and authorization header, or by
// sending nothing at all. The store and the request log are shared within a test, so the order of
// its calls decides what a later one finds.
class CatalogRepositoryTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        repository = std::make_shared<CatalogRepository>(client, db);
    }

    // Gives no value when nothing was written under the key, which is how a test tells a missing
    // copy from an empty one.
    std::optional<QString> stored(const QString& key) { return kxtest::await(db->getValue(key)); }
    void store(const QString& key, const QString& text) { kxtest::await(db->setValue(key, text)); }

    std::shared_ptr<CatalogRepository> repository;
};

TEST_F(CatalogRepositoryTest, HomeIsStoredOnlineAndServedOffline) {
    const kx::Cached<kx::HomeData> online = kxtest::await(repository->home());
    EXPECT_FALSE(online.fromCache);
    EXPECT_FALSE(online.data.hot.isEmpty());
    EXPECT_FALSE(online.data.latest.isEmpty());
    EXPECT_FALSE(online.data.popular.isEmpty());
    EXPECT_FALSE(online.data.airing.isEmpty());
    EXPECT_TRUE(online.data.hot.front().poster.startsWith(base + "/media/posters/"));
    EXPECT_TRUE(service->requestsTo("/api/v1/home").first().header("authorization").isEmpty());

    const std::optional<QString> copy = stored(catalogHome);
    ASSERT_TRUE(copy);
    // Reads the stored text by the same route as an offline start would and expects the very data
    // that was returned online, so nothing is lost in writing.
    EXPECT_EQ(kx::HomeData::fromJson(QJsonDocument::fromJson(copy->toUtf8()).object()), online.data);

    goOffline();
    const kx::Cached<kx::HomeData> offline = kxtest::await(repository->home());
    EXPECT_TRUE(offline.fromCache);
    EXPECT_EQ(offline.data, online.data);
}

TEST_F(CatalogRepositoryTest, CopiesAreStoredInTheirDocumentedOrder) {
    // Sent in another order, with a card of defaults and a full one.
    service->script("GET", "/api/v1/home", DevReply::json(kxtest::object(R"({
        "airing": [{"updatedAt": "2025-03-01T08:30:00.250+07:00", "country": "cn", "schedule": "Thứ 2",
                    "hot": 1, "episodeText": "Tập 7", "episodeCount": "7", "totalEpisodes": "7/26", "views": 12.9,
                    "score": 8.5, "type": 3, "status": 1, "year": 2024, "poster": "p.png", "titleCn": "剑来",
                    "titleEn": "Sword", "title": "Kiếm Lai", "alias": "kiem-lai", "id": "m2", "extra": true}],
        "popular": [], "latest": [], "hot": [{"id": "m1", "score": 0}]})")));
    kxtest::await(repository->home());
    // Compared as text, because QJsonObject does not keep the order in which keys were written and
    // a parsed comparison would miss a change of order. A whole score is written as 0.0.
    EXPECT_EQ(stored(catalogHome),
              QStringLiteral(R"({"hot":[{"id":"m1","alias":"","title":"","titleEn":"","titleCn":"","poster":"",)"
                             R"("year":"","status":null,"type":0,"score":0.0,"views":0,"totalEpisodes":"",)"
                             R"("episodeCount":null,"episodeText":"","hot":false,"schedule":"","country":"",)"
                             R"("updatedAt":null}],"latest":[],"popular":[],)"
                             R"("airing":[{"id":"m2","alias":"kiem-lai","title":"Kiếm Lai","titleEn":"Sword",)"
                             R"("titleCn":"剑来","poster":"p.png","year":"2024","status":1,"type":3,"score":8.5,)"
                             R"("views":12,"totalEpisodes":"7/26","episodeCount":7,"episodeText":"Tập 7","hot":true,)"
                             R"("schedule":"Thứ 2","country":"cn","updatedAt":"2025-03-01T01:30:00.250Z"}]})"));

    service->script("GET", "/api/v1/categories", DevReply::json(kxtest::object(R"({"items": [
        {"count": "12", "image": "hai.png", "alias": "hai", "title": "Hài", "id": "c1"}, {"id": "c2"}]})")));
    kxtest::await(repository->categories());
    EXPECT_EQ(stored(catalogCategories),
              QStringLiteral(R"({"items":[{"id":"c1","title":"Hài","alias":"hai","image":"hai.png","count":12}]})"));
}

TEST_F(CatalogRepositoryTest, OfflineWithoutAUsableCopyThrowsTheRequestFailure) {
    goOffline();
    // The round without a copy has to come first, since the later ones leave a text in the store.
    // A broken text and an array are as useless as no copy, and the caller gets the network
    // failure, not a parsing error.
    for (const std::optional<QString>& copy :
         {std::optional<QString>(), std::optional<QString>("{\"hot\": [1, "), std::optional<QString>("[1, 2]")}) {
        if (copy)
            store(catalogHome, *copy);
        const kx::ApiException error = apiErrorOf(repository->home());
        EXPECT_EQ(error.code(), "NETWORK") << (copy ? copy->toStdString() : "no copy");
    }
}

TEST_F(CatalogRepositoryTest, AnEmptyHomeIsReturnedButDoesNotReplaceTheCopy) {
    kxtest::await(repository->home());
    const std::optional<QString> before = stored(catalogHome);
    // Two lists are empty, one is missing and one is a number, and together they count as an empty
    // home. The caller gets this answer as fresh, but the earlier copy stays for the next time
    // offline.
    service->script("GET", "/api/v1/home",
                    DevReply::json(QJsonObject{{"hot", QJsonArray()}, {"latest", QJsonArray()}, {"airing", 3}}));
    const auto empty = kxtest::await(repository->home());
    EXPECT_FALSE(empty.fromCache);
    EXPECT_TRUE(empty.data.isEmpty());
    EXPECT_EQ(stored(catalogHome), before);
}

TEST_F(CatalogRepositoryTest, AFailingStoreWriteStillAnswers) {
    // Closed before the call, so the network part works and the write of the copy fails; that
    // failure must not reach the caller.
    db->close();
    const auto answer = kxtest::await(repository->home());
    EXPECT_FALSE(answer.fromCache);
    EXPECT_FALSE(answer.data.isEmpty());
}

TEST_F(CatalogRepositoryTest, AnAnswerThatIsNoObjectIsServedFromTheCopy) {
    // Fills the store for categories alone. That is why the same kind of bad answer below ends in
    // an error for home and in the copy for categories, although both come with status 200.
    const auto first = kxtest::await(repository->categories());
    service->script("GET", "/api/v1/home", DevReply::raw(200, "application/json", "[1, 2]"));
    service->script("GET", "/api/v1/categories", DevReply::raw(200, "application/json", "\"x\""));
    EXPECT_EQ(apiErrorOf(repository->home()).code(), "BAD_RESPONSE");  // no copy of the home lists yet
    const auto categories = kxtest::await(repository->categories());
    EXPECT_TRUE(categories.fromCache);
    EXPECT_EQ(categories.data, first.data);
}

TEST_F(CatalogRepositoryTest, CategoriesAreStoredAndReadBackWithoutAliasLessEntries) {
    const auto online = kxtest::await(repository->categories());
    EXPECT_FALSE(online.fromCache);
    ASSERT_EQ(online.data.size(), 12);
    EXPECT_EQ(online.data.front().title, "Hành động");
    EXPECT_GT(online.data.front().count, 0);
    const QJsonObject copy = QJsonDocument::fromJson(stored(catalogCategories)->toUtf8()).object();
    EXPECT_EQ(copy.value("items").toArray().size(), 12);

    // Replaces the copy of 12 entries with one of two, so the single result proves that the data
    // came from the store and that entries without an alias are dropped on reading too.
    store(catalogCategories, R"({"items": [{"id": "c1", "title": "Hài", "alias": "hai"}, {"id": "c2", "title": "?"}]})");
    // A service that answers with an error leads to the copy just as a lost connection does.
    service->script("GET", "/api/v1/categories", DevReply::error(503, "MAINTENANCE", "Bảo trì."));
    const auto offline = kxtest::await(repository->categories());
    EXPECT_TRUE(offline.fromCache);
    ASSERT_EQ(offline.data.size(), 1);
    EXPECT_EQ(offline.data.front().alias, "hai");
}

TEST_F(CatalogRepositoryTest, TitleAliasStaysOnePathSegment) {
    // Unencoded, the slash would split the alias into two path segments, the question mark would
    // start a query and the hash a fragment. They have to arrive as %2F, %3F and %23, with the
    // space as %20.
    const kx::ApiException error = apiErrorOf(repository->movie("a b/c?d#e"));
    EXPECT_EQ(error.code(), "NOT_FOUND");
    const devservice::DevRequest sent = service->requestLog().last();
    EXPECT_EQ(sent.rawPath, "/api/v1/movies/a%20b%2Fc%3Fd%23e");
    EXPECT_TRUE(sent.query.isEmpty());
    EXPECT_EQ(error.message(), "Không tìm thấy phim.");  // the title route answered
}

TEST_F(CatalogRepositoryTest, TitleGoesWithATokenOnlyWhenOneIsStored) {
    const kx::MovieDetail anonymous = kxtest::await(repository->movie("kiem-anh-suong-mai"));
    EXPECT_EQ(anonymous.card.title, "Kiếm Ảnh Sương Mai");
    // Without a token the service cannot say whether the user likes the title, so the state is
    // unknown rather than false.
    EXPECT_EQ(anonymous.liked, std::nullopt);
    EXPECT_EQ(anonymous.episodes.size(), 3);
    ASSERT_FALSE(anonymous.episodes.front().sources.isEmpty());
    EXPECT_TRUE(anonymous.episodes.front().sources.front().isHls());
    EXPECT_EQ(anonymous.episodes.front().sources.back().video->resolutionLabel(), "4K");
    ASSERT_TRUE(anonymous.story);
    EXPECT_TRUE(service->requestLog().last().header("authorization").isEmpty());

    signIn();
    const kx::MovieDetail mine = kxtest::await(repository->movie("kiem-anh-suong-mai"));
    EXPECT_EQ(mine.liked, true);  // the sample user likes it
    EXPECT_EQ(service->requestLog().last().header("authorization"), "Bearer token-1");
}

TEST_F(CatalogRepositoryTest, FilteredListSendsItsQueryInOrder) {
    // The designated initialisers have to follow the order of the struct's members, which differs
    // from the order of the keys sent: status goes out before country.
    const struct {
        kx::MovieListQuery query;
        QStringList keys;
    } cases[] = {
        {{.page = 1, .sort = "latest"}, {"page", "limit", "sort"}},
        {{.category = "", .page = 2, .sort = "popular"}, {"page", "limit", "sort"}},
        {{.category = "tien-hiep", .country = "cn", .page = 1, .sort = "score", .status = 0},
         {"page", "limit", "sort", "category", "status", "country"}},
        {{.country = "", .page = 3, .sort = "name"}, {"page", "limit", "sort", "country"}},
    };
    for (const auto& c : cases) {
        // Empties the log so that the check for exactly one request holds in each round.
        service->clearLog();
        kxtest::await(repository->moviesFiltered(c.query));
        const auto keys = queryKeysTo("/api/v1/movies");
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(keys.first(), c.keys);
        EXPECT_EQ(service->requestLog().last().query.queryItemValue("limit"), "24");
        EXPECT_TRUE(service->requestLog().last().header("authorization").isEmpty());
    }

    const kx::FilteredPage page =
        kxtest::await(repository->moviesFiltered({.category = "tien-hiep", .page = 1, .sort = "popular", .status = 0}));
    EXPECT_EQ(page.page.limit, 24);
    EXPECT_GT(page.page.total, 0);
    for (const kx::MovieCard& card : page.page.items)
        EXPECT_EQ(card.status(), kx::MovieStatus::airing);
    EXPECT_TRUE(page.applied("category", "tien-hiep"));
    EXPECT_TRUE(page.applied("status", 0));
    // The status was asked for as a number and is echoed as one, so the type is part of the
    // comparison.
    EXPECT_FALSE(page.applied("status", "0"));  // a text never equals a number
    EXPECT_TRUE(page.applied("country"));       // not asked, not echoed
}

TEST_F(CatalogRepositoryTest, SearchBelowTwoCodePointsSendsNothing) {
    // The third query is one code point but two UTF-16 units, so QString::size() would let it
    // through. The others are empty or have one character once the outer white space is gone.
    for (const QString& query : {QString("  a  "), QString(""), QString::fromUcs4(U"\U0001D49C"), QString(" \t")}) {
        const kx::Paged<kx::MovieCard> page = kxtest::await(repository->search(query, 5));
        // The empty page still carries the page number asked for, with the usual limit of 20 and a
        // total of 0, so a list can use it like a real answer.
        EXPECT_EQ(page, (kx::Paged<kx::MovieCard>{{}, 5, 20, 0}));
        const kx::FilteredPage filtered = kxtest::await(repository->searchFiltered(query, 2, "jp"));
        // No filters are reported here, since no service has confirmed them.
        EXPECT_EQ(filtered, (kx::FilteredPage{kx::Paged<kx::MovieCard>{{}, 2, 20, 0}, std::nullopt}));
    }
    EXPECT_TRUE(service->requestLog().isEmpty());

    // Two code points outside the basic plane are enough.
    kxtest::await(repository->search(QString::fromUcs4(U"\U0001D49C\U0001D49E"), 1));
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 1);
}

TEST_F(CatalogRepositoryTest, SearchSendsTheTrimmedQueryInOrder) {
    const kx::Paged<kx::MovieCard> page = kxtest::await(repository->search("  hồ ly ", 1));
    ASSERT_FALSE(page.items.isEmpty());
    EXPECT_EQ(page.items.front().alias, "ho-ly-trang-bac");
    EXPECT_EQ(page.limit, 20);
    const devservice::DevRequest sent = service->requestLog().last();
    EXPECT_EQ(queryKeysTo("/api/v1/search").last(), (QStringList{"q", "page", "limit"}));
    EXPECT_EQ(sent.query.queryItemValue("q", QUrl::FullyDecoded), "hồ ly");

    // Characters with a meaning in a query arrive as they were typed.
    kxtest::await(repository->search("c++ & a=b #1", 2));
    // Each of these signs would change the query if sent as it is: & and = separate parameters, #
    // ends the query and + is often read as a space.
    EXPECT_EQ(service->requestLog().last().query.queryItemValue("q", QUrl::FullyDecoded), "c++ & a=b #1");
    EXPECT_EQ(service->requestLog().last().query.queryItemValue("page"), "2");

    const kx::FilteredPage filtered = kxtest::await(repository->searchFiltered("sương", 1, "cn", "0"));
    // Here country comes before status, the reverse of the filtered title list. The status is also
    // passed as text, so it is echoed and compared as "0", not as the number 0.
    EXPECT_EQ(queryKeysTo("/api/v1/search").last(), (QStringList{"q", "page", "limit", "country", "status"}));
    EXPECT_TRUE(filtered.applied("country", "cn"));
    EXPECT_TRUE(filtered.applied("status", "0"));
    EXPECT_FALSE(filtered.page.items.isEmpty());
}

TEST_F(CatalogRepositoryTest, RankingOfAPeriod) {
    const kx::Ranking ranking = kxtest::await(repository->ranking(kx::RankingRange::day));
    EXPECT_EQ(service->requestLog().last().query.toString(), "range=day");
    ASSERT_EQ(ranking.items.size(), 20);
    // Ranks start at 1 and have no gaps, so the item at index 0 has rank 1 and the last of the 20
    // has rank 20.
    for (qsizetype i = 0; i < ranking.items.size(); ++i)
        EXPECT_EQ(ranking.items[i].rank, i + 1);
    EXPECT_GE(ranking.items[0].viewCount, ranking.items[1].viewCount);
}

TEST_F(CatalogRepositoryTest, ScheduleRemindersNeedASignedInUser) {
    // Without a stored token the call fails before anything is sent, which the empty log confirms.
    EXPECT_EQ(apiErrorOf(repository->scheduleMine()).code(), "UNAUTHORIZED");
    EXPECT_TRUE(service->requestLog().isEmpty());

    signIn();
    const kx::ScheduleMine mine = kxtest::await(repository->scheduleMine());
    EXPECT_TRUE(mine.enabled);
    ASSERT_FALSE(mine.items.isEmpty());
    for (const kx::ScheduleReminder& reminder : mine.items)
        EXPECT_EQ(reminder.card.status(), kx::MovieStatus::airing);
}

// Asking with a value needs an equal JSON value of the same type. Asking without one means the
// filter should not be set, so a missing key and a null both match, while the "jp" under country
// does not.
TEST(FilteredPage, AppliedComparesJsonValues) {
    const kx::FilteredPage withFilters{{}, kxtest::object(R"({"country": "jp", "status": 1, "sort": null})")};
    EXPECT_TRUE(withFilters.applied("country", "jp"));
    EXPECT_FALSE(withFilters.applied("country", "cn"));
    EXPECT_FALSE(withFilters.applied("country"));
    EXPECT_TRUE(withFilters.applied("status", 1));
    EXPECT_FALSE(withFilters.applied("status", "1"));
    EXPECT_TRUE(withFilters.applied("category"));
    EXPECT_FALSE(withFilters.applied("category", "hai"));
    EXPECT_TRUE(withFilters.applied("sort"));
    // When the answer holds no filters object, nothing counts as applied, not even the question
    // whether a filter is unset.
    EXPECT_FALSE(kx::FilteredPage().applied("country", "jp"));
    EXPECT_FALSE(kx::FilteredPage().applied("status"));
}

}  // namespace
