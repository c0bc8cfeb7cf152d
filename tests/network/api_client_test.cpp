// The service client against the stand-in service over TLS: results and errors of the
// verbs, headers and bodies, the base address of each request, and where the token goes.
#include "core/env.h"
#include "core/network/api_client.h"
#include "network_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;
using kx::ApiClient;
using kx::ApiException;

// Sent as the User-Agent and compared exactly with what the service recorded; the provider test
// passes the same text in through the identity provider.
const QString kUserAgent = QStringLiteral("KORVANTA/0.1.0 (macOS; 14.5)");
// The message for an answer that arrived with a success status but cannot be used as a JSON
// object.
const QString kInvalid = QStringLiteral("Phản hồi không hợp lệ.");


// Gives each test its own service, token store and client. Two of these are steered after the
// client exists: the client asks for `base` through a callback, and it shares the token store. A
// test can therefore assign `base` or store a token at any point and the next request sees it.
class ApiClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = kxtest::startService();
        base = service->origin();
        tokens = kxtest::memoryTokenStore();
        // The callback captures the fixture, not a copy of the address. Capturing `base` by value
        // would freeze the first origin and break the tests that assign another one later.
        client = std::make_unique<ApiClient>([this] { return base; }, QStringLiteral("device-1"), tokens, kUserAgent,
                                             kxtest::testTransport());
    }

    // Cuts the connect, send and receive limits to 300 ms in both HTTP clients, so a stalled call
    // ends quickly whichever of the two carries it. Call it before the request whose limits it
    // should change.
    void shortenTimeouts() {
        for (kx::http::HttpClient* c : {&client->main(), &client->raw()})
            c->options().timeouts = {300ms, 300ms, 300ms};
    }

    // Runs a call that is expected to fail and hands back its error for inspection. A call that
    // succeeds ends in a runtime_error, so a missing failure cannot pass unnoticed; exceptions of
    // other types go straight through to the test framework.
    ApiException errorOf(QCoro::Task<QJsonObject> call) {
        try {
            kxtest::await(std::move(call));
        } catch (const ApiException& error) {
            // The copy has the static type ApiException, so anything a derived class adds is lost
            // here.
            return error;
        }
        throw std::runtime_error("the call did not fail");
    }

    // Members are destroyed in reverse order: the client goes first, while the token store, the
    // address its callback reads and the service still exist. Keep `client` last when adding
    // members.
    std::unique_ptr<devservice::DevService> service;
    // Read at request time by the client's callback; assigning it moves later relative requests to
    // another origin.
    QString base;
    std::shared_ptr<kx::TokenStore> tokens;
    std::unique_ptr<ApiClient> client;
};

TEST_F(ApiClientTest, GivesTheAnswersJsonObjectFromUnderTheServicePrefix) {
    // The script is registered under the full path while the call below asks for "/me", so an
    // answer can arrive only if the client adds "/api/v1" itself.
    service->script("GET", "/api/v1/me", DevReply::json(QJsonObject{{"id", 7}}));
    // A call needs a token unless its options say otherwise. Without this line the get would be
    // refused before it reached the service.
    kxtest::storeAccessToken(*tokens, "t");
    EXPECT_EQ(kxtest::await(client->get("/me")), (QJsonObject{{"id", 7}}));

    const devservice::DevRequest sent = service->requestsTo("/api/v1/me").first();
    EXPECT_EQ(sent.header("user-agent"), kUserAgent.toUtf8());
    EXPECT_EQ(sent.header("accept"), "application/json");
    EXPECT_EQ(sent.header("authorization"), "Bearer t");
}

// These exchanges succeed as HTTP and fail afterwards, when the body is checked. The plain text
// case carries the same bytes as a valid object, so its content type alone makes it unusable.
TEST_F(ApiClientTest, AnswersThatAreNotAJsonObjectFailAsInvalid) {
    struct Case {
        const char* name;
        DevReply reply;
    };
    const Case cases[] = {
        {"204 without a body", DevReply::raw(204, {}, {})},
        {"empty JSON body", DevReply::raw(200, "application/json", {})},
        {"JSON sent as plain text", DevReply::raw(200, "text/plain", R"({"a":1})")},
        {"a list", DevReply::json(QJsonArray{1, 2})},
        {"a number", DevReply::raw(200, "application/json", "42")},
        {"JSON that does not parse", DevReply::raw(200, "application/json", R"({"a":)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so the reply of the previous case is dropped before the next
        // is scripted.
        service->clearScripts();
        service->script("GET", "/api/v1/x", c.reply);
        // No token is stored in this test. With auth left on, each case would fail as UNAUTHORIZED
        // instead of reaching the body check.
        const ApiException error = errorOf(client->get("/x", {.auth = false}));
        EXPECT_EQ(error.code(), "BAD_RESPONSE");
        EXPECT_EQ(error.message(), kInvalid);
        // The service did answer with 200 or 204, yet the error carries no status: a success code
        // would not describe the failure.
        EXPECT_EQ(error.statusCode(), std::nullopt);
    }
    // Every JSON content type is read as JSON.
    for (const QByteArray type : {QByteArray("text/json"), QByteArray("application/vnd.kx+json; charset=utf-8")}) {
        service->clearScripts();
        service->script("GET", "/api/v1/x", DevReply::raw(200, type, R"({"a":1})"));
        EXPECT_EQ(kxtest::await(client->get("/x", {.auth = false})), (QJsonObject{{"a", 1}})) << type.constData();
    }
}

TEST_F(ApiClientTest, ErrorAnswersBecomeTheServiceErrors) {
    DevReply html = DevReply::raw(503, "text/html", "<html>bảo trì</html>");
    // The long padding gives the connection something to be cut in the middle of, after the status
    // 500 has already gone out.
    DevReply cut = DevReply::json(QJsonObject{{"padding", QString(4000, 'x')}}, 500);
    cut.cut = DevReply::Cut::closeMidBody;
    struct Case {
        const char* name;
        DevReply reply;
        QString code;
        QString message;
        int status;
    };
    // The service's code is kept when it is a text, and its message when that is not empty.
    // Otherwise the status picks the message: 404 with "" gets the general one, 503 with a page
    // gets the busy one. A numeric code discards the whole error object, so the message beside it
    // is lost too and the code becomes BAD_RESPONSE.
    const Case cases[] = {
        {"known code, empty message", DevReply::error(404, "NOT_FOUND", ""), "NOT_FOUND",
         "Có lỗi xảy ra, thử lại sau.", 404},
        {"service message", DevReply::error(403, "ACCOUNT_LOCKED", "Tài khoản bị khóa."), "ACCOUNT_LOCKED",
         "Tài khoản bị khóa.", 403},
        {"HTML page", html, "BAD_RESPONSE", "Máy chủ đang bận, thử lại sau ít phút.", 503},
        {"numeric code", DevReply::raw(400, "application/json", R"({"error":{"code":7,"message":"bỏ"}})"),
         "BAD_RESPONSE", "Có lỗi xảy ra, thử lại sau.", 400},
        {"connection cut after a 500", cut, "BAD_RESPONSE", "Máy chủ đang bận, thử lại sau ít phút.", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        service->script("POST", "/api/v1/x", c.reply);
        const ApiException error = errorOf(client->post("/x", {.auth = false}));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        // The status survives even when the body was unusable or incomplete, unlike in the
        // failures of success answers above.
        EXPECT_EQ(error.statusCode(), c.status);
    }

    // Members of the error object other than code and message become the details.
    service->script("GET", "/api/v1/limited",
                    DevReply::error(429, "RATE_LIMITED", "Chậm lại.",
                                    QJsonObject{{"retryAfterSec", 2.9}, {"field", "email"}}));
    const ApiException limited = errorOf(client->get("/limited", {.auth = false}));
    EXPECT_EQ(limited.details(), (QJsonObject{{"retryAfterSec", 2.9}, {"field", "email"}}));
    // The details keep 2.9 as sent, while the derived value drops the fraction and gives 2.
    EXPECT_EQ(limited.retryAfterSec(), 2);
}

TEST_F(ApiClientTest, AServiceOutOfReachIsTimeoutOrNetwork) {
    shortenTimeouts();
    // The first stall comes before any part of the answer, the second halfway through the body.
    // Both must look the same to the caller: the partial 200 is not reported as a status.
    for (DevReply::Cut cutAt : {DevReply::Cut::stallBeforeAnswer, DevReply::Cut::stallMidBody}) {
        service->clearScripts();
        DevReply stall = DevReply::json(QJsonObject{{"padding", QString(4000, 'x')}});
        stall.cut = cutAt;
        service->script("GET", "/api/v1/slow", stall);
        const ApiException error = errorOf(client->get("/slow", {.auth = false}));
        EXPECT_EQ(error.code(), "TIMEOUT");
        EXPECT_EQ(error.statusCode(), std::nullopt);
        EXPECT_TRUE(error.isNetwork());
    }

    // Points the existing client at a port where nothing listens. The connection is refused at
    // once instead of timing out, which is why the code differs while isNetwork() holds for both.
    base = QStringLiteral("https://127.0.0.1:%1").arg(kxtest::closedPort());
    const ApiException refused = errorOf(client->get("/x", {.auth = false}));
    EXPECT_EQ(refused.code(), "NETWORK");
    EXPECT_EQ(refused.message(), "Không kết nối được máy chủ. Kiểm tra mạng rồi thử lại.");
    EXPECT_TRUE(refused.isNetwork());
}

TEST_F(ApiClientTest, TheBaseAddressIsTakenAtEachRequest) {
    // Both services answer the same path alike, so the request counts alone tell which of them was
    // asked.
    auto second = kxtest::startService();
    for (auto* s : {service.get(), second.get()})
        s->script("GET", "/api/v1/ping", DevReply::json(QJsonObject{}));

    kxtest::await(client->get("/ping", {.auth = false}));
    base = second->origin();  // a configuration with another base was loaded
    kxtest::await(client->get("/ping", {.auth = false}));
    // One request each: the first went out before `base` changed, the second after it. A client
    // that remembered the address would give 2 and 0.
    EXPECT_EQ(service->requestsTo("/api/v1/ping").size(), 1);
    EXPECT_EQ(second->requestsTo("/api/v1/ping").size(), 1);

    // A full address goes where it says, through the same steps.
    kxtest::await(client->get(service->origin() + "/api/v1/ping", {.auth = false}));
    // `base` still names the second service here, so the count of the first rises from 1 to 2 only
    // because the full address takes precedence over it.
    EXPECT_EQ(service->requestsTo("/api/v1/ping").size(), 2);
}

TEST_F(ApiClientTest, VerbsSendTheirMethodsBodiesAndQueries) {
    // One path answers all five methods, so the requests land in one list that is checked by
    // position below.
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"})
        service->script(method, "/api/v1/thing", DevReply::json(QJsonObject{}));
    // Every call below keeps the default auth, so the token must be stored before the first of
    // them.
    kxtest::storeAccessToken(*tokens, "t");

    kxtest::await(client->post("/thing"));
    kxtest::await(client->put("/thing", {{"name", "Kiếm"}}));
    kxtest::await(client->patch("/thing", {{"n", 1}}));
    kxtest::await(client->del("/thing"));
    // A DELETE takes its body through the options, while post, put and patch take it as an
    // argument.
    kxtest::await(client->del("/thing", {.body = QJsonObject{{"reason", "x"}}}));
    kxtest::await(client->postExclusive("/thing", {{"password", "p"}}));
    // The value holds characters with a meaning of their own in a query: an unescaped "&" would
    // end it after "a+b", and an unescaped "+" may be read as a space. The list is sent as a
    // repeated key, ids=1 and ids=2.
    kxtest::await(client->get("/thing", {.query = {{"q", "a+b&c"}, {"ids", QVariantList{1, 2}}},
                                         .headers = {{"X-Extra", "1"}}}));

    // The calls were awaited one after another, so the log has them in calling order: index 0 is
    // the post, index 6 the get.
    const QList<devservice::DevRequest> sent = service->requestsTo("/api/v1/thing");
    // Stops the test on a wrong count, because the lines below index up to 6.
    ASSERT_EQ(sent.size(), 7);
    // A post without a body sends an empty JSON object.
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].header("content-type"), "application/json");
    EXPECT_EQ(sent[1].method, "PUT");
    EXPECT_EQ(sent[1].jsonBody(), (QJsonObject{{"name", "Kiếm"}}));
    EXPECT_EQ(sent[2].method, "PATCH");
    EXPECT_EQ(sent[3].method, "DELETE");
    // Unlike a post, a DELETE without a body sends nothing at all.
    EXPECT_TRUE(sent[3].body.isEmpty());
    EXPECT_EQ(sent[4].jsonBody(), (QJsonObject{{"reason", "x"}}));
    EXPECT_EQ(sent[5].jsonBody(), (QJsonObject{{"password", "p"}}));
    EXPECT_EQ(sent[6].query.queryItemValue("q", QUrl::FullyDecoded), "a+b&c");
    EXPECT_EQ(sent[6].query.allQueryItemValues("ids"), (QStringList{"1", "2"}));
    EXPECT_EQ(sent[6].header("x-extra"), "1");
    // Extra headers are added to the default ones and do not replace them.
    EXPECT_EQ(sent[6].header("accept"), "application/json");
    for (const devservice::DevRequest& request : sent)
        EXPECT_EQ(request.header("authorization"), "Bearer t") << request.method.constData();
}

TEST_F(ApiClientTest, TokensGoOnlyWhereTheyAreWanted) {
    service->script("GET", "/api/v1/x", DevReply::json(QJsonObject{}));

    // No stored token: a call that needs one is refused before anything is sent.
    const ApiException refused = errorOf(client->get("/x"));
    EXPECT_EQ(refused.code(), "UNAUTHORIZED");
    EXPECT_EQ(refused.message(), "Bạn cần đăng nhập.");
    // The 401 is made by the client itself; the empty request log below shows that no service gave
    // it.
    EXPECT_EQ(refused.statusCode(), 401);
    // Has to stand before the first call that is sent, since it checks the whole log.
    EXPECT_TRUE(service->requestLog().isEmpty());

    // Optional: goes without; with a token stored, carries it even though auth is off.
    kxtest::await(client->get("/x", {.auth = false, .optionalAuth = true}));
    EXPECT_FALSE(service->requestLog().last().hasHeader("authorization"));
    // Stored between two identical calls, so the token is the only difference between them.
    kxtest::storeAccessToken(*tokens, "t");
    kxtest::await(client->get("/x", {.auth = false, .optionalAuth = true}));
    EXPECT_EQ(service->requestLog().last().header("authorization"), "Bearer t");
    // The token is still stored: with auth off and not optional, its presence alone must not
    // attach it.
    kxtest::await(client->get("/x", {.auth = false}));
    EXPECT_FALSE(service->requestLog().last().hasHeader("authorization"));
}

TEST_F(ApiClientTest, TheTokenNeverLeavesForAForeignOrPlainHost) {
    kxtest::storeAccessToken(*tokens, "secret");
    // A second service on its own port is a different origin, although it also speaks TLS.
    auto foreign = kxtest::startService();
    auto plain = kxtest::startService(false);
    for (auto* s : {foreign.get(), plain.get()})
        s->script("GET", "/api/v1/x", DevReply::json(QJsonObject{}));
    DevReply away = DevReply::raw(302, {}, {});
    // The redirect names a full address on the foreign service, so following it changes the origin
    // in the middle of a request that started out with the token.
    away.headers.append({"Location", (foreign->origin() + "/api/v1/x").toUtf8()});
    service->script("GET", "/api/v1/away", away);

    // These calls keep auth on and still succeed. The token is withheld without failing the
    // request.
    kxtest::await(client->get(foreign->origin() + "/api/v1/x"));
    kxtest::await(client->get(plain->origin() + "/api/v1/x"));
    kxtest::await(client->get("/away"));
    // Proves that a token was in play, so the missing headers below cannot be explained by an
    // empty store.
    EXPECT_EQ(service->requestsTo("/api/v1/away").first().header("authorization"), "Bearer secret");
    // One request was made directly and one arrived through the redirect.
    EXPECT_EQ(foreign->requestsTo("/api/v1/x").size(), 2);
    EXPECT_EQ(plain->requestsTo("/api/v1/x").size(), 1);
    for (auto* s : {foreign.get(), plain.get()}) {
        for (const devservice::DevRequest& request : s->requestLog())
            EXPECT_FALSE(request.hasHeader("authorization")) << s->origin().toStdString();
    }

    // A base address on plain http is no place for the token either.
    base = plain->origin();
    // A relative path now resolves to the plain service. Being the configured base is not enough:
    // the scheme has to be https as well.
    kxtest::await(client->get("/x"));
    EXPECT_FALSE(plain->requestLog().last().hasHeader("authorization"));
}

TEST_F(ApiClientTest, TheProviderBuildsTheClientFromItsInputs) {
    service->script("GET", "/api/v1/x", DevReply::json(QJsonObject{{"ok", true}}));
    // Copied so that the callback below holds its own value and does not depend on the fixture.
    const QString origin = service->origin();
    // Replaces the identity, the token store and the base address but leaves the transport as the
    // provider builds it, which the last part of this test relies on.
    kx::ProviderContainer container({
        kx::apiClientIdentityProvider.overrideWithValue({QStringLiteral("device-9"), kUserAgent}),
        kx::tokenStoreProvider.overrideWithValue(tokens),
        kx::apiBaseResolverProvider.overrideWithValue([origin] { return origin; }),
    });
    const std::shared_ptr<ApiClient> fromProvider = container.read(kx::apiClientProvider);
    EXPECT_EQ(fromProvider->deviceId(), "device-9");
    EXPECT_FALSE(fromProvider->passive());
    // The container keeps the client it built: a second read gives the same object.
    EXPECT_EQ(fromProvider, container.read(kx::apiClientProvider));

    // Its transport is pinned to the built-in roots (no configuration is loaded), not this
    // run's CA, so the stand-in's certificate is refused as such.
    const ApiException error = errorOf(fromProvider->get("/x", {.auth = false}));
    EXPECT_EQ(error.code(), "NETWORK");
    // NETWORK also covers an unreachable host, so the message is what shows that the certificate
    // was the reason.
    EXPECT_EQ(error.message(), "Chứng chỉ máy chủ không hợp lệ.");
}

// The value may be present, absent or fail to load. Only a present one is used, and an exception
// from the reader is absorbed, so resolving always ends with an address in these cases.
TEST(ApiBaseResolver, FallsBackToTheBuiltInOrigin) {
    EXPECT_EQ(kx::resolveApiBase([] { return std::optional<QString>("https://api.example"); }), "https://api.example");
    EXPECT_EQ(kx::resolveApiBase([] { return std::optional<QString>(); }), kx::builtInServiceOrigin());
    EXPECT_EQ(kx::resolveApiBase([]() -> std::optional<QString> { throw std::runtime_error("loading"); }),
              kx::builtInServiceOrigin());
    // With no overrides, the provider's value is itself a function; it is called here to get the
    // address.
    kx::ProviderContainer container;
    EXPECT_EQ(container.read(kx::apiBaseResolverProvider)(), kx::builtInServiceOrigin());
}

}  // namespace
