// The genre lists over the stand-in service: what a page sends, the origin filter kept
// on the client when the service did not apply it, and the app-wide support flag.
#include "../catalog/catalog_service_fixture.h"
#include "features/genres/genre_list.h"
#include <QJsonDocument>
#include "qt_printers.h"

namespace {

using devservice::DevReply;

// Gives each test its own provider container in which the API client and database providers are
// replaced by the base fixture's, so the genre lists talk to the scripted service. A subscription
// counts changes of the support flag while the test runs.
class GenresDataTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});
        supportChanges = 0;
        watching = container->listen(kx::genreFiltersSupportedProvider,
                                     [this](const std::optional<bool>&) { ++supportChanges; });
    }
    void TearDown() override {
        // The subscription goes before the container that handed it out, and its callback writes
        // to this fixture.
        watching = {};
        container.reset();
    }

    // Reads the list, then runs the event loop until loading clears. A timeout marks the test
    // failed but still returns the last state, so the caller's checks run too.
    kx::PagedState<kx::MovieCard> settled(const kx::GenreQuery& query) {
        const auto& provider = kx::genreListProvider(query);
        container->read(provider);
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).loading; }));
        return container->read(provider);
    }
    std::optional<bool> support() { return container->read(kx::genreFiltersSupportedProvider); }

    // A page of three cards, with or without the service's filters object.
    static DevReply genresDataPage(const QString& filters) {
        // The fragment lands right after the total, so a non-empty one must start with its own
        // comma. The total of 30 is larger than the three cards on purpose of the checks below: it
        // shows whose count the list reports.
        const QString body = QStringLiteral(R"({"items": [
            {"_id": "a", "title": "A", "alias": "a", "country": "Trung Quốc"},
            {"_id": "b", "title": "B", "alias": "b", "country": "Nhật Bản"},
            {"_id": "c", "title": "C", "alias": "c", "country": "nhật"}],
            "page": 1, "limit": 24, "total": 30 %1})").arg(filters);
        return DevReply::json(QJsonDocument::fromJson(body.toUtf8()).object());
    }

    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderSubscription watching;
    int supportChanges = 0;
};

// Two of the three cards are Japanese, yet all stay for "cn": once the answer carries the filters
// object, the client leaves its items alone.
TEST_F(GenresDataTest, EchoedCountryKeepsEveryCardAndReportsSupport) {
    service->script("GET", "/api/v1/movies", genresDataPage(R"(, "filters": {"country": "cn"})"));
    const auto list = settled({.country = "cn"});
    EXPECT_EQ(list.items.size(), 3);
    EXPECT_EQ(support(), true);
    const auto sent = service->requestsTo("/api/v1/movies");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue("country"), "cn");
    EXPECT_EQ(sent[0].query.queryItemValue("limit"), "24");
    EXPECT_EQ(sent[0].query.queryItemValue("sort"), "latest");
}

TEST_F(GenresDataTest, WithoutFiltersOnlyTheOriginStaysAndSupportTurnsFalseOnce) {
    service->script("GET", "/api/v1/movies", genresDataPage(QString()));
    const auto jp = settled({.country = "jp", .status = 2});
    QStringList aliases;
    for (const kx::MovieCard& card : jp.items)
        aliases.append(card.alias);
    // Card c counts as Japanese with its lower-case "nhật", and card a is dropped.
    EXPECT_EQ(aliases, QStringList({"b", "c"}));
    // The total stays the service's 30 although two cards are left; it is not recounted after the
    // client's filtering.
    EXPECT_EQ(jp.total, 30);
    EXPECT_EQ(jp.limit, 24);
    EXPECT_EQ(support(), false);
    EXPECT_EQ(supportChanges, 1);
    EXPECT_EQ(service->requestsTo("/api/v1/movies").at(0).query.queryItemValue("status"), "2");

    // Another list answering the same way does not notify again; without a country
    // nothing is filtered on the client.
    const auto all = settled({.sort = "views"});
    EXPECT_EQ(all.items.size(), 3);
    EXPECT_EQ(supportChanges, 1);
}

TEST_F(GenresDataTest, AFailedPageLeavesSupportAsItWas) {
    // An empty filters object still means support: its presence decides, not its contents. The
    // trailing 1 makes this script answer once.
    service->script("GET", "/api/v1/movies", genresDataPage(R"(, "filters": {})"), 1);
    EXPECT_EQ(settled({.category = "hanh-dong"}).items.size(), 3);
    EXPECT_EQ(support(), true);
    service->script("GET", "/api/v1/movies", DevReply::error(500, "server", "Lỗi máy chủ"));
    // Another category is another query, so this list sends its own request and meets the error.
    const auto failed = settled({.category = "vo-thuat"});
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(support(), true);
    EXPECT_EQ(supportChanges, 1);
}

TEST_F(GenresDataTest, GoingToTheSecondPageAsksForIt) {
    const auto first = settled({});
    EXPECT_GT(first.total, 24);
    EXPECT_EQ(first.items.size(), 24);
    // Waiting for goToPage to finish makes the read below see the second page. The same empty
    // query leads to the same list again.
    kxtest::await(container->notifier(kx::genreListProvider({})).goToPage(2));
    const auto second = container->read(kx::genreListProvider({}));
    EXPECT_EQ(second.page, 2);
    EXPECT_EQ(service->requestsTo("/api/v1/movies").last().query.queryItemValue("page"), "2");
}

}  // namespace
