// Exclusive sections of sensitive posts against the stand-in service: they run after
// earlier sections, after the authorised requests in flight (at most the drain limit)
// and after any refresh, and hold back new requests and other refreshes meanwhile.
#include "auth_fixture.h"

#include "platform/async/completion.h"

#include <QElapsedTimer>

namespace {

using namespace std::chrono_literals;

using devservice::DevReply;
using kx::ExclusivePoster;
using kxtest::AuthNetworkTest;
using kxtest::start;
using Calls = std::vector<std::shared_ptr<kxtest::Outcome>>;

const QString changePath = QStringLiteral("/api/v1/auth/change-password");

class ExclusiveSectionTest : public AuthNetworkTest {
protected:
    // A password change as the session makes it: the post and the saving of the pair
    // that the answer carries, both inside one section.
    QCoro::Task<QJsonObject> changePassword(QString current, QString next) {
        const QJsonObject body{{"currentPassword", current}, {"newPassword", next}};
        return client->exclusive<QJsonObject>(
            [body, store = tokens](ExclusivePoster poster) -> QCoro::Task<QJsonObject> {
                QJsonObject answer = co_await poster.postExclusive("/auth/change-password", body);
                const kx::TokenPair pair = kx::TokenPair::fromApi(answer).value();
                co_await store->save(pair);
                co_return answer;
            });
    }
};

TEST_F(ExclusiveSectionTest, ARequestStartedDuringTheSectionWaitsAndCarriesTheSavedPair) {
    signIn();
    const auto change = start(changePassword(kxtest::samplePassword, "matkhau-moi-456"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(changePath).size() == 1; }));
    const auto later = start(client->get("/me"));
    ASSERT_TRUE(kxtest::allDone({change, later}));

    EXPECT_TRUE(change->value) << change->code().toStdString();
    EXPECT_TRUE(later->value) << later->code().toStdString();
    EXPECT_EQ(bearersTo(changePath), QList<QByteArray>{"Bearer access-1"});
    // Sent only once the section had saved the new pair: no expired answer, no refresh.
    EXPECT_EQ(bearersTo("/api/v1/me"), QList<QByteArray>{"Bearer access-2"});
    EXPECT_EQ(auth->refreshCalls(), 0);
}

TEST_F(ExclusiveSectionTest, RequestsInFlightHoldASectionBackAtMostTheDrainLimit) {
    signIn();
    auth->changePasswordDelay = 0ms;

    // A request that ends soon is waited for, not the whole limit.
    DevReply slow = DevReply::json(QJsonObject{});
    slow.delayMs = 200;
    service->script("GET", "/api/v1/slow", slow);
    const auto finishing = start(client->get("/slow"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/slow").size() == 1; }));
    QElapsedTimer clock;
    clock.start();
    const auto first = start(changePassword(kxtest::samplePassword, "matkhau-moi-456"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(changePath).size() == 1; }));
    EXPECT_TRUE(finishing->done);
    EXPECT_LT(clock.elapsed(), 5000);

    // A request that hangs holds the next section back only as long as the limit.
    client->refresher().setDrainWaitLimit(400ms);
    DevReply hang = DevReply::json(QJsonObject{});
    hang.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("GET", "/api/v1/hang", hang);
    const auto hanging = start(client->get("/hang"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/hang").size() == 1; }));
    clock.restart();
    const auto second = start(changePassword("matkhau-moi-456", "matkhau-moi-789"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(changePath).size() == 2; }));
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_TRUE(kxtest::allDone({first, second}));
    EXPECT_TRUE(second->value) << second->code().toStdString();
    EXPECT_FALSE(hanging->done);
}

TEST_F(ExclusiveSectionTest, SectionsWaitForARefreshAndRunInTheOrderAsked) {
    signIn(10s);
    auth->refreshDelay = 300ms;
    const auto request = start(client->get("/me"));  // refreshes first
    ASSERT_TRUE(kxtest::runUntil([&] { return auth->refreshCalls() == 1; }));
    // The second change only works after the first: it gives the first's new password.
    const auto first = start(changePassword(kxtest::samplePassword, "matkhau-moi-456"));
    const auto second = start(changePassword("matkhau-moi-456", "matkhau-moi-789"));
    ASSERT_TRUE(kxtest::allDone({request, first, second}));

    for (const auto& outcome : {request, first, second})
        EXPECT_TRUE(outcome->value) << outcome->code().toStdString();
    EXPECT_EQ(auth->refreshCalls(), 1);
    EXPECT_EQ(bearersTo(changePath), (QList<QByteArray>{"Bearer access-2", "Bearer access-3"}));
    EXPECT_TRUE(auth->passwordMatches(kxtest::sampleEmail, "matkhau-moi-789"));
    EXPECT_EQ(tokens->cached()->accessToken, "access-4");
}

TEST_F(ExclusiveSectionTest, AnExclusivePostRefreshesAsTheSectionsOwner) {
    // No pair: refused before anything is sent.
    const auto unsigned_ = start(client->postExclusive("/auth/change-password", {}));
    ASSERT_TRUE(kxtest::allDone({unsigned_}));
    EXPECT_EQ(unsigned_->code(), "UNAUTHORIZED");
    EXPECT_EQ(unsigned_->error->statusCode(), 401);
    EXPECT_TRUE(service->requestLog().isEmpty());

    // About to expire: refreshed first, inside its own section.
    signIn(10s);
    EXPECT_TRUE(kxtest::await(changePassword(kxtest::samplePassword, "matkhau-moi-456")).contains("accessToken"));
    EXPECT_EQ(auth->refreshCalls(), 1);
    EXPECT_EQ(bearersTo(changePath), QList<QByteArray>{"Bearer access-2"});

    // Expired at the service: refreshed once and sent once more.
    auth->expireAccessToken();
    EXPECT_TRUE(kxtest::await(changePassword("matkhau-moi-456", "matkhau-moi-789")).contains("accessToken"));
    EXPECT_EQ(auth->refreshCalls(), 2);
    EXPECT_EQ(bearersTo(changePath),
              (QList<QByteArray>{"Bearer access-2", "Bearer access-3", "Bearer access-4"}));

    // A locked account ends the session.
    service->script("POST", changePath, DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản bị khóa."));
    const auto locked = start(changePassword("matkhau-moi-789", "matkhau-moi-000"));
    ASSERT_TRUE(kxtest::allDone({locked}));
    EXPECT_EQ(locked->code(), "ACCOUNT_LOCKED");
    EXPECT_EQ(signOuts, std::vector<kx::SignOutReason>{kx::SignOutReason::locked});
    EXPECT_FALSE(tokens->cached());
    EXPECT_FALSE(client->refresher().exclusiveQueued());
}

TEST_F(ExclusiveSectionTest, ARefreshAskedDuringABodyWaitsAndTakesThePairItSaved) {
    signIn();
    const kx::TokenPair saved{"access-saved", "refresh-saved", std::nullopt, std::nullopt};
    auto gate = kx::Completion::make();
    bool running = false;
    const auto section = start(client->exclusive<QJsonObject>(
        [&running, gate, store = tokens, saved](ExclusivePoster) -> QCoro::Task<QJsonObject> {
            running = true;
            co_await *gate;
            co_await store->save(saved);
            co_return QJsonObject{};
        }));
    ASSERT_TRUE(kxtest::runUntil([&] { return running; }));

    std::optional<kx::TokenPair> refreshed;
    kx::spawn(client->refresher().refresh(), [&](kx::TokenPair pair) { refreshed = pair; },
              [](std::exception_ptr) { ADD_FAILURE() << "the refresh failed"; });
    kxtest::runFor(100);
    EXPECT_FALSE(refreshed);
    gate->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return refreshed.has_value(); }));
    EXPECT_EQ(*refreshed, saved);
    EXPECT_EQ(auth->refreshCalls(), 0);
    ASSERT_TRUE(kxtest::allDone({section}));
}

}  // namespace
