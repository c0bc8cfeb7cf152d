// The catalogue providers over the stand-in service: answers kept per key, the search
// list, and the schedule reminders following the signed-in user.
#include "catalog_service_fixture.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/catalog_providers.h"
#include "qt_printers.h"

namespace {

using kx::AsyncValue;

// Reads the catalogue through a provider container whose API client and database come from the
// fixture, then counts the requests that reached the service. Reading a provider starts its load,
// and settled() waits for the outcome, which may be data or an error. The tests watch the request
// log to see when an answer is reused and when a change of the signed-in user causes a new
// request. The container is rebuilt for each test, so no answer passes from one to the next.
class CatalogProvidersTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        container = std::make_unique<kx::ProviderContainer>(std::vector<kx::Override>{
            kx::apiClientProvider.overrideWithValue(client), kx::appDatabaseProvider.overrideWithValue(db)});
    }
    // The providers work with the fixture's client and database, so the container goes before
    // those members are destroyed.
    void TearDown() override { container.reset(); }

    // If the wait runs out, the test is marked as failed but goes on, and the returned value is
    // still loading.
    template <typename P>
    auto settled(const P& provider) {
        EXPECT_TRUE(kxtest::runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider);
    }

    // As the session tells the layers below who is signed in.
    void setSignedInUser(std::optional<QString> id) { container->notifier(kx::signedInUserIdProvider).set(std::move(id)); }

    std::unique_ptr<kx::ProviderContainer> container;
};

TEST_F(CatalogProvidersTest, AnswersStayPerKeyUntilRefreshed) {
    const auto detail = settled(kx::movieDetailProvider("ho-ly-trang-bac"));
    ASSERT_TRUE(detail.hasValue()) << detail.errorMessage().toStdString();
    EXPECT_EQ(detail.value().card.title, "Hồ Ly Trăng Bạc");
    const auto missing = settled(kx::movieDetailProvider("khong-co"));
    EXPECT_TRUE(missing.showsError());
    EXPECT_EQ(missing.errorMessage(), "Không tìm thấy phim.");

    const auto month = settled(kx::rankingProvider(kx::RankingRange::month));
    ASSERT_TRUE(month.hasValue());
    EXPECT_EQ(service->requestLog().last().query.queryItemValue("range"), "month");

    // Read again: nothing is requested again.
    const qsizetype requests = service->requestLog().size();
    container->read(kx::movieDetailProvider("ho-ly-trang-bac"));
    container->read(kx::rankingProvider(kx::RankingRange::month));
    // Gives a stray request time to reach the log; without the pause the count below could be
    // right merely because it was taken too early.
    kxtest::runFor(50);
    EXPECT_EQ(service->requestLog().size(), requests);

    const auto categories = settled(kx::categoriesProvider);
    ASSERT_TRUE(categories.hasValue());
    EXPECT_FALSE(categories.value().fromCache);
}

TEST_F(CatalogProvidersTest, ScheduleRemindersFollowTheSignedInUser) {
    // Both listeners last to the end of the test, so a change of user can trigger a new request
    // without a read in between.
    auto reminders = container->listen(kx::scheduleMineProvider, [](const AsyncValue<kx::ScheduleMine>&) {});
    auto home = container->listen(kx::homeProvider, [](const AsyncValue<kx::Cached<kx::HomeData>>&) {});
    const auto signedOut = settled(kx::scheduleMineProvider);
    EXPECT_TRUE(signedOut.showsError());
    EXPECT_EQ(signedOut.errorMessage(), "Bạn cần đăng nhập.");
    // The error comes from the app itself: signed out, the reminders fail before a request is
    // sent.
    EXPECT_TRUE(service->requestsTo("/api/v1/schedule/mine").isEmpty());
    ASSERT_TRUE(settled(kx::homeProvider).hasValue());

    // The token has to be there before the user id changes, because the id is what starts the
    // request that needs it.
    signIn();
    setSignedInUser("user-1");
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/schedule/mine").size() == 1; }));
    const auto mine = settled(kx::scheduleMineProvider);
    ASSERT_TRUE(mine.showsData()) << mine.errorMessage().toStdString();
    EXPECT_FALSE(mine.value().items.isEmpty());

    // The same user again: nothing new to ask.
    setSignedInUser("user-1");
    kxtest::runFor(100);
    EXPECT_EQ(service->requestsTo("/api/v1/schedule/mine").size(), 1);

    setSignedInUser("user-2");
    EXPECT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/schedule/mine").size() == 2; }));
    EXPECT_EQ(service->requestsTo("/api/v1/home").size(), 1);  // the home lists are nobody's
}

TEST_F(CatalogProvidersTest, SearchListLoadsItsFirstPageAndStays) {
    {
        // This listener ends with the block, and the check after it shows that the list still
        // exists without one.
        auto watching = container->listen(kx::searchResultsProvider(QStringLiteral("sương")),
                                          [](const kx::PagedState<kx::MovieCard>&) {});
        const auto& provider = kx::searchResultsProvider(QStringLiteral("sương"));
        ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(provider).loading; }));
        const kx::PagedState<kx::MovieCard> state = container->read(provider);
        EXPECT_FALSE(state.error);
        EXPECT_FALSE(state.items.isEmpty());
        EXPECT_EQ(state.page, 1);
        EXPECT_EQ(state.limit, 20);
        EXPECT_EQ(state.total, state.items.size());
    }
    EXPECT_TRUE(container->exists(kx::searchResultsProvider(QStringLiteral("sương"))));

    // One character is too short to search for, so loading ends with an empty list and the request
    // count stays at the 1 from the first query.
    const auto& shortQuery = kx::searchResultsProvider(QStringLiteral("a"));
    container->read(shortQuery);
    ASSERT_TRUE(kxtest::runUntil([&] { return !container->read(shortQuery).loading; }));
    EXPECT_TRUE(container->read(shortQuery).isEmpty());
    EXPECT_EQ(service->requestsTo("/api/v1/search").size(), 1);
}

}  // namespace
