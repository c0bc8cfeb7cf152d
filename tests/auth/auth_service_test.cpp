// The stand-in service's accounts through the authentication client: the sample accounts
// and what each shows at sign-in, the device limit and its replacement, registration,
// reset by security answer with its lock, the security question, the forced password
// change, the cancelling of a pending deletion, and the providers.
#include "auth_repository_fixture.h"

#include "services/session/auth_exceptions.h"
#include "services/session/auth_providers.h"
#include "data/models/json_date.h"
#include "data/repositories/me_repository.h"

namespace {

using kx::ApiException;
using kx::SignOutReason;
using kxtest::AuthRepositoryTest;
using kxtest::await;
using kxtest::failureOf;
using kxtest::samplePassword;

using AuthServiceTest = AuthRepositoryTest;

// Each row signs in on the same repository, so every turn replaces the stored session of the row
// before. The two flags are checked twice: in the sign-in answer, and for the security question
// again in me(), which must agree with it about the user and the device row too.
TEST_F(AuthServiceTest, TheSampleAccountsSignInAsTheirStateSays) {
    const struct {
        const char* login;
        bool needsSecurityQuestion;
        bool mustChangePassword;
    } accounts[] = {
        {"lamphong@korvanta.test", false, false},
        {"LamPhong", false, false},  // a user name, in any letter case
        {"doimatkhau@korvanta.test", true, true},
        {"chuacauhoi@korvanta.test", true, false},
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.login);
        const kx::AuthSession session = await(repository->login(a.login, samplePassword));
        EXPECT_EQ(session.needsSecurityQuestion, a.needsSecurityQuestion);
        EXPECT_EQ(session.mustChangePassword, a.mustChangePassword);
        EXPECT_EQ(tokens->cached(), session.tokens);
        const kx::MeResult me = await(repository->me());
        EXPECT_EQ(me.user, session.user);
        EXPECT_EQ(me.deviceRowId, session.device.id);
        EXPECT_EQ(me.deviceType, "desktop");
        EXPECT_EQ(me.needsSecurityQuestion, a.needsSecurityQuestion);
    }

    // A wrong password for a known address and a right password for an unknown one give the same
    // code, so the answer does not tell whether the address has an account.
    EXPECT_EQ(failureOf(repository->login("lamphong@korvanta.test", "sai-mat-khau")).code(), "INVALID_CREDENTIALS");
    EXPECT_EQ(failureOf(repository->login("khongco@korvanta.test", samplePassword)).code(), "INVALID_CREDENTIALS");

    // The password is the right one, so this refusal comes from the state of the account and not
    // from the credentials.
    const ApiException locked = failureOf(repository->login("bikhoa@korvanta.test", samplePassword));
    EXPECT_EQ(locked.code(), "ACCOUNT_LOCKED");
    EXPECT_EQ(locked.statusCode(), 403);

    const ApiException pending = failureOf(repository->login("choxoa@korvanta.test", samplePassword));
    EXPECT_EQ(pending.code(), "ACCOUNT_DELETION_PENDING");
    // The date sits two levels down, in details.deletion.scheduledAt. jDate gives an optional, so
    // the assertion below has to come before the value is dereferenced.
    const std::optional<QDateTime> scheduled =
        kx::jDate(pending.details().value("deletion").toObject().value("scheduledAt"));
    ASSERT_TRUE(scheduled);
    // daysTo counts the midnights between the two times, not spans of 24 hours, so the result can
    // shift by one with the hour of the run. The tolerance accepts 11 to 13.
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().daysTo(*scheduled), 12, 1);

    // Cancelling the deletion goes without a token, with the e-mail address and password.
    kx::ApiClient::DeleteOptions cancel;
    // The last sign-in that succeeded was another account's, and this account was refused one, so
    // the request names its account by the body alone.
    cancel.auth = false;
    cancel.body = QJsonObject{{"email", "choxoa@korvanta.test"}, {"password", samplePassword}};
    await(api->del("/me/delete-request", cancel));
    EXPECT_FALSE(sentTo("/me/delete-request")[0].hasHeader("authorization"));
    // The same credentials that were refused above now sign in, which shows that the cancelling
    // took effect on the service.
    EXPECT_FALSE(await(repository->login("choxoa@korvanta.test", samplePassword)).tokens.accessToken.isEmpty());
}

TEST_F(AuthServiceTest, AHeldDesktopSlotRefusesTheSignInUntilTheOldDeviceIsReplaced) {
    // The third argument of login is left out here, so the taken slot is reported instead of
    // replaced. The typed failureOf gives access to the device details that the general exception
    // does not name.
    const kx::DeviceLimitException limit =
        failureOf<kx::DeviceLimitException>(repository->login("dumay@korvanta.test", samplePassword));
    EXPECT_EQ(limit.statusCode(), 409);
    EXPECT_EQ(limit.existingDevice().type, "desktop");
    EXPECT_EQ(limit.existingDevice().name, "PC phòng khách");
    EXPECT_EQ(limit.existingDevice().platform, "windows");
    ASSERT_TRUE(limit.existingDevice().lastSeenAt);
    // secsTo runs from the last sighting to now, so a time in the past is positive: 5 hours are
    // 18000 seconds, accepted from 17940 to 18060.
    EXPECT_NEAR(limit.existingDevice().lastSeenAt->secsTo(QDateTime::currentDateTimeUtc()), 5 * 3600, 60);
    ASSERT_EQ(limit.devices().size(), 2);
    EXPECT_FALSE(tokens->cached());

    // Passing true puts this device in the place of the old desktop. The count stays at two: "PC
    // phòng khách" is gone from the names below, and the other device of the account keeps its
    // session.
    const kx::AuthSession session = await(repository->login("dumay@korvanta.test", samplePassword, true));
    const QList<kx::AuthDevice> devices = await(repository->devices());
    ASSERT_EQ(devices.size(), 2);
    QStringList names;
    for (const kx::AuthDevice& device : devices) {
        names.append(device.name);
        // Comparing the two booleans checks both directions: the row of this session must be
        // marked current, and the other row must not be.
        EXPECT_EQ(device.current, device.id == session.device.id);
    }
    // Sorting makes the check independent of the order in which the service lists devices. The
    // sort goes by character code, so "M" comes before "Đ", and the expected list is written in
    // that order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Máy thử", "Điện thoại của Thư"}));
}

TEST_F(AuthServiceTest, RegistrationOpensASignedInAccount) {
    // Every text but the password has spaces around it. The body expected below shows which are
    // trimmed before sending: name, e-mail address and question are, while the answer goes out
    // exactly as typed.
    kx::RegisterArgs args{.name = "  Mai Anh ", .email = " mai.anh@korvanta.test ", .password = "matkhau-mai-1",
                          .question = " Tên trường tiểu học của bạn? ", .answer = " Kim Đồng "};
    const kx::AuthSession session = await(repository->registerAccount(args));
    const devservice::DevRequest sent = sentTo("/auth/register").last();
    EXPECT_FALSE(sent.hasHeader("authorization"));
    // The whole body is compared as text, so the order of the keys counts as well as their values.
    // A new field in the request or in the device object has to be added here.
    EXPECT_EQ(QString::fromUtf8(sent.body),
              R"({"name":"Mai Anh","email":"mai.anh@korvanta.test","password":"matkhau-mai-1",)"
              R"("question":"Tên trường tiểu học của bạn?","answer":" Kim Đồng ","device":)"
              R"({"deviceId":"device-1","type":"desktop","platform":"macos","name":"Máy thử","appVersion":"0.1.0"}})");
    EXPECT_EQ(session.user.name, "Mai Anh");
    EXPECT_FALSE(session.needsSecurityQuestion);
    EXPECT_EQ(tokens->cached(), session.tokens);
    // The address was registered in lower case and is looked up in capitals, so this passes only
    // if letter case is ignored. The stored question is the trimmed one.
    EXPECT_EQ(await(repository->forgotQuestion("MAI.ANH@korvanta.test")).question, "Tên trường tiểu học của bạn?");

    // Each row breaks one rule and keeps the other fields acceptable, so the code can only come
    // from that rule. The first row relies on the registration above having succeeded. In the
    // second, 30 letters of 3 bytes make 90 bytes, though 30 characters alone would be a fair
    // length.
    const struct {
        const char* name;
        kx::RegisterArgs args;
        const char* code;
    } refusals[] = {
        {"the same e-mail address in other letters", {.name = "B", .email = "Mai.Anh@korvanta.test",
          .password = "matkhau-b-1", .question = "Câu hỏi?", .answer = "abc"}, "EMAIL_TAKEN"},
        {"thirty 3-byte letters", {.name = "C", .email = "c@korvanta.test", .password = QString(30, u'ệ'),
          .question = "Câu hỏi?", .answer = "abc"}, "PASSWORD_TOO_LONG"},
        {"an answer of one letter", {.name = "D", .email = "d@korvanta.test", .password = "matkhau-d-1",
          .question = "Câu hỏi?", .answer = "  ộ "}, "ANSWER_TOO_SHORT"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(failureOf(repository->registerAccount(r.args)).code(), r.code);
    }
}

TEST_F(AuthServiceTest, AResetByTheAnswerEndsEverySessionAndFiveWrongAnswersLockIt) {
    // Signing in first gives the reset a session to end. Without it the checks of the empty token
    // store and of the reported sign-out would prove nothing.
    signIn();
    EXPECT_EQ(await(repository->forgotQuestion(" lamphong@korvanta.test ")).question,
              "Tên con vật nuôi đầu tiên của bạn?");
    EXPECT_EQ(sentTo("/auth/forgot/question")[0].body, R"({"email":"lamphong@korvanta.test"})");
    EXPECT_EQ(failureOf(repository->forgotQuestion("khongco@korvanta.test")).code(), "NOT_FOUND");

    // The answer counts without marks, letter case and extra spaces.
    await(repository->forgotReset({.email = "lamphong@korvanta.test", .answer = "  mèo   MƯỚP ",
                                   .newPassword = "matkhau-moi-456"}));
    // The answer is sent with its spaces, marks and capitals, so the comparison that ignores them
    // takes place on the service. The request also names this device.
    EXPECT_EQ(QString::fromUtf8(sentTo("/auth/forgot/reset")[0].body),
              R"({"email":"lamphong@korvanta.test","answer":"  mèo   MƯỚP ","newPassword":"matkhau-moi-456","deviceId":"device-1"})");
    EXPECT_FALSE(sentTo("/auth/forgot/reset")[0].hasHeader("authorization"));
    EXPECT_FALSE(tokens->cached());
    // Comparing the whole vector proves that exactly one sign-out was reported, with this reason.
    // The lines around it check the other ends: the client's store is empty, and the service has
    // no session row left for the user.
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::manual});
    EXPECT_TRUE(auth->accounts().rowsOf("u-1001").isEmpty());
    EXPECT_TRUE(auth->passwordMatches(kxtest::sampleEmail, "matkhau-moi-456"));

    // The answer has three letters and the password nine characters, so neither is too short and
    // the attempts fail on the answer alone.
    const kx::ForgotResetArgs wrong{.email = "lamphong@korvanta.test", .answer = "chó", .newPassword = "matkhau-3"};
    // The fifth miss still answers WRONG_ANSWER. The lock shows only from the next attempt on.
    for (int miss = 1; miss <= 5; ++miss)
        EXPECT_EQ(failureOf(repository->forgotReset(wrong)).code(), "WRONG_ANSWER") << miss;
    // The sixth attempt carries the right answer and is refused all the same, so a locked account
    // does not get its answer accepted.
    const kx::AnswerLockedException locked = failureOf<kx::AnswerLockedException>(repository->forgotReset(
        {.email = "lamphong@korvanta.test", .answer = "Mèo Mướp", .newPassword = "matkhau-moi-789"}));
    EXPECT_EQ(locked.statusCode(), 429);
    ASSERT_TRUE(locked.retryAfterSec());
    // The wait is about an hour. The lower bound leaves some 100 seconds for a slow run, and the
    // upper one accepts a single second over 3600.
    EXPECT_GT(*locked.retryAfterSec(), 3500);
    EXPECT_LE(*locked.retryAfterSec(), 3601);
    EXPECT_TRUE(auth->passwordMatches(kxtest::sampleEmail, "matkhau-moi-456"));
}

TEST_F(AuthServiceTest, TheSecurityQuestionIsSetWithTheCurrentPassword) {
    await(repository->login("chuacauhoi@korvanta.test", samplePassword));
    const kx::SecurityQuestionInfo before = await(repository->securityQuestion());
    // A missing question is nullopt, not an empty string, while the suggestions come with it in
    // the same answer.
    EXPECT_EQ(before.question, std::nullopt);
    EXPECT_EQ(before.suggestions.size(), 5);
    EXPECT_EQ(await(repository->suggestedQuestions()), before.suggestions);

    const struct {
        const char* name;
        kx::SetSecurityQuestionArgs args;
        const char* code;
    } refusals[] = {
        {"wrong password", {.currentPassword = "sai", .question = "Món ăn bạn ghét nhất?", .answer = "rau má"},
         "WRONG_PASSWORD"},
        {"short answer", {.currentPassword = samplePassword, .question = "Món ăn bạn ghét nhất?", .answer = " ạ "},
         "ANSWER_TOO_SHORT"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        // Both refusals are status 400, also the wrong password. After the loop the tokens must
        // still be there: a mistyped password here does not end the session.
        const ApiException error = failureOf(repository->setSecurityQuestion(r.args));
        EXPECT_EQ(error.code(), r.code);
        EXPECT_EQ(error.statusCode(), 400);
    }
    EXPECT_TRUE(tokens->cached());

    await(repository->setSecurityQuestion(
        {.currentPassword = samplePassword, .question = "  Món ăn bạn ghét nhất? ", .answer = " Rau má "}));
    // The refused attempts come before this one, so last() is needed to pick the accepted request.
    const devservice::DevRequest sent = sentTo("/auth/security-question").last();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(QString::fromUtf8(sent.body),
              R"({"currentPassword":"matkhau-mau-123","question":"Món ăn bạn ghét nhất?","answer":" Rau má "})");
    EXPECT_EQ(await(repository->securityQuestion()).question, "Món ăn bạn ghét nhất?");
    EXPECT_FALSE(await(repository->me()).needsSecurityQuestion);
}

TEST_F(AuthServiceTest, AForcedPasswordChangeClearsTheFlag) {
    await(repository->login("doimatkhau@korvanta.test", samplePassword));
    // Giving the current password as the new one is refused, so the forced change cannot be met by
    // keeping the old password.
    EXPECT_EQ(failureOf(repository->changePassword({.currentPassword = samplePassword, .newPassword = samplePassword}))
                  .code(),
              "SAME_PASSWORD");
    const kx::ChangePasswordResult result =
        await(repository->changePassword({.currentPassword = samplePassword, .newPassword = "matkhau-moi-456"}));
    EXPECT_EQ(result.otherDevicesSignedOut, 0);
    // The client's stored access token must be the one the service holds as current after the
    // change, or the me() call below would go out with an outdated one.
    EXPECT_EQ(tokens->cached()->accessToken, auth->current()->accessToken);
    EXPECT_FALSE(await(repository->me()).mustChangePassword);
    // Unlike a reset by security answer, a password change keeps this device signed in, so no
    // sign-out is reported.
    EXPECT_TRUE(signOuts.empty());
}

TEST_F(AuthServiceTest, EachUserHasOneRecordThatTheSignInAndAccountRoutesShare) {
    // The profile repository shares the API client with the sign-in repository, so its calls
    // follow whichever account signed in last.
    kx::MeRepository profile(api);
    const kx::AuthSession signedIn = await(repository->login("lamphong@korvanta.test", samplePassword));
    const kx::MeResult before = await(repository->me());
    ASSERT_TRUE(before.vip.expiresAt);

    // A rename, and a month of VIP bought with stones, as the account routes answer them.
    EXPECT_EQ(await(profile.patch("Phong Lâm")).name, "Phong Lâm");
    await(api->post(QStringLiteral("/vip/buy"), kx::ApiPostOptions{.body = QJsonObject{{"months", 1}}}));
    const kx::MeResult after = await(repository->me());
    EXPECT_EQ(after.user.name, "Phong Lâm");
    EXPECT_EQ(after.user.linhthach, before.user.linhthach - 600);
    ASSERT_TRUE(after.vip.expiresAt);
    // The month is added to the old expiry and not to today, so the time left is kept. The
    // purchase takes 600 stones from the balance.
    EXPECT_EQ(*after.vip.expiresAt, before.vip.expiresAt->addMonths(1));
    EXPECT_EQ(after.vip.lastPlanMonths, 1);

    // A VIP order paid at the stand-in's bank shows in the session's record too.
    const QJsonObject order =
        await(api->post(QStringLiteral("/payments/create"), kx::ApiPostOptions{.body = QJsonObject{{"months", 6}}}));
    ASSERT_EQ(kxtest::callDevService(*service, "POST", "/__payments/" + order["orderCode"].toString(),
                                     R"({"status": "paid"})").first, 200);
    const kx::MeResult paid = await(repository->me());
    // The difference is taken from the state after the first purchase: the paid order adds 132
    // stones, so against the start the balance is 600 - 132 = 468 lower.
    EXPECT_EQ(paid.user.linhthach, after.user.linhthach + 132);
    ASSERT_TRUE(paid.vip.expiresAt);
    EXPECT_EQ(*paid.vip.expiresAt, after.vip.expiresAt->addMonths(6));
    EXPECT_EQ(paid.vip.lastPlanMonths, 6);

    // Another account renames only itself.
    await(repository->login("chuacauhoi@korvanta.test", samplePassword));
    EXPECT_EQ(await(profile.patch("Người Thử")).name, "Người Thử");
    EXPECT_EQ(await(repository->me()).user.name, "Người Thử");
    // Signing in again reads the record afresh: the rename made before the switch is kept, and the
    // other account's rename has not reached it.
    const kx::AuthSession again = await(repository->login("lamphong@korvanta.test", samplePassword));
    EXPECT_EQ(again.user.name, "Phong Lâm");
    EXPECT_EQ(again.user.id, signedIn.user.id);
}

TEST_F(AuthServiceTest, TheProvidersUseTheContainersClientAndIdentity) {
    kx::ProviderContainer container({
        kx::apiClientProvider.overrideWithValue(api),
        kx::deviceIdentityProvider.overrideWithValue(thisDevice()),
    });
    // This local name hides the fixture's repository, so the calls below go through the one the
    // container built. The second read must give the same object, as callers share one repository.
    const auto repository = container.read(kx::authRepositoryProvider);
    EXPECT_EQ(repository, container.read(kx::authRepositoryProvider));
    EXPECT_EQ(repository->bestEffortLimit(), kx::AuthRepository::defaultBestEffortLimit);
    await(repository->login(kxtest::sampleEmail, samplePassword));
    EXPECT_EQ(sentTo("/auth/login")[0].jsonBody().value("device").toObject().value("deviceId"), "device-1");

    // The first read starts the request and its value is not there yet. runUntil lets the answer
    // arrive, and only then may value() be read.
    container.read(kx::suggestedQuestionsProvider);
    ASSERT_TRUE(kxtest::runUntil([&] { return container.read(kx::suggestedQuestionsProvider).hasValue(); }));
    EXPECT_EQ(container.read(kx::suggestedQuestionsProvider).value().size(), 5);
}

}  // namespace
