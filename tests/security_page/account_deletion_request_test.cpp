// Asking for the account's deletion against the stand-in service: the request waits for
// a running token refresh and holds every refresh back while it runs, and the answer
// becomes the scheduled date.
#include "../auth/auth_repository_fixture.h"

#include "devservice/auth_accounts.h"
#include "services/session/account_deletion_api.h"

namespace {

using namespace std::chrono_literals;
using kxtest::samplePassword;

class AccountDeletionRequest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        deletion = std::make_shared<kx::AccountDeletionApi>(api);
    }
    QList<devservice::DevRequest> posts() const { return sentTo("/me/delete-request"); }

    std::shared_ptr<kx::AccountDeletionApi> deletion;
};

TEST_F(AccountDeletionRequest, WaitsForARunningRefreshAndSendsOnce) {
    signIn();
    auth->expireAccessToken();
    auth->refreshDelay = 400ms;
    auto probe = kxtest::startCall(api->get(QStringLiteral("/me")));
    ASSERT_TRUE(kxtest::runUntil([&] { return auth->refreshCalls() == 1; }));

    auto asked = kxtest::startCall(deletion->request(samplePassword));
    ASSERT_TRUE(kxtest::runUntil([&] { return asked->done && probe->done; }));
    ASSERT_FALSE(asked->error);
    const QList<devservice::DevRequest> sent = posts();
    ASSERT_EQ(sent.size(), 1) << "sent once, with the refreshed token";
    EXPECT_EQ(sent[0].jsonBody(), (QJsonObject{{"password", samplePassword}}));
    EXPECT_EQ(auth->refreshesIssued(), 1);
}

TEST_F(AccountDeletionRequest, NoRefreshStartsWhileItRuns) {
    signIn();
    auth->deleteRequestDelay = 500ms;
    std::optional<kx::DeletionScheduled> scheduled;
    int refreshesAtTheAnswer = -1;
    bool failed = false;
    // Read when the answer comes back: a refresh let go after it may follow in the same
    // turn of the loop.
    kx::spawn(
        deletion->request(samplePassword),
        [&](const kx::DeletionScheduled& value) {
            scheduled = value;
            refreshesAtTheAnswer = auth->refreshCalls();
        },
        [&](std::exception_ptr) { failed = true; });
    ASSERT_TRUE(kxtest::runUntil([&] { return posts().size() == 1; }));
    // The service has ended the session: this call would refresh at once if it could.
    auto probe = kxtest::startCall(api->get(QStringLiteral("/me")));
    kxtest::runUntil([&] { return scheduled.has_value() || failed; });
    ASSERT_TRUE(scheduled.has_value());
    EXPECT_EQ(refreshesAtTheAnswer, 0) << "held back until the request was answered";
    ASSERT_TRUE(kxtest::runUntil([&] { return probe->done; }));

    const devservice::DevAccount* account = auth->accounts().find(QStringLiteral("lamphong@korvanta.test"));
    ASSERT_TRUE(account->deletionScheduledAt);
    EXPECT_EQ(scheduled->graceDays, 30);
    ASSERT_TRUE(scheduled->scheduledAt);
    EXPECT_EQ(scheduled->scheduledAt->toSecsSinceEpoch(), account->deletionScheduledAt->toSecsSinceEpoch());
    EXPECT_EQ(scheduled->scheduledAt->timeSpec(), Qt::LocalTime);
}

TEST_F(AccountDeletionRequest, AWrongPasswordIsRefused) {
    signIn();
    const kx::ApiException error = kxtest::failureOf(deletion->request(QStringLiteral("sai")));
    EXPECT_EQ(error.code(), "WRONG_PASSWORD");
    EXPECT_FALSE(auth->accounts().find(QStringLiteral("lamphong@korvanta.test"))->deletionScheduledAt);
}

}  // namespace
