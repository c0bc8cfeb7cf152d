// The configuration sources against stand-in services: the candidate order, the fetch
// loop with verification of every answer, the cache and the rollback floor.
#include "config_fixture.h"

#include "core/config/config_error_detail.h"
#include "core/config/https_address.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {

using devservice::DevReply;
using kx::AppConfig;
using kx::ConfigAttempt;
using kx::ConfigRejectReason;
using kx::ConfigRejectedException;
using kx::ConfigSourceLists;
using kx::ConfigUnavailableException;
using kx::LoadedConfig;
using kx::http::HttpFailure;
using kx::http::HttpFailureKind;
using kxtest::await;

// Awaits the fetch and returns the failure by value so that a test can look through its attempts.
// A fetch that succeeds ends in the runtime_error below, and other exceptions pass through
// unchanged; either way the test fails instead of checking an empty error.
ConfigUnavailableException unavailableOf(QCoro::Task<LoadedConfig> task) {
    try {
        kxtest::await(std::move(task), 30000);
    } catch (const ConfigUnavailableException& error) {
        return error;
    }
    throw std::runtime_error("the fetch did not fail");
}

// An attempt's error is either a rejection or an HTTP failure. For the latter this gives nullopt,
// so comparing the result with an expected reason fails cleanly instead of throwing.
std::optional<ConfigRejectReason> reasonOf(const ConfigAttempt& attempt) {
    if (const auto* rejected = std::get_if<ConfigRejectedException>(&attempt.error))
        return rejected->reason();
    return std::nullopt;
}

// The pointer leads into the attempt itself, so the exception that owns the attempts has to
// outlive it. It is null when the answer arrived but was rejected.
const HttpFailure* failureOf(const ConfigAttempt& attempt) { return std::get_if<HttpFailure>(&attempt.error); }

// Sets just the two fields that feed the candidate list. Tests that care about the validity times
// or the rollback floor fill those in themselves.
AppConfig configWith(std::optional<QString> apiBase, QStringList fallbacks) {
    AppConfig config;
    config.apiBase = std::move(apiBase);
    config.fallbackApiBases = std::move(fallbacks);
    return config;
}

using kxtest::ConfigSourcesTest;
using ConfigRepositoryTest = ConfigSourcesTest;

TEST_F(ConfigRepositoryTest, CandidatesComeInOrderOnceEachAndOnlyWhenValid) {
    const ConfigSourceLists sources{
        "https://API.korvanta.test:443/",
        {"https://boot.korvanta.test", "https://api.korvanta.test", "https://bad base.test"},
        {"https://raw.code.test/korvanta/config/main/config.signed.json?ref=main", "http://plain.test/config.json",
         "https://korvanta.test/config/config.signed.json", "https://raw.code.test/korvanta/config/main/config.signed.json?ref=main"}};
    const auto repo = repository(sources);

    struct Case {
        const char* name;
        std::optional<AppConfig> baseline;
        QStringList expected;
    };
    // Of the three bootstrap bases and four static addresses, three entries remain. The api base
    // repeats the built-in origin, "bad base" holds a space, plain.test is not HTTPS, and the
    // raw.code.test address is listed twice.
    const QStringList tail = {"https://boot.korvanta.test/api/v1/config",
                              "https://raw.code.test/korvanta/config/main/config.signed.json?ref=main",
                              "https://korvanta.test/config/config.signed.json"};
    // In the second case the baseline's base and the built-in origin merge into one entry. In the
    // third, port and path survive, so ":8443/v2" becomes ":8443/v2/api/v1/config", and
    // boot.korvanta.test, named by both the baseline and the bootstrap list, still appears once.
    const std::vector<Case> cases = {
        {"no baseline", std::nullopt, QStringList{"https://api.korvanta.test/api/v1/config"} + tail},
        {"baseline apiBase equal to the built-in origin",
         configWith("https://api.korvanta.test", {"https://b1.korvanta.test"}),
         QStringList{"https://api.korvanta.test/api/v1/config", "https://b1.korvanta.test/api/v1/config"} + tail},
        {"baseline with its own base and fallbacks",
         configWith("https://edge.korvanta.test:8443/v2", {"https://b1.korvanta.test", "https://boot.korvanta.test"}),
         QStringList{"https://edge.korvanta.test:8443/v2/api/v1/config", "https://api.korvanta.test/api/v1/config",
                     "https://b1.korvanta.test/api/v1/config"} + tail},
        {"baseline without apiBase", configWith(std::nullopt, {}),
         QStringList{"https://api.korvanta.test/api/v1/config"} + tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repo->candidates(c.baseline), c.expected) << c.name;

    // Without a built-in origin or lists there is nothing to try.
    EXPECT_TRUE(repository({})->candidates(std::nullopt).isEmpty());
}

// The first service answers 503, so the fetch has to move on to the second, and the result, the
// cache and a later read of the cache must all agree on that second answer.
TEST_F(ConfigRepositoryTest, FirstValidCandidateWinsAndItsExactTextIsCached) {
    devservice::DevService& first = startService();
    devservice::DevService& second = startService();
    first.script("GET", "/api/v1/config", DevReply::error(503, "UNAVAILABLE", "Bảo trì"));
    const auto repo = repository({first.origin(), {second.origin()}, {}});

    const LoadedConfig loaded = await(repo->fetch(std::nullopt), 30000);
    // The configuration names the service that handed it out as its base, which shows which
    // candidate won.
    EXPECT_EQ(loaded.config.apiBase, kx::normalizeHttpsBase(second.origin()));
    EXPECT_FALSE(loaded.config.features.flag("tlsPinning"));
    // The sample service has its realtime socket on.
    EXPECT_TRUE(loaded.config.features.realtime);
    ASSERT_TRUE(loaded.config.pusher.has_value());
    EXPECT_EQ(loaded.config.pusher->key, QStringLiteral("korvanta-dev-key"));
    EXPECT_TRUE(loaded.config.features.offline);
    // One request means that a failing address is left after a single try within a fetch.
    EXPECT_EQ(first.requestsTo("/api/v1/config").size(), 1);
    // The request asked for JSON and named the app.
    const devservice::DevRequest request = second.requestsTo("/api/v1/config").first();
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("user-agent"), kxtest::kConfigUserAgent.toUtf8());
    // Signing is deterministic, so the text served again is the text the client got.
    EXPECT_EQ(cachedText(), servedText(second.origin() + "/api/v1/config"));

    // That cached text is what the next start uses.
    const std::optional<LoadedConfig> cached = await(repo->readCached());
    // Stops the test before the dereference below if the cache gave nothing back.
    ASSERT_TRUE(cached);
    // Compares everything that was loaded, so an envelope read back from the cache must yield the
    // same result as the one taken from the network.
    EXPECT_EQ(*cached, loaded);
}

// Gives the fetch seven addresses that fail in different ways and checks that the exception keeps
// one attempt for each, in the order tried and with its own cause.
TEST_F(ConfigRepositoryTest, EveryCandidateFailingListsEachAttemptInOrder) {
    devservice::DevService& service = startService();
    const QString origin = service.origin();
    service.script("GET", "/api/v1/config", DevReply::error(503, "UNAVAILABLE", "Bảo trì"));
    // Port 0 lets the system pick a free port. The server is destroyed when the lambda returns, so
    // nothing listens there any more and connecting to it is refused.
    const quint16 closed = [] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }();
    const QString deadBase = QStringLiteral("https://127.0.0.1:%1").arg(closed);
    const auto repo = repository({origin,
                                  {deadBase},
                                  {origin + "/__config/status/204", origin + "/__config/bad-signature",
                                   origin + "/__config/expired", origin + "/__config/redirects/4",
                                   origin + "/__config/status/404"}});

    // The configuration held names the built-in origin as its base: tried once only.
    AppConfig current = configWith(kx::normalizeHttpsBase(origin), {});
    current.issuedAt = QDateTime::currentDateTimeUtc().addDays(-2);
    current.expiresAt = QDateTime::currentDateTimeUtc().addDays(-1);
    // Passing a held configuration does not turn the failure into a success: with no valid answer
    // the fetch still throws. Its base equals the built-in origin, hence seven attempts and not
    // eight.
    const ConfigUnavailableException error = unavailableOf(repo->fetch(current));

    QStringList addresses;
    for (const ConfigAttempt& attempt : error.attempts())
        addresses.append(attempt.address);
    EXPECT_EQ(addresses, (QStringList{origin + "/api/v1/config", deadBase + "/api/v1/config",
                                      origin + "/__config/status/204", origin + "/__config/bad-signature",
                                      origin + "/__config/expired", origin + "/__config/redirects/4",
                                      origin + "/__config/status/404"}));
    // Must stop the test on a mismatch, because the checks below index the list up to 6.
    ASSERT_EQ(error.attempts().size(), 7);
    const QList<ConfigAttempt>& a = error.attempts();
    ASSERT_TRUE(failureOf(a[0]));
    // An answer with an unwanted status keeps its response, so the status code can still be read
    // from the failure.
    EXPECT_EQ(failureOf(a[0])->kind(), HttpFailureKind::badResponse);
    EXPECT_EQ(failureOf(a[0])->response()->statusCode, 503);
    ASSERT_TRUE(failureOf(a[1]));
    EXPECT_EQ(failureOf(a[1])->kind(), HttpFailureKind::connectionError);
    ASSERT_TRUE(failureOf(a[2]));  // 204 is a success for others, not here
    EXPECT_EQ(failureOf(a[2])->response()->statusCode, 204);
    // Here the HTTP exchange worked and the envelope itself was refused, so the attempt carries a
    // reject reason in place of an HttpFailure.
    EXPECT_EQ(reasonOf(a[3]), ConfigRejectReason::badSignature);
    EXPECT_EQ(reasonOf(a[4]), ConfigRejectReason::expired);
    ASSERT_TRUE(failureOf(a[5]));  // a fourth redirect is not followed
    EXPECT_EQ(failureOf(a[5])->message(), "too many redirects");
    EXPECT_EQ(failureOf(a[6])->response()->statusCode, 404);

    // The text form lists the attempts; nothing was cached.
    EXPECT_TRUE(error.toString().startsWith("ConfigUnavailableException(" + origin + "/api/v1/config: HttpFailure("));
    EXPECT_TRUE(error.toString().contains("/__config/bad-signature: ConfigRejectedException(badSignature); "));
    // Seven attempts joined by "; " give six separators, with none after the last.
    EXPECT_EQ(error.toString().count("; "), 6);
    EXPECT_EQ(cachedText(), std::nullopt);
}

// Together with the four-redirect address in the test above, which fails, this fixes the limit at
// exactly three. The static address is the sole source, so the result cannot have come from
// another candidate.
TEST_F(ConfigRepositoryTest, ThreeRedirectsAreFollowed) {
    devservice::DevService& service = startService();
    const auto repo = repository({{}, {}, {service.origin() + "/__config/redirects/3"}});
    const LoadedConfig loaded = await(repo->fetch(std::nullopt), 30000);
    EXPECT_EQ(loaded.config.apiBase, kx::normalizeHttpsBase(service.origin()));
}

// The fetch is given no configuration, yet it asks the cached one's base first: it reads the cache
// itself, both for candidates and for the rollback floor. The older envelope is refused against
// that floor and the built-in origin is tried next.
TEST_F(ConfigRepositoryTest, AnEnvelopeOlderThanTheCachedOneIsSkippedForTheNext) {
    devservice::DevService& cachedFrom = startService();
    devservice::DevService& next = startService();  // started after: issued no earlier
    putCache(servedText(cachedFrom.origin() + "/api/v1/config"));
    // The cached configuration's own base now hands out one issued a minute earlier.
    DevReply redirect = DevReply::raw(302, {}, {});
    // The redirect lets the older envelope be reached through the ordinary configuration address,
    // the one the cached base leads to.
    redirect.headers.append({QByteArray("Location"), QByteArray("/__config/rolled-back")});
    cachedFrom.script("GET", "/api/v1/config", redirect);
    const auto repo = repository({next.origin(), {}, {}});

    const LoadedConfig loaded = await(repo->fetch(std::nullopt), 30000);
    EXPECT_EQ(loaded.config.apiBase, kx::normalizeHttpsBase(next.origin()));
    // Proves that the older envelope was really fetched and then turned down, not skipped because
    // its address was never tried.
    EXPECT_EQ(cachedFrom.requestsTo("/__config/rolled-back").size(), 1);
    EXPECT_EQ(cachedText(), servedText(next.origin() + "/api/v1/config"));

    // The held configuration raises the floor the same way when it is newer than the cache.
    AppConfig held = loaded.config;
    // An hour above the issue time just accepted, so the envelopes both services now serve lie
    // below the floor.
    held.issuedAt = held.issuedAt.addSecs(3600);
    // Without this the redirect would still be in place, and the refusal would concern the
    // rolled-back envelope instead of the service's regular one.
    cachedFrom.clearScripts();
    // The two attempts are the held configuration's base, which is the second service, and then
    // the built-in origin, now the first service.
    const ConfigUnavailableException error = unavailableOf(repository({cachedFrom.origin(), {}, {}})->fetch(held));
    ASSERT_EQ(error.attempts().size(), 2);
    EXPECT_EQ(reasonOf(error.attempts()[0]), ConfigRejectReason::rolledBack);
    EXPECT_EQ(reasonOf(error.attempts()[1]), ConfigRejectReason::rolledBack);
}

// The same cache is tried under two clocks. Issued at now + 30 s and expiring at now + 1 day, it
// would refuse the served envelope, but two days on it has expired and no longer counts.
TEST_F(ConfigRepositoryTest, AnExpiredBaselineSetsNoFloor) {
    devservice::DevService& service = startService();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Two days on, a cache issued after the served configurations has expired.
    putCache(kxtest::envelopeFor(now.addSecs(30), now.addDays(1)));
    // The clock captures now by value, so the repository sees one fixed time throughout the fetch.
    const auto repo = repository({{}, {}, {service.origin() + "/__config/rolled-back"}},
                                 [now] { return now.addDays(2); });
    const LoadedConfig loaded = await(repo->fetch(std::nullopt), 30000);
    // The accepted envelope is older than the cached one at now + 30 s, which a floor would have
    // ruled out.
    EXPECT_LT(loaded.config.issuedAt, now);

    // Still valid, the same cache refuses it.
    putCache(kxtest::envelopeFor(now.addSecs(30), now.addDays(1)));
    // The cache had to be written again because the successful fetch above replaced it. This
    // repository gets no clock of its own, so the day of validity is still running and the floor
    // holds.
    const ConfigUnavailableException error =
        unavailableOf(repository({{}, {}, {service.origin() + "/__config/rolled-back"}})->fetch(std::nullopt));
    EXPECT_EQ(reasonOf(error.attempts().first()), ConfigRejectReason::rolledBack) << error.toString().toStdString();
}

// Past its expiry a cached envelope stays readable for a while, although it no longer sets a floor
// for the fetch. Unusable text yields no value and no exception.
TEST_F(ConfigRepositoryTest, TheCacheIsUsableUpToThirtyDaysPastItsExpiry) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case {
        const char* name;
        QString text;
        bool usable;
    };
    // The borderline case expired 30 days ago less 60 seconds, so a minute of grace is left for
    // the test to run in. The altered one changes the case of a single letter and stays valid
    // JSON, so it is verification that refuses it.
    const std::vector<Case> cases = {
        {"valid", kxtest::envelopeFor(now.addDays(-1), now.addDays(1)), true},
        {"expired 10 days ago", kxtest::envelopeFor(now.addDays(-20), now.addDays(-10)), true},
        {"expired 30 days ago, within the grace", kxtest::envelopeFor(now.addDays(-40), now.addDays(-30).addSecs(60)), true},
        {"expired 31 days ago", kxtest::envelopeFor(now.addDays(-40), now.addDays(-31)), false},
        {"altered", kxtest::envelopeFor(now.addDays(-1), now.addDays(1)).replace("\"alg\":\"Ed25519\"", "\"alg\":\"ed25519\""), false},
        {"not JSON", "config", false},
    };
    // Reading the cache needs no sources, so empty lists are enough.
    const auto repo = repository({});
    for (const Case& c : cases) {
        putCache(c.text);
        EXPECT_EQ(await(repo->readCached()).has_value(), c.usable) << c.name;
        // Reading never rewrites or removes the cache.
        EXPECT_EQ(cachedText(), c.text) << c.name;
    }
    // A missing entry reads the same as an unusable one: no value, no error.
    await(database->removeValue(kx::kvkeys::configSigned));
    EXPECT_EQ(await(repo->readCached()), std::nullopt);
}

// The envelope cached first is issued an hour ahead and would raise the floor above whatever the
// service hands out. The fetch can therefore succeed only if the closed database is treated as
// having no cache.
TEST_F(ConfigRepositoryTest, AStoreThatFailsNeitherHidesNorFailsTheFetch) {
    devservice::DevService& service = startService();
    putCache(kxtest::envelopeFor(QDateTime::currentDateTimeUtc().addSecs(3600), QDateTime::currentDateTimeUtc().addDays(2)));
    const auto repo = repository({service.origin(), {}, {}});
    database->close();  // every read and write fails from now on

    // The read error is turned into an empty result instead of reaching the caller.
    EXPECT_EQ(await(repo->readCached()), std::nullopt);
    // No readable cache, so no floor either: the served configuration is taken.
    const LoadedConfig loaded = await(repo->fetch(std::nullopt), 30000);
    // Storing the fetched text fails as well, and the configuration is still returned.
    EXPECT_EQ(loaded.config.apiBase, kx::normalizeHttpsBase(service.origin()));
}

// The errors are built by hand, so no service or database is needed. Each line takes its address
// from the attempt, not from the request inside the failure: the third attempt shares the first
// one's request but shows its own host.
TEST(ConfigErrorDetail, ExplainsEveryAttemptOnItsOwnLine) {
    kx::http::RequestOptions request;
    request.path = "https://api.korvanta.test/api/v1/config";
    kx::http::HttpResponse response;
    response.statusCode = 503;
    // The third failure has an empty message and no response, which leaves its kind and the text
    // of the inner exception to be shown.
    const ConfigUnavailableException error({
        {"https://api.korvanta.test/api/v1/config",
         HttpFailure(HttpFailureKind::badResponse, request, "status 503", response)},
        {"https://raw.code.test/cfg/config.signed.json?ref=main",
         ConfigRejectedException(ConfigRejectReason::malformed, QStringLiteral("rỗng"))},
        {"https://b.korvanta.test:8443/api/v1/config",
         HttpFailure(HttpFailureKind::unknown, request, {}, std::nullopt,
                     std::make_exception_ptr(std::runtime_error("interceptor broke")))},
    });
    EXPECT_EQ(kx::configErrorDetail(std::make_exception_ptr(error)),
              "api.korvanta.test/api/v1/config: HttpFailure (badResponse) · HTTP 503 · status 503\n"
              "raw.code.test/cfg/config.signed.json: ConfigRejectedException(malformed: rỗng)\n"
              "b.korvanta.test/api/v1/config: HttpFailure (unknown) · interceptor broke");
    // An empty attempt list would give an empty text, so a fixed sentence takes its place.
    EXPECT_EQ(kx::configErrorDetail(std::make_exception_ptr(ConfigUnavailableException({}))),
              "Không có địa chỉ nào để thử.");
    EXPECT_EQ(kx::configErrorDetail(std::make_exception_ptr(std::runtime_error("disk"))), "disk");
    // A thrown value that is not a std::exception has no text to show and gets the general
    // wording.
    EXPECT_EQ(kx::configErrorDetail(std::make_exception_ptr(42)), "lỗi không xác định");
}

}  // namespace
