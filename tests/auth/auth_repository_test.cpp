// The authentication client's own rules against the stand-in service: request bodies in
// their order and without a bearer where the call says so, the conflict retry, the two
// converted errors, the token effects of sign-in, sign-out, reset, password change and
// device removal, and the lenient reading of answers.
#include "auth_repository_fixture.h"

#include "services/session/auth_exceptions.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;
using kx::ApiException;
using kx::SignOutReason;
using kxtest::AuthRepositoryTest;
using kxtest::await;
using kxtest::failureOf;
using kxtest::samplePassword;
using kxtest::startCall;

const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString changePath = QStringLiteral("/api/v1/auth/change-password");

DevReply stalled() {
    DevReply reply = DevReply::json(QJsonObject{});
    reply.cut = DevReply::Cut::stallBeforeAnswer;
    return reply;
}

DevReply jsonReply(const char* text, int status = 200) {
    return DevReply::raw(status, "application/json", text);
}

TEST_F(AuthRepositoryTest, LoginSendsItsMembersInOrderWithoutABearerAndStoresThePair) {
    signIn();  // a stored pair: a sign-in still goes without it
    const QString firstRow = auth->accounts().rowByAccessToken("access-1")->id;

    const kx::AuthSession session = await(repository->login("  lamphong@korvanta.test \n", samplePassword));
    const QList<devservice::DevRequest> sent = service->requestsTo(loginPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].hasHeader("authorization"));
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(QString::fromUtf8(sent[0].body),
              R"({"email":"lamphong@korvanta.test","password":"matkhau-mau-123","device":)"
              R"({"deviceId":"device-1","type":"desktop","platform":"macos","name":"Máy thử","appVersion":"0.1.0"}})");

    EXPECT_EQ(session.tokens.accessToken, auth->current()->accessToken);
    EXPECT_EQ(session.tokens.refreshToken, auth->current()->refreshToken);
    EXPECT_TRUE(session.tokens.accessExpiresAt);
    EXPECT_EQ(tokens->cached(), session.tokens);
    EXPECT_EQ(session.user.id, "u-1001");
    EXPECT_EQ(session.user.name, "Lâm Phong");
    EXPECT_TRUE(session.vip.isVip);
    EXPECT_EQ(session.device.type, "desktop");
    EXPECT_EQ(session.device.name, "Máy thử");
    // The device signed in again: it keeps its row, and its earlier tokens stop working.
    EXPECT_EQ(session.device.id, firstRow);
    EXPECT_EQ(auth->accounts().rowByAccessToken("access-1"), nullptr);
    EXPECT_FALSE(session.needsSecurityQuestion);
    EXPECT_FALSE(session.mustChangePassword);

    await(repository->login("lamphong", samplePassword, true));
    EXPECT_TRUE(service->requestsTo(loginPath).last().body.endsWith(R"("appVersion":"0.1.0"},"replaceDevice":true})"));
}

TEST_F(AuthRepositoryTest, ALoginInConflictIsTriedOnceMoreAfter300Ms) {
    service->script("POST", loginPath, DevReply::error(409, "DEVICE_CONFLICT", "Xung đột lần 1."), 1);
    service->script("POST", loginPath, DevReply::error(409, "DEVICE_CONFLICT", "Xung đột lần 2."), 1);
    const auto login = startCall(repository->login("lamphong@korvanta.test", samplePassword));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(loginPath).size() == 1; }));
    QElapsedTimer apart;
    apart.start();
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(loginPath).size() == 2; }));
    EXPECT_GE(apart.elapsed(), 280);
    EXPECT_LE(apart.elapsed(), 400);
    ASSERT_TRUE(kxtest::runUntil([&] { return login->done; }));
    kxtest::runFor(500);
    EXPECT_EQ(service->requestsTo(loginPath).size(), 2);
    const QList<devservice::DevRequest> sent = service->requestsTo(loginPath);
    EXPECT_EQ(sent[0].body, sent[1].body);
    try {
        std::rethrow_exception(login->error);
    } catch (const ApiException& error) {
        EXPECT_EQ(error.code(), "DEVICE_CONFLICT");
        EXPECT_EQ(error.message(), "Xung đột lần 2.");
    }
    EXPECT_FALSE(tokens->cached());

    // One conflict, then the service signs in.
    service->script("POST", loginPath, DevReply::error(409, "DEVICE_CONFLICT", "Xung đột."), 1);
    EXPECT_EQ(await(repository->login("lamphong@korvanta.test", samplePassword)).user.id, "u-1001");
    EXPECT_EQ(service->requestsTo(loginPath).size(), 4);
    EXPECT_TRUE(tokens->cached());
}

TEST_F(AuthRepositoryTest, ADeviceLimitBecomesADeviceLimitExceptionWithTheDevicesItNames) {
    const QByteArray devices = R"([
        {"type":"phone","name":"P1"}, {"type":"tv","name":"T1"}, {"type":"desktop","name":"D1"},
        {"type":"watch","name":"W"}, {"name":"no type"}, 5,
        {"type":"phone","name":"P2","platform":"ios","lastSeenAt":"2025-03-01T23:30:00+07:00"},
        {"type":"tv","name":"T2"}, {"type":"desktop","name":"D2"}, {"type":"phone","name":"P3"},
        {"type":"tv","name":"T3"}, {"type":"desktop","name":"D3"}])";
    const QByteArray body = R"({"error":{"code":"DEVICE_LIMIT","message":"Đã đủ thiết bị.","existingDevice":)"
                            R"({"type":"desktop","name":"PC","platform":"windows","lastSeenAt":"2025-01-02T03:04:05+07:00"},)"
                            R"("devices":)" + devices + "}}";
    // Also after a conflict's second try.
    service->script("POST", loginPath, DevReply::error(409, "DEVICE_CONFLICT", "Xung đột."), 1);
    service->script("POST", loginPath, jsonReply(body.constData(), 409), 1);

    const kx::DeviceLimitException limit =
        failureOf<kx::DeviceLimitException>(repository->login("lamphong@korvanta.test", samplePassword));
    EXPECT_EQ(limit.code(), "DEVICE_LIMIT");
    EXPECT_EQ(limit.message(), "Đã đủ thiết bị.");
    EXPECT_EQ(limit.statusCode(), 409);
    EXPECT_TRUE(limit.details().value("devices").isArray());
    EXPECT_EQ(limit.existingDevice().name, "PC");
    EXPECT_EQ(limit.existingDevice().platform, "windows");
    EXPECT_EQ(limit.existingDevice().lastSeenAt, QDateTime(QDate(2025, 1, 1), QTime(20, 4, 5), Qt::UTC));
    QStringList names;
    for (const kx::ExistingDevice& device : limit.devices())
        names.append(device.name);
    // The first ten elements, of the three kinds only.
    EXPECT_EQ(names, (QStringList{"P1", "T1", "D1", "P2", "T2", "D2", "P3"}));
    EXPECT_EQ(limit.devices()[3].lastSeenAt, QDateTime(QDate(2025, 3, 1), QTime(16, 30), Qt::UTC));
    EXPECT_FALSE(tokens->cached());
}

TEST_F(AuthRepositoryTest, ASignInAnswerWithoutAValidPairFailsAndStoresNothing) {
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {
        {"no access token", R"({"refreshToken":"r","user":{"id":"u-1"}})"},
        {"empty refresh token", R"({"accessToken":"a","refreshToken":""})"},
        {"no refresh token", R"({"accessToken":"a"})"},
        {"refresh token not a text", R"({"accessToken":"a","refreshToken":7})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        service->script("POST", loginPath, jsonReply(c.answer));
        service->script("POST", "/api/v1/auth/register", jsonReply(c.answer, 201));
        for (const ApiException& error :
             {failureOf(repository->login("lamphong@korvanta.test", samplePassword)),
              failureOf(repository->registerAccount({.name = "An", .email = "an@x.vn", .password = "12345678",
                                                     .question = "Câu hỏi?", .answer = "trả lời"}))}) {
            EXPECT_EQ(error.code(), "BAD_RESPONSE");
            EXPECT_EQ(error.message(), "Phản hồi đăng nhập không hợp lệ.");
            EXPECT_EQ(error.statusCode(), std::nullopt);
            EXPECT_TRUE(error.details().isEmpty());
        }
        EXPECT_FALSE(tokens->cached());
        EXPECT_FALSE(secure->entries().contains(kx::TokenStore::storageKey));
    }
}

TEST_F(AuthRepositoryTest, LogoutTellsTheServiceAtMostTheLimitThenClearsThePair) {
    // Nobody signed in: nothing is sent.
    await(repository->logout());
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_TRUE(signOuts.empty());

    // The service ends the session it is told about.
    signIn();
    await(repository->logout());
    ASSERT_EQ(sentTo("/auth/logout").size(), 1);
    EXPECT_EQ(sentTo("/auth/logout")[0].header("authorization"), "Bearer access-1");
    EXPECT_EQ(sentTo("/auth/logout")[0].body, "{}");
    EXPECT_EQ(auth->accounts().rowByAccessToken("access-1"), nullptr);
    EXPECT_FALSE(tokens->cached());
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::manual});

    // A service that never answers holds the sign-out back only as long as the limit.
    signOuts.clear();
    signIn();
    service->script("POST", "/api/v1/auth/logout", stalled());
    QElapsedTimer clock;
    clock.start();
    await(repository->logout());
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(tokens->cached());
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::manual});

    // An error answer clears it all the same.
    service->clearScripts();
    signOuts.clear();
    signIn();
    service->script("POST", "/api/v1/auth/logout", DevReply::error(500, "INTERNAL", "Lỗi."));
    await(repository->logout());
    EXPECT_FALSE(tokens->cached());
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::manual});
}

TEST_F(AuthRepositoryTest, APasswordChangeWithAnUnknownOutcomeClearsThePair) {
    api->raw().options().timeouts = {2000ms, 2000ms, 300ms};
    DevReply notJson = DevReply::raw(200, "text/html", "<html>proxy</html>");
    const struct {
        const char* name;
        DevReply answer;
        const char* code;
        const char* message;
    } cases[] = {
        {"no answer", stalled(), "TIMEOUT", nullptr},
        {"500", DevReply::error(500, "INTERNAL", "Lỗi máy chủ."), "INTERNAL", "Lỗi máy chủ."},
        {"503 without an error object", DevReply::raw(503, "text/plain", "busy"), nullptr, nullptr},
        {"an answer that is no JSON", notJson, "BAD_RESPONSE", nullptr},
        {"a 200 without a pair", jsonReply(R"({"otherDevicesSignedOut":2})"), "BAD_RESPONSE",
         "Phản hồi đổi mật khẩu không hợp lệ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        signOuts.clear();
        signIn();
        service->script("POST", changePath, c.answer);
        const ApiException error =
            failureOf(repository->changePassword({.currentPassword = samplePassword, .newPassword = "matkhau-moi-456"}));
        if (c.code)
            EXPECT_EQ(error.code(), c.code);
        if (c.message)
            EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::revoked});
        EXPECT_FALSE(tokens->cached());
        EXPECT_FALSE(api->refresher().exclusiveQueued());
    }
}

TEST_F(AuthRepositoryTest, ARefusedPasswordChangeKeepsThePair) {
    const kx::TokenPair pair = signIn();
    const ApiException wrong =
        failureOf(repository->changePassword({.currentPassword = "sai-mat-khau", .newPassword = "matkhau-moi-456"}));
    EXPECT_EQ(wrong.code(), "WRONG_PASSWORD");
    EXPECT_EQ(wrong.statusCode(), 400);
    EXPECT_EQ(tokens->cached(), pair);
    EXPECT_TRUE(signOuts.empty());
    EXPECT_TRUE(auth->passwordMatches(kxtest::sampleEmail, samplePassword));
}

TEST_F(AuthRepositoryTest, APasswordChangeStoresTheNewPairBeforeAnyOtherRequestGoesOut) {
    signIn();
    const QJsonObject phone = signInElsewhere(kxtest::sampleEmail, "phone", "phone-of-lam");
    const auto change =
        startCall(repository->changePassword({.currentPassword = samplePassword, .newPassword = "matkhau-moi-456"}));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo(changePath).size() == 1; }));
    const auto meanwhile = startCall(repository->me());
    ASSERT_TRUE(kxtest::runUntil([&] { return change->done && meanwhile->done; }));
    ASSERT_FALSE(change->error);
    ASSERT_FALSE(meanwhile->error);

    const devservice::DevRequest sent = service->requestsTo(changePath)[0];
    EXPECT_EQ(sent.header("authorization"), "Bearer access-1");
    EXPECT_EQ(sent.body, R"({"currentPassword":"matkhau-mau-123","newPassword":"matkhau-moi-456"})");
    const kx::TokenPair stored = tokens->cached().value();
    EXPECT_EQ(stored.accessToken, auth->current()->accessToken);
    EXPECT_EQ(sentTo("/auth/me")[0].header("authorization"), "Bearer " + stored.accessToken.toUtf8());
    EXPECT_EQ(auth->refreshCalls(), 0);
    EXPECT_TRUE(signOuts.empty());
    EXPECT_TRUE(auth->passwordMatches(kxtest::sampleEmail, "matkhau-moi-456"));
    // The phone was signed out: its refresh token is refused now.
    EXPECT_EQ(auth->accounts().rowByRefreshToken(phone.value("refreshToken").toString()), nullptr);

    // The count of devices signed out, as the service gives it.
    service->script("POST", changePath,
                    DevReply::json(QJsonObject{{"accessToken", "a"}, {"refreshToken", "r"}, {"otherDevicesSignedOut", 2.9}}), 1);
    EXPECT_EQ(await(repository->changePassword({.currentPassword = "x", .newPassword = "y"})).otherDevicesSignedOut, 2);
    service->script("POST", changePath,
                    DevReply::json(QJsonObject{{"accessToken", "a2"}, {"refreshToken", "r2"}, {"otherDevicesSignedOut", "3"}}), 1);
    EXPECT_EQ(await(repository->changePassword({.currentPassword = "x", .newPassword = "y"})).otherDevicesSignedOut, 0);
    EXPECT_EQ(tokens->cached()->accessToken, "a2");
}

TEST_F(AuthRepositoryTest, ADeviceIdOtherThan24HexDigitsFailsWithoutARequest) {
    signIn();
    const QString valid = QStringLiteral("65a1f0c2e4b0a1b2c3d4e5f6");
    for (const QString& id : {valid.left(23), valid + "0", valid.left(23) + "g", valid.left(23) + "G", QString(),
                              valid.left(23) + QChar(0xFF10), valid.left(23) + "\n", "../../" + valid.left(18)}) {
        SCOPED_TRACE(id.toStdString());
        for (const bool thisDevice : {false, true}) {
            const ApiException error = failureOf(repository->removeDevice(id, thisDevice));
            EXPECT_EQ(error.code(), "NOT_FOUND");
            EXPECT_EQ(error.message(), "Không tìm thấy thiết bị");
            EXPECT_EQ(error.statusCode(), 404);
            EXPECT_TRUE(error.details().isEmpty());
        }
    }
    EXPECT_TRUE(service->requestLog().isEmpty());
    EXPECT_TRUE(tokens->cached());

    // Either letter case is an id; one the service does not know fails as it answers.
    const ApiException unknown = failureOf(repository->removeDevice(valid.toUpper(), false));
    EXPECT_EQ(unknown.code(), "DEVICE_NOT_FOUND");
    EXPECT_EQ(unknown.statusCode(), 404);
    EXPECT_EQ(service->requestLog().size(), 1);
}

TEST_F(AuthRepositoryTest, RemovingADeviceSignsItOutAndThisDeviceAlsoClearsThePair) {
    signIn();
    const QJsonObject phone = signInElsewhere(kxtest::sampleEmail, "phone", "phone-of-lam");
    const QString phoneRow = phone.value("device").toObject().value("id").toString();
    QList<kx::AuthDevice> devices = await(repository->devices());
    ASSERT_EQ(devices.size(), 2);
    await(repository->removeDevice(phoneRow, false));
    EXPECT_EQ(sentTo("/auth/devices/" + phoneRow).size(), 1);
    devices = await(repository->devices());
    ASSERT_EQ(devices.size(), 1);
    EXPECT_TRUE(devices[0].current);
    EXPECT_TRUE(tokens->cached());

    // This device, with a service that never answers: cleared once the limit passed.
    service->script("DELETE", "/api/v1/auth/devices/" + devices[0].id, stalled());
    QElapsedTimer clock;
    clock.start();
    await(repository->removeDevice(devices[0].id, true));
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(tokens->cached());
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::manual});
}

TEST_F(AuthRepositoryTest, SuggestedQuestionsFallBackToTheBuiltInOnesWhenTheServiceCannotGiveAny) {
    const QString path = QStringLiteral("/api/v1/auth/suggested-questions");
    const QStringList builtIn = kx::builtInSuggestedQuestions();
    ASSERT_EQ(builtIn.size(), 7);
    EXPECT_EQ(builtIn.first(), "Tên con vật nuôi đầu tiên của bạn?");
    EXPECT_EQ(builtIn.last(), "Món ăn bạn ghét nhất?");

    const struct {
        const char* name;
        DevReply answer;
        QStringList expected;
    } cases[] = {
        {"an empty list", jsonReply(R"({"questions":[]})"), builtIn},
        {"no list", jsonReply(R"({"questions":"x"})"), builtIn},
        {"only blank texts", jsonReply(R"({"questions":["  ",3,null]})"), builtIn},
        {"503", DevReply::error(503, "UNAVAILABLE", "Bảo trì."), builtIn},
        {"an answer that is no JSON", DevReply::raw(200, "text/html", "<html/>"), builtIn},
        {"texts kept untrimmed, others dropped", jsonReply(R"({"questions":["  ","Câu A?",3," Câu B? "]})"),
         QStringList{"Câu A?", " Câu B? "}},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        service->script("GET", path, c.answer);
        EXPECT_EQ(await(repository->suggestedQuestions()), c.expected);
    }
    for (const devservice::DevRequest& sent : service->requestsTo(path))
        EXPECT_FALSE(sent.hasHeader("authorization"));

    service->clearScripts();
    service->script("GET", path, DevReply::error(401, "UNAUTHORIZED", "Bạn cần đăng nhập."));
    EXPECT_EQ(failureOf(repository->suggestedQuestions()).code(), "UNAUTHORIZED");

    // Out of reach.
    const quint16 closed = kxtest::closedPort();
    const auto unreachable = std::make_shared<kx::ApiClient>(
        [closed] { return QStringLiteral("https://127.0.0.1:%1").arg(closed); }, QStringLiteral("device-1"), tokens,
        QStringLiteral("KORVANTA/test"), kxtest::testTransport());
    EXPECT_EQ(await(makeRepository(unreachable)->suggestedQuestions()), builtIn);
}

TEST_F(AuthRepositoryTest, ALockedAnswerBecomesAnAnswerLockedException) {
    service->script("POST", "/api/v1/auth/forgot/reset",
                    DevReply::error(429, "ANSWER_LOCKED", "Tạm khóa.", {{"retryAfterSec", 1800.5}}));
    const kx::AnswerLockedException locked = failureOf<kx::AnswerLockedException>(
        repository->forgotReset({.email = "lamphong@korvanta.test", .answer = "x", .newPassword = "matkhau-moi-456"}));
    EXPECT_EQ(locked.code(), "ANSWER_LOCKED");
    EXPECT_EQ(locked.message(), "Tạm khóa.");
    EXPECT_EQ(locked.statusCode(), 429);
    EXPECT_EQ(locked.details(), (QJsonObject{{"retryAfterSec", 1800.5}}));
    EXPECT_EQ(locked.retryAfterSec(), 1800);

    // Other errors stay as they are.
    service->clearScripts();
    service->script("POST", "/api/v1/auth/forgot/reset", DevReply::error(400, "WRONG_ANSWER", "Sai."));
    EXPECT_EQ(kxtest::failureTypeOf(repository->forgotReset({.email = "a@b.vn", .answer = "x", .newPassword = "y"})),
              typeid(ApiException));
    service->clearScripts();
    service->script("POST", loginPath, DevReply::error(403, "ANSWER_LOCKED", "x"));
    EXPECT_EQ(kxtest::failureTypeOf(repository->login("a@b.vn", "x")), typeid(ApiException));
}

TEST_F(AuthRepositoryTest, AnswersAreReadLeniently) {
    signIn();
    service->script("GET", "/api/v1/auth/devices", jsonReply(R"({"devices":[
        {"id":"a","type":"phone","platform":"ios","name":"Máy A","appVersion":"2.1","current":"true",
         "lastSeenAt":"2025-03-01T23:30:00+07:00","createdAt":"hôm qua"},
        {"type":"tv","name":"no id"}, 7, {"id":"","name":"empty id"},
        {"id":"b","current":true,"name":5}]})"));
    const QList<kx::AuthDevice> devices = await(repository->devices());
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, "a");
    EXPECT_EQ(devices[0].name, "Máy A");
    EXPECT_EQ(devices[0].appVersion, "2.1");
    EXPECT_FALSE(devices[0].current);
    EXPECT_EQ(devices[0].lastSeenAt, QDateTime(QDate(2025, 3, 1), QTime(16, 30), Qt::UTC));
    EXPECT_EQ(devices[0].createdAt, std::nullopt);
    EXPECT_TRUE(devices[1].current);
    EXPECT_EQ(devices[1].name, "");
    service->clearScripts();
    service->script("GET", "/api/v1/auth/devices", jsonReply(R"({"devices":{"id":"a"}})"));
    EXPECT_TRUE(await(repository->devices()).isEmpty());

    service->script("GET", "/api/v1/auth/me", jsonReply(R"({"user":{"id":"u-9"},"needsSecurityQuestion":"true",
        "mustChangePassword":true,"device":{"id":"","type":"tv"}})"));
    const kx::MeResult me = await(repository->me());
    EXPECT_EQ(me.user.id, "u-9");
    EXPECT_FALSE(me.needsSecurityQuestion);
    EXPECT_TRUE(me.mustChangePassword);
    EXPECT_EQ(me.deviceRowId, std::nullopt);
    EXPECT_EQ(me.deviceType, "tv");
    EXPECT_FALSE(me.vip.isVip);

    service->script("GET", "/api/v1/auth/security-question",
                    jsonReply(R"({"question":"","suggestions":["A?"," ",2],"updatedAt":"2025-01-01T00:00:00Z"})"));
    const kx::SecurityQuestionInfo info = await(repository->securityQuestion());
    EXPECT_EQ(info.question, std::nullopt);
    EXPECT_EQ(info.suggestions, QStringList{"A?"});

    service->script("POST", "/api/v1/auth/forgot/question", jsonReply(R"({"question":3,"hint":"h"})"));
    EXPECT_EQ(await(repository->forgotQuestion("a@b.vn")).question, "");

    // A session record written for the cache keeps its member order.
    const kx::SessionDevice device{"r1", "desktop", "Máy"};
    EXPECT_EQ(device.toJson().toText(), R"({"id":"r1","type":"desktop","name":"Máy"})");
}

}  // namespace
