// The authentication step of the service client against the stand-in service: one
// refresh for many requests, one resend after an expired token, and the session ending
// when the service revokes it or locks the account.
#include "auth_fixture.h"

#include "core/network/auth_interceptor.h"

#include <QJsonArray>

namespace {

using namespace std::chrono_literals;

using devservice::DevReply;
using kx::SignOutReason;
using kxtest::AuthNetworkTest;
using kxtest::start;
using Calls = std::vector<std::shared_ptr<kxtest::Outcome>>;

const QString me = QStringLiteral("/api/v1/me");
const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

TEST_F(AuthNetworkTest, RequestsNearExpiryShareOneRefreshAndAllCarryTheNewToken) {
    signIn(10s);  // expires within the 30 s margin
    const Calls outcomes{start(client->get("/me")), start(client->get("/me")), start(client->get("/me"))};
    ASSERT_TRUE(kxtest::allDone(outcomes));

    for (const auto& outcome : outcomes)
        EXPECT_TRUE(outcome->value) << outcome->code().toStdString();
    EXPECT_EQ(auth->refreshCalls(), 1);
    const QByteArray fresh = "Bearer " + auth->current()->accessToken.toUtf8();
    EXPECT_EQ(bearersTo(me), (QList<QByteArray>{fresh, fresh, fresh}));

    // The refresh sent the stored refresh token and this device's id, and no bearer.
    const devservice::DevRequest sent = service->requestsTo(refreshPath).first();
    EXPECT_EQ(sent.jsonBody(), (QJsonObject{{"refreshToken", "refresh-1"}, {"deviceId", "device-1"}}));
    EXPECT_FALSE(sent.hasHeader("authorization"));
    // The new pair is the one kept, in memory and in the key store.
    EXPECT_EQ(tokens->cached()->accessToken, auth->current()->accessToken);
    EXPECT_TRUE(secure->entries().value(kx::TokenStore::storageKey).contains(auth->current()->refreshToken));
    EXPECT_EQ(client->refresher().authorisedInFlight(), 0);
}

TEST_F(AuthNetworkTest, TokenExpiredAnswersCauseOneRefreshAndOneResendEach) {
    signIn(900s, false);  // no expiry known to the app: only the service's answer tells
    auth->expireAccessToken();
    const Calls outcomes{start(client->get("/me")), start(client->get("/me"))};
    ASSERT_TRUE(kxtest::allDone(outcomes));

    for (const auto& outcome : outcomes)
        EXPECT_TRUE(outcome->value) << outcome->code().toStdString();
    EXPECT_EQ(auth->refreshCalls(), 1);
    EXPECT_EQ(bearersTo(me), (QList<QByteArray>{"Bearer access-1", "Bearer access-1", "Bearer access-2",
                                                "Bearer access-2"}));
    EXPECT_TRUE(signOuts.empty());
}

TEST_F(AuthNetworkTest, AResendIsMadeOnceAndCarriesTheWholeRequestAgain) {
    signIn(900s, false);
    // A resend that again hears TOKEN_EXPIRED hands that to the caller.
    service->script("GET", me, DevReply::error(401, "TOKEN_EXPIRED", "Hết hạn."));
    const auto expired = start(client->get("/me"));
    ASSERT_TRUE(kxtest::allDone({expired}));
    EXPECT_EQ(expired->code(), "TOKEN_EXPIRED");
    EXPECT_EQ(service->requestsTo(me).size(), 2);
    EXPECT_EQ(auth->refreshCalls(), 1);
    EXPECT_TRUE(tokens->cached());

    // A multipart upload is sent again in full, with its own headers.
    service->clearScripts();
    service->script("POST", "/api/v1/avatar", DevReply::error(401, "TOKEN_EXPIRED", "Hết hạn."), 1);
    service->script("POST", "/api/v1/avatar", DevReply::json(QJsonObject{{"ok", true}}), 1);
    kx::http::MultipartForm form;
    form.addField("note", "ảnh mới");
    form.addFile("avatar", "a.png", "image/png", QByteArray(3000, 'p'));
    EXPECT_EQ(kxtest::await(client->post("/avatar", {.body = form, .headers = {{"X-Trace", "7"}}})),
              (QJsonObject{{"ok", true}}));
    const QList<devservice::DevRequest> uploads = service->requestsTo("/api/v1/avatar");
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_NE(uploads[0].header("authorization"), uploads[1].header("authorization"));
    for (const devservice::DevRequest& upload : uploads) {
        EXPECT_TRUE(upload.body.contains(QByteArray(3000, 'p')));
        EXPECT_TRUE(upload.body.contains("ảnh mới"));
        EXPECT_TRUE(upload.header("content-type").startsWith("multipart/form-data"));
        EXPECT_EQ(upload.header("x-trace"), "7");
    }
}

TEST_F(AuthNetworkTest, ARefusedRefreshEndsTheSession) {
    struct Case {
        const char* name;
        DevReply refusal;
        std::optional<SignOutReason> reason;  // none: the pair stays
    };
    const Case cases[] = {
        {"401, any code", DevReply::error(401, "INVALID_REFRESH", "Không hợp lệ."), SignOutReason::revoked},
        {"401 revoked", DevReply::error(401, "SESSION_REVOKED", "Đã thu hồi."), SignOutReason::revoked},
        {"403 locked", DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản bị khóa."), SignOutReason::locked},
        // A 403 that says the session is over ends it too, instead of leaving a signed-in
        // user whose every call fails.
        {"403 revoked", DevReply::error(403, "SESSION_REVOKED", "Đã thu hồi."), SignOutReason::revoked},
        {"403 unauthorised", DevReply::error(403, "UNAUTHORIZED", "Không có quyền."), SignOutReason::revoked},
        {"403 other", DevReply::error(403, "FORBIDDEN", "Không được."), std::nullopt},
        {"500", DevReply::error(500, "INTERNAL", "Lỗi."), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        service->clearLog();
        signOuts.clear();
        const kx::TokenPair pair = signIn(10s);
        service->script("POST", refreshPath, c.refusal);

        const Calls outcomes{start(client->get("/me")), start(client->get("/me")), start(client->get("/me"))};
        ASSERT_TRUE(kxtest::allDone(outcomes));
        // The first caller gets the refusal itself.
        const kx::ApiException expected = kx::ApiException::fromBody(
            QJsonDocument::fromJson(c.refusal.body).object(), c.refusal.status).value();
        EXPECT_EQ(outcomes[0]->code(), expected.code());
        EXPECT_EQ(outcomes[0]->error->statusCode(), c.refusal.status);
        for (const auto& outcome : outcomes)
            EXPECT_FALSE(outcome->value);
        EXPECT_TRUE(service->requestsTo(me).isEmpty());

        if (c.reason) {
            EXPECT_EQ(signOuts, std::vector<SignOutReason>{*c.reason});
            EXPECT_FALSE(tokens->cached());
            EXPECT_FALSE(secure->entries().contains(kx::TokenStore::storageKey));
            // Those that queued behind find nobody signed in, and nothing more is asked.
            EXPECT_EQ(service->requestsTo(refreshPath).size(), 1);
            for (const auto& outcome : {outcomes[1], outcomes[2]})
                EXPECT_EQ(outcome->code(), "UNAUTHORIZED");
        } else {
            EXPECT_TRUE(signOuts.empty());
            EXPECT_EQ(tokens->cached(), pair);
        }
    }
}

TEST_F(AuthNetworkTest, ARefusedRefreshAfterAnExpiredAnswerReachesTheCaller) {
    signIn(900s, false);
    auth->expireAccessToken();
    service->script("POST", refreshPath, DevReply::error(401, "SESSION_REVOKED", "Phiên đã bị thu hồi."));
    const auto outcome = start(client->get("/me"));
    ASSERT_TRUE(kxtest::allDone({outcome}));
    EXPECT_EQ(outcome->code(), "SESSION_REVOKED");
    EXPECT_EQ(outcome->error->message(), "Phiên đã bị thu hồi.");
    EXPECT_EQ(outcome->error->statusCode(), 401);
    EXPECT_EQ(signOuts, std::vector<SignOutReason>{SignOutReason::revoked});
    EXPECT_EQ(service->requestsTo(me).size(), 1);
}

TEST_F(AuthNetworkTest, ARefreshOutOfReachLetsTheOldTokenTry) {
    for (kx::http::HttpClient* c : {&client->main(), &client->raw()})
        c->options().timeouts = {2000ms, 2000ms, 300ms};
    signIn(10s);
    DevReply stall = DevReply::json(QJsonObject{});
    stall.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("POST", refreshPath, stall);
    // The service still takes the old token: it has not expired yet.
    EXPECT_EQ(kxtest::await(client->get("/me")).value("id").toInt(), 1);
    EXPECT_EQ(bearersTo(me), QList<QByteArray>{"Bearer access-1"});
    EXPECT_TRUE(signOuts.empty());
}

TEST_F(AuthNetworkTest, SessionCodesOnOrdinaryAnswersEndTheSessionOfTheTokenUsed) {
    struct Case {
        const char* name;
        DevReply answer;
        bool auth;
        std::optional<SignOutReason> reason;
    };
    const Case cases[] = {
        {"locked", DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản bị khóa."), true, SignOutReason::locked},
        {"revoked", DevReply::error(401, "SESSION_REVOKED", "Đã thu hồi."), true, SignOutReason::revoked},
        {"unauthorised", DevReply::error(401, "UNAUTHORIZED", "Cần đăng nhập."), true, SignOutReason::revoked},
        {"a 500 is not read for session codes", DevReply::error(500, "SESSION_REVOKED", "x"), true, std::nullopt},
        {"another 403", DevReply::error(403, "VIP_REQUIRED", "Cần VIP."), true, std::nullopt},
        {"a call without a token", DevReply::error(401, "SESSION_REVOKED", "x"), false, std::nullopt},
        {"an expired answer to a call without a token", DevReply::error(401, "TOKEN_EXPIRED", "x"), false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        signOuts.clear();
        signIn(900s);
        const int refreshes = auth->refreshCalls();
        service->script("GET", "/api/v1/x", c.answer);
        const auto outcome = start(client->get("/x", {.auth = c.auth}));
        ASSERT_TRUE(kxtest::allDone({outcome}));
        const kx::ApiException expected =
            kx::ApiException::fromBody(QJsonDocument::fromJson(c.answer.body).object(), c.answer.status).value();
        EXPECT_EQ(outcome->code(), expected.code());
        EXPECT_EQ(outcome->error->message(), expected.message());
        EXPECT_EQ(auth->refreshCalls(), refreshes);
        if (c.reason) {
            EXPECT_EQ(signOuts, std::vector<SignOutReason>{*c.reason});
            EXPECT_FALSE(tokens->cached());
        } else {
            EXPECT_TRUE(signOuts.empty());
            EXPECT_TRUE(tokens->cached());
        }
    }

    // A late answer for a pair that was replaced meanwhile clears nothing.
    service->clearScripts();
    service->clearLog();
    signOuts.clear();
    signIn(900s);
    DevReply late = DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản bị khóa.");
    late.delayMs = 300;
    service->script("GET", "/api/v1/x", late);
    const auto outcome = start(client->get("/x"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/x").size() == 1; }));
    const kx::TokenPair next = signIn(900s);
    ASSERT_TRUE(kxtest::allDone({outcome}));
    EXPECT_EQ(outcome->code(), "ACCOUNT_LOCKED");
    EXPECT_EQ(tokens->cached(), next);
    EXPECT_TRUE(signOuts.empty());
}

TEST_F(AuthNetworkTest, APassiveClientSendsTheStoredTokenAndNeverChangesIt) {
    const std::unique_ptr<kx::ApiClient> passive = makeClient(true);
    const kx::TokenPair pair = signIn(10s);
    kxtest::await(passive->get("/me"));
    EXPECT_EQ(bearersTo(me), QList<QByteArray>{"Bearer access-1"});

    service->script("GET", me, DevReply::error(401, "SESSION_REVOKED", "Đã thu hồi."), 1);
    service->script("GET", me, DevReply::error(401, "TOKEN_EXPIRED", "Hết hạn."), 1);
    EXPECT_THROW(kxtest::await(passive->get("/me")), kx::ApiException);
    const auto expired = start(passive->get("/me"));
    ASSERT_TRUE(kxtest::allDone({expired}));
    EXPECT_EQ(expired->code(), "TOKEN_EXPIRED");
    service->script("POST", "/api/v1/x", DevReply::error(401, "SESSION_REVOKED", "Đã thu hồi."), 1);
    EXPECT_THROW(kxtest::await(passive->postExclusive("/x", {})), kx::ApiException);

    EXPECT_EQ(auth->refreshCalls(), 0);
    EXPECT_EQ(tokens->cached(), pair);
    EXPECT_TRUE(signOuts.empty());
}

TEST(AuthInterceptor, OnlyACallThatSaysSoGoesWithoutAToken) {
    kx::http::RequestOptions request;
    EXPECT_TRUE(kx::AuthInterceptor::wantsAuth(request));
    request.extra.insert("kx_auth", true);
    EXPECT_TRUE(kx::AuthInterceptor::wantsAuth(request));
    request.extra.insert("kx_auth", false);
    EXPECT_FALSE(kx::AuthInterceptor::wantsAuth(request));
}

}  // namespace

// A request in flight keeps its client, and so the client's address resolver, after
// whoever made them has gone: the address is read again for the refresh and the resend.
// A resolver that captured its owner would then read freed memory; a guarded one reads
// only while its owner lives.
TEST_F(AuthNetworkTest, AClientOutlivingItsOwnerReadsTheAddressOnlyWhileTheOwnerLives) {
    signIn(900s, false);
    const QString origin = service->origin();
    for (const bool guarded : {false, true}) {
        SCOPED_TRACE(guarded ? "guarded" : "unguarded");
        auth->expireAccessToken();
        struct Reads {
            bool ownerGone = false;
            int afterOwner = 0;
        };
        auto reads = std::make_shared<Reads>();
        const std::function<QString()> read = [reads, origin] {
            if (reads->ownerGone)
                ++reads->afterOwner;
            return origin;
        };
        auto owner = std::make_unique<kxtest::FixtureLife>();
        const kx::ApiBaseResolver resolver = guarded ? kx::ApiBaseResolver(owner->guard(read)) : read;
        auto outliving = std::make_shared<kx::ApiClient>(resolver, QStringLiteral("device-1"), tokens,
                                                         QStringLiteral("KORVANTA/test"), kxtest::testTransport());
        const auto outcome = start(outliving->get("/me"));
        owner.reset();
        reads->ownerGone = true;
        ASSERT_TRUE(kxtest::allDone({outcome}));
        if (guarded)
            EXPECT_EQ(reads->afterOwner, 0);
        else
            EXPECT_GT(reads->afterOwner, 0);  // the hazard the guard is for
    }
}

// Signing out while a request is on its way: its expired-token answer finds no pair to
// refresh with, and the refresh fails at once. The caller hears it; nothing is sent again.
TEST_F(AuthNetworkTest, AnExpiredAnswerAfterSignOutFailsTheCallerWithoutARefresh) {
    signIn(900s, false);
    DevReply expired = DevReply::error(401, "TOKEN_EXPIRED", "Hết hạn.");
    expired.delayMs = 300;
    service->script("GET", "/api/v1/x", expired, 1);
    const auto outcome = start(client->get("/x"));
    ASSERT_TRUE(kxtest::runUntil([&] { return service->requestsTo("/api/v1/x").size() == 1; }));
    kxtest::await(tokens->clear());
    ASSERT_TRUE(kxtest::allDone({outcome}));
    EXPECT_FALSE(outcome->value);
    EXPECT_EQ(auth->refreshCalls(), 0);
    EXPECT_EQ(service->requestsTo("/api/v1/x").size(), 1);
}
