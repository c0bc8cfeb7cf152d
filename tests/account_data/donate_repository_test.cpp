// The donation fund against the stand-in service: public reads without a token, the
// optional goal, a donation that turns paid while polled, donors, and VIP for stones.
#include "account_service_fixture.h"
#include "data/repositories/donate_repository.h"

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// Runs the donation repository against the service the base fixture starts, checking both what the
// repository returns and what the service received. Calls go from the repository through the
// shared client, and the recorded requests then show the token, query and body that were sent.
// Service state carries over between calls within a test, so the order of polls and purchases
// matters there. Scripted replies take the place of the sample data where odd answers are needed.
class DonateRepositoryTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        // The client exists only after the base SetUp has run, so the repository is built after
        // it.
        repository = std::make_unique<DonateRepository>(client);
    }
    std::unique_ptr<DonateRepository> repository;
};

TEST_F(DonateRepositoryTest, PublicReadsNeverCarryTheToken) {
    const DonateProgress progress = await(repository->progress());
    EXPECT_FALSE(lastTo("/donate").hasHeader("authorization"));
    EXPECT_EQ(progress.name, QStringLiteral("Quỹ xây dựng tông môn KORVANTA"));
    EXPECT_TRUE(progress.open);
    ASSERT_EQ(progress.goals.size(), 3);
    EXPECT_EQ(progress.goals[1].key, "phu-de");
    EXPECT_TRUE(progress.goals[1].done);
    EXPECT_FALSE(progress.goals[1].open);
    EXPECT_TRUE(progress.goals[0].open);
    // The fund's total is the sum of the three goals' raised amounts, 35800000.
    EXPECT_EQ(progress.raisedVnd, 21500000 + 12000000 + 2300000);
    EXPECT_EQ(progress.minAmount, 10000);
    EXPECT_EQ(progress.linhthachPer1000, 2);
    EXPECT_EQ(progress.donors, 8);

    const QList<DonorEntry> donors = await(repository->donors());
    EXPECT_FALSE(lastTo("/donate/donors").hasHeader("authorization"));
    ASSERT_EQ(donors.size(), 8);
    EXPECT_EQ(donors[0], (DonorEntry{1, "Tiêu Viêm", 5000000}));
    EXPECT_EQ(donors[2], (DonorEntry{3, "Ẩn danh", 2000000}));

    // Signed out, the public reads still work.
    signOut();
    EXPECT_EQ(await(repository->progress()).goals.size(), 3);
    EXPECT_EQ(await(repository->donors()).size(), 8);
}

TEST_F(DonateRepositoryTest, DonorsAreReadLeniently) {
    // Six entries are sent and five come back, because the bare string is no object. A rank sent
    // as the text "2" is still read as 2.
    service->script("GET", "/api/v1/donate/donors",
                    DevReply::json(QJsonObject{{"donors", QJsonArray{QJsonObject{{"rank", "2"}, {"amountVnd", 5000}},
                                                                     QJsonObject{{"name", 42}},
                                                                     QJsonObject{{"name", QJsonValue::Null}},
                                                                     QJsonObject{{"name", true}},
                                                                     QJsonObject{{"name", ""}}, "Hàn Lập"}}}),
                    1);
    const QList<DonorEntry> donors = await(repository->donors());
    ASSERT_EQ(donors.size(), 5);
    EXPECT_EQ(donors[0], (DonorEntry{2, "Ẩn danh", 5000}));
    // A numeric name becomes its digits, while a missing, null or boolean one becomes the
    // anonymous name. An empty text is a name that was sent, so it stays empty.
    EXPECT_EQ(donors[1].name, "42");
    EXPECT_EQ(donors[2].name, "Ẩn danh");
    EXPECT_EQ(donors[3].name, "Ẩn danh");
    EXPECT_EQ(donors[4].name, "");

    // An object in place of the list gives no donors and no error.
    service->script("GET", "/api/v1/donate/donors", DevReply::json(QJsonObject{{"donors", QJsonObject{{"a", 1}}}}), 1);
    EXPECT_TRUE(await(repository->donors()).isEmpty());
}

TEST_F(DonateRepositoryTest, TheGoalIsSentOnlyWhenGiven) {
    const DonateCreateResult general = await(repository->create(50000));
    // Comparing the exact bytes shows that the goal key is left out altogether, not sent as null.
    EXPECT_EQ(lastTo("/donate/create").body, R"({"amount":50000})");
    EXPECT_EQ(lastTo("/donate/create").header("authorization"), "Bearer sample-access-token");
    EXPECT_EQ(general.amount, 50000);
    // 50000 at 2 stones per 1000 gives 100.
    EXPECT_EQ(general.linhthach, 100);
    EXPECT_FALSE(general.orderCode.isEmpty());
    EXPECT_TRUE(general.qrCode.has_value());

    await(repository->create(20000, QStringLiteral("may-chu")));
    EXPECT_EQ(lastTo("/donate/create").jsonBody(), (QJsonObject{{"amount", 20000}, {"goal", "may-chu"}}));

    // The service's refusals pass unchanged.
    EXPECT_EQ(apiErrorOf(repository->create(20000, QStringLiteral("phu-de"))).code(), "DONATE_GOAL_CLOSED");
    EXPECT_EQ(apiErrorOf(repository->create(5000)).code(), "INVALID_AMOUNT");
}

TEST_F(DonateRepositoryTest, ADonationTurnsPaidWhilePolled) {
    const DonateCreateResult order = await(repository->create(100000, QStringLiteral("ung-dung-tv")));
    const DonateStatusResult first = await(repository->status(order.orderCode));
    EXPECT_EQ(lastTo("/donate/status").query.queryItemValue("orderCode"), order.orderCode);
    EXPECT_EQ(first.status, "PENDING");
    EXPECT_FALSE(first.paid);
    EXPECT_FALSE(first.ended());
    // The result is ignored because this poll only moves the order along: the first poll answers
    // PENDING and the third PAID.
    await(repository->status(order.orderCode));
    const DonateStatusResult paid = await(repository->status(order.orderCode));
    EXPECT_EQ(paid.status, "PAID");
    EXPECT_TRUE(paid.paid);
    // A paid donation does not count as ended, so code that polls has to look at paid as well as
    // ended() to know when to stop.
    EXPECT_FALSE(paid.ended());
    EXPECT_EQ(paid.linhthach, 200);

    const DonateProgress progress = await(repository->progress());
    // The goal at index 2 is the one donated to, and its total goes from 2300000 to 2400000.
    EXPECT_EQ(progress.goals[2].raisedVnd, 2300000 + 100000);
    EXPECT_EQ(progress.donors, 9);
    const QList<DonorEntry> donors = await(repository->donors());
    EXPECT_TRUE(std::any_of(donors.cbegin(), donors.cend(),
                            [](const DonorEntry& d) { return d.name == "Lâm Phong" && d.amountVnd == 100000; }));
}

TEST_F(DonateRepositoryTest, VipForStones) {
    // The call returns the balance left after the purchase, here 5800.
    EXPECT_EQ(await(repository->buyVipWithLinhthach(1)), 6400 - 600);
    EXPECT_EQ(lastTo("/vip/buy").jsonBody(), (QJsonObject{{"months", 1}}));

    // No check of the month count here: the service answers for it.
    const ApiException invalid = apiErrorOf(repository->buyVipWithLinhthach(3));
    EXPECT_EQ(invalid.code(), "INVALID_MONTHS");
    EXPECT_EQ(lastTo("/vip/buy").jsonBody(), (QJsonObject{{"months", 3}}));

    // This relies on the first purchase: the 5800 left falls short of 6000, which the starting
    // 6400 would have covered.
    const ApiException poor = apiErrorOf(repository->buyVipWithLinhthach(12));
    EXPECT_EQ(poor.code(), "INSUFFICIENT_LINHTHACH");
    EXPECT_EQ(poor.details().value("required").toInt(), 6000);

    // The new balance is read strictly, so even the text "5800" gives 0, whereas a fraction is cut
    // to a whole number.
    for (const QJsonValue& sent : {QJsonValue("5800"), QJsonValue(QJsonValue::Null), QJsonValue(true)}) {
        service->script("POST", "/api/v1/vip/buy", DevReply::json(QJsonObject{{"linhthach", sent}}), 1);
        EXPECT_EQ(await(repository->buyVipWithLinhthach(1)), 0);
    }
    service->script("POST", "/api/v1/vip/buy", DevReply::json(QJsonObject{{"linhthach", 5800.9}}), 1);
    EXPECT_EQ(await(repository->buyVipWithLinhthach(1)), 5800);
}

TEST_F(DonateRepositoryTest, SignedOutCallsFailBeforeSending) {
    signOut();
    EXPECT_EQ(apiErrorOf(repository->create(50000)).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(repository->status(QStringLiteral("DN1"))).code(), "UNAUTHORIZED");
    EXPECT_EQ(apiErrorOf(repository->buyVipWithLinhthach(1)).code(), "UNAUTHORIZED");
    // The empty log shows that the refusals came from the client side, without any request leaving
    // it. The order code above therefore need not exist.
    EXPECT_TRUE(service->requestLog().isEmpty());
}

}  // namespace
