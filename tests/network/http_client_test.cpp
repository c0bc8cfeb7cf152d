// The HTTP layer against the stand-in service over TLS on 127.0.0.1: time-outs, failure
// kinds, cancellation, redirects, interceptor stages, byte ranges.
#include "network_fixture.h"
#include "platform/async/spawn.h"
#include "platform/http/http_client.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoro/QCoroTimer>
#include <QJsonObject>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using devservice::DevReply;
using kx::http::HttpClient;
using kx::http::HttpFailure;
using kx::http::HttpFailureKind;
using kx::http::HttpResponse;
using kx::http::RequestOptions;

// Gives each test a fresh service and a client aimed at it, trusting its certificate. Requests
// start from client->prepare(), which fills in the client's defaults; a test then changes single
// fields and sends the request with fetch() or failureOf(). Both wait by running the event loop,
// so timers set beforehand fire meanwhile.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = kxtest::startService();
        kx::http::BaseOptions options;
        options.baseUrl = service->origin();
        // Long enough for local answers, short enough that an unexpected stall ends the test.
        // Tests of the limits override them per request.
        options.timeouts = {2000ms, 2000ms, 2000ms};
        // Redirects are followed, at most three per request; the loop test counts on this number.
        options.redirects = {true, 3};
        client = std::make_unique<HttpClient>(options, kxtest::testTransport());
    }

    HttpResponse fetch(RequestOptions request) { return kxtest::await(client->fetch(std::move(request))); }

    // Runs a request that must fail and returns the failure. A success throws instead, so the test
    // cannot pass by accident. Another client may be given for tests of transport or trust; null
    // means the fixture's own.
    HttpFailure failureOf(RequestOptions request, HttpClient* using_ = nullptr) {
        HttpClient& target = using_ ? *using_ : *client;
        try {
            kxtest::await(target.fetch(std::move(request)));
        } catch (const HttpFailure& failure) {
            return failure;
        }
        throw std::runtime_error("the request did not fail");
    }

    std::unique_ptr<devservice::DevService> service;
    std::unique_ptr<HttpClient> client;
};

TEST_F(HttpClientTest, AnswersComeBackWithStatusHeadersAndDecodedBody) {
    service->script("GET", "/a", DevReply::json(QJsonObject{{"ok", true}}));
    // A type ending in "+json" counts as JSON just as application/json does.
    service->script("GET", "/problem", DevReply::raw(200, "application/problem+json", R"({"x":1})"));
    service->script("GET", "/broken", DevReply::raw(200, "application/json", "{not json"));
    service->script("GET", "/text", DevReply::raw(200, "text/plain", R"({"x":1})"));

    const HttpResponse answer = fetch(client->prepare("GET", "/a"));
    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_EQ(answer.headers.value("content-type"), "application/json");
    // An ASSERT, because the next line dereferences the pointer, which is null when the body was
    // not decoded as JSON.
    ASSERT_NE(answer.json(), nullptr);
    EXPECT_TRUE(answer.json()->toObject().value("ok").toBool());

    EXPECT_NE(fetch(client->prepare("GET", "/problem")).json(), nullptr);
    // Neither a body that does not parse nor JSON sent as plain text becomes JSON.
    EXPECT_EQ(std::get<QString>(fetch(client->prepare("GET", "/broken")).data), "{not json");
    // std::get throws if the body holds another alternative, so this checks the kind of body as
    // well as its text.
    EXPECT_EQ(std::get<QString>(fetch(client->prepare("GET", "/text")).data), R"({"x":1})");
}

TEST_F(HttpClientTest, ErrorStatusFailsAsBadResponseCarryingTheAnswer) {
    service->script("GET", "/missing", DevReply::error(404, "NOT_FOUND", "không có"));
    const HttpFailure failure = failureOf(client->prepare("GET", "/missing"));
    EXPECT_EQ(failure.kind(), HttpFailureKind::badResponse);
    // Guards the two dereferences below.
    ASSERT_TRUE(failure.response());
    EXPECT_EQ(failure.response()->statusCode, 404);
    // The error body is decoded in the same way as a success body, which is what the service error
    // model reads later.
    EXPECT_EQ(failure.response()->json()->toObject()["error"].toObject()["code"].toString(), "NOT_FOUND");
}

TEST_F(HttpClientTest, EachStageHasItsOwnTimeLimit) {
    // Takes connections but neither answers a handshake nor reads what is sent, so a request stops
    // at whichever stage needs the other side first.
    kxtest::SilentListener silent;
    // Only the stage under test has a short limit, so a failure names the stage that stalled.
    const kx::http::Timeouts connectOnly{300ms, 10s, 10s};
    const kx::http::Timeouts sendOnly{10s, 300ms, 10s};
    const kx::http::Timeouts receiveOnly{10s, 10s, 300ms};
    struct Case {
        const char* name;
        QString address;
        QByteArray body;
        DevReply::Cut cut;
        kx::http::Timeouts timeouts;
        HttpFailureKind expected;
    };
    // The body has to be larger than what the sockets on both ends can buffer. A small one would
    // count as sent at once and the request would go on to wait for an answer, never reaching the
    // send limit.
    const QByteArray big(64 * 1024 * 1024, 'x');
    // The first two cases use the same silent port. With https the request hangs in the handshake,
    // which belongs to connecting; with http there is no handshake, so the connection is up and
    // the sending stalls.
    const Case cases[] = {
        {"TLS handshake never answered", QStringLiteral("https://127.0.0.1:%1/").arg(silent.port()), {},
         DevReply::Cut::none, connectOnly, HttpFailureKind::connectionTimeout},
        {"body never read", QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()), big, DevReply::Cut::none,
         sendOnly, HttpFailureKind::sendTimeout},
        {"no answer", service->origin() + "/stall", {}, DevReply::Cut::stallBeforeAnswer, receiveOnly,
         HttpFailureKind::receiveTimeout},
        {"half an answer", service->origin() + "/stall", {}, DevReply::Cut::stallMidBody, receiveOnly,
         HttpFailureKind::receiveTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->clearScripts();
        // Long enough for a stall in the middle of the body; the cases for the silent port never
        // ask for it.
        DevReply reply = DevReply::json(QJsonObject{{"long", QString(2000, 'a')}});
        reply.cut = c.cut;
        service->script("GET", "/stall", reply);
        RequestOptions request = client->prepare(c.body.isEmpty() ? "GET" : "POST", c.address);
        // Replaces the client's 2 s limits. The stages not under test get 10 s, so the 300 ms one
        // must run out first.
        request.timeouts = c.timeouts;
        if (!c.body.isEmpty())
            request.body = kx::http::RequestBody::bytes(c.body, "application/octet-stream");
        const HttpFailure failure = failureOf(request);
        EXPECT_EQ(failure.kind(), c.expected) << failure.what();
        // Holds for the half answer too: a time-out does not pass on a status that had already
        // arrived.
        EXPECT_FALSE(failure.response());
    }
}

TEST_F(HttpClientTest, SlowAnswersWithinTheReceiveLimitSucceedOnNewAndReusedConnections) {
    // The connect limit is far below the answer's delay: it must stop counting once the
    // connection is up, for a fresh connection and for one taken from the pool.
    auto plain = kxtest::startService(false);
    // Both schemes are tried because the connect stage ends at different points: after the
    // handshake with TLS, right after the connection without it.
    for (const QString& origin : {service->origin(), plain->origin()}) {
        SCOPED_TRACE(origin.toStdString());
        for (auto* s : {service.get(), plain.get()}) {
            DevReply slow = DevReply::json(QJsonObject{{"ok", true}});
            // Lies between the limits set below: 600 ms is above the 200 ms for connecting and
            // sending and below the 5000 ms for receiving. A connect or send timer left running
            // would end the request after 200 ms.
            slow.delayMs = 600;
            s->script("GET", "/slow", slow);
            s->script("POST", "/slow", slow);
        }
        // The first round can open connections, the second finds them ready for reuse. The two
        // take different paths to the point where the connect limit stops.
        for (int round = 0; round < 2; ++round) {
            for (const QByteArray method : {QByteArray("GET"), QByteArray("POST")}) {
                RequestOptions request = client->prepare(method, origin + "/slow");
                request.timeouts = {200ms, 200ms, 5000ms};
                // A body brings in the send stage, whose 200 ms limit must also stop before the
                // wait for the answer.
                if (method == "POST")
                    request.body = QJsonObject{{"a", 1}};
                EXPECT_EQ(fetch(request).statusCode, 200) << method.constData() << " round " << round;
            }
        }
    }
}

TEST_F(HttpClientTest, FailuresWithoutAnAnswerHaveTheirKinds) {
    // Nothing listens.
    EXPECT_EQ(failureOf(client->prepare("GET", QStringLiteral("https://127.0.0.1:%1/").arg(kxtest::closedPort())))
                  .kind(),
              HttpFailureKind::connectionError);

    // The service's certificate under the platform's roots alone is refused.
    HttpClient platformOnly(client->options(), std::make_shared<kx::http::NetworkTransport>());
    const HttpFailure refused = failureOf(platformOnly.prepare("GET", "/"), &platformOnly);
    EXPECT_EQ(refused.kind(), HttpFailureKind::badCertificate);
    // The handshake failed, so there was no exchange from which a status could come.
    EXPECT_FALSE(refused.response());

    // Only http and https go anywhere; nothing is sent.
    for (const char* address : {"file:///etc/passwd", "data:text/plain,hi", "ftp://127.0.0.1/x"}) {
        const HttpFailure failure = failureOf(client->prepare("GET", address));
        EXPECT_EQ(failure.kind(), HttpFailureKind::unknown) << address;
    }
    // Covers the refused certificate as well: the connection reached the service, but no request
    // was sent over it.
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(HttpClientTest, AServerOutsideTheTrustIsRefusedUnderEveryRootAndTheServiceStillAnswers) {
    // The client trusts the platform's roots and the service's CA. A server whose chain
    // ends at neither is refused: first under the added CA alone, then under all the
    // roots, on that request and on the next. The service answers before and after.
    devservice::DevService stranger(devservice::DevServiceOptions{.keysDir = kxtest::strangerTls().keysDir});
    // listen() gives the port, or 0 when it failed; the origin used below needs a real one.
    ASSERT_NE(stranger.listen(0), 0) << stranger.errorString().toStdString();
    service->script("GET", "/a", DevReply::json(QJsonObject{{"ok", true}}));
    EXPECT_EQ(fetch(client->prepare("GET", "/a")).statusCode, 200);
    // The second round checks that the first refusal left nothing behind that would let the server
    // through or change the kind of failure.
    for (int round = 0; round < 2; ++round) {
        const HttpFailure refused = failureOf(client->prepare("GET", stranger.origin() + "/a"));
        EXPECT_EQ(refused.kind(), HttpFailureKind::badCertificate) << "round " << round;
        EXPECT_FALSE(refused.response());
    }
    // Refusal comes before any request data is sent, so the stranger learns neither path nor
    // headers.
    EXPECT_TRUE(stranger.requestLog().isEmpty());
    // The refusals must not disturb the trust in the service or the connections to it.
    EXPECT_EQ(fetch(client->prepare("GET", "/a")).statusCode, 200);
}

TEST_F(HttpClientTest, AConnectionCutAfterTheStatusCarriesThatAnswer) {
    // The body is long enough to be cut partway, so the status and headers are in before the
    // connection closes.
    DevReply cut = DevReply::json(QJsonObject{{"long", QString(2000, 'a')}}, 500);
    cut.cut = DevReply::Cut::closeMidBody;
    service->script("GET", "/cut", cut);
    const HttpFailure failure = failureOf(client->prepare("GET", "/cut"));
    EXPECT_EQ(failure.kind(), HttpFailureKind::connectionError);
    // The kind names the lost connection, while the answer keeps what was known. ApiException uses
    // this to report the 500 instead of a plain network error.
    ASSERT_TRUE(failure.response());
    EXPECT_EQ(failure.response()->statusCode, 500);
}

TEST_F(HttpClientTest, CancellingEndsTheRequestAsCancelled) {
    DevReply stall;
    stall.cut = DevReply::Cut::stallBeforeAnswer;
    service->script("GET", "/stall", stall);

    RequestOptions request = client->prepare("GET", "/stall");
    // A copy of the token controls the same request as the original. The timer can hold its own
    // while the request is moved into the fetch.
    kx::http::CancelToken token = request.cancelToken;
    // Fires after 100 ms, well within the 2000 ms receive limit, so the failure cannot be a
    // time-out. It runs while failureOf() below waits in the event loop.
    QTimer::singleShot(100, [token]() mutable { token.cancel(); });
    EXPECT_EQ(failureOf(request).kind(), HttpFailureKind::cancel);

    // Already cancelled: nothing is sent.
    service->clearLog();
    RequestOptions early = client->prepare("GET", "/stall");
    early.cancelToken.cancel();
    EXPECT_EQ(failureOf(early).kind(), HttpFailureKind::cancel);
    EXPECT_TRUE(service->requestLog().isEmpty());

    // Closing the transport with force ends what is in flight.
    QTimer::singleShot(100, [this] { client->close(true); });
    EXPECT_EQ(failureOf(client->prepare("GET", "/stall")).kind(), HttpFailureKind::cancel);
}

TEST_F(HttpClientTest, RedirectsFollowThePolicyAndKeepCredentialsOnTheirOrigin) {
    auto other = kxtest::startService();
    // Makes an answer without a body whose Location is either a path on the same origin or a full
    // address.
    auto redirect = [](int status, const QString& to) {
        DevReply reply = DevReply::raw(status, {}, {});
        reply.headers.append({"Location", to.toUtf8()});
        return reply;
    };
    // The chain goes /hop1, /hop2, then /end on the other service: the first step stays on the
    // origin, the second leaves it. One request thus covers both rules for the header.
    service->script("GET", "/hop1", redirect(302, "/hop2"));
    service->script("GET", "/hop2", redirect(301, other->origin() + "/end"));
    other->script("GET", "/end", DevReply::json(QJsonObject{{"at", "end"}}));

    RequestOptions request = client->prepare("GET", "/hop1");
    // Set on the request itself, so the stripping is done by the redirect handling and not by an
    // interceptor.
    request.headers.set("Authorization", "Bearer secret");
    const HttpResponse answer = fetch(request);
    EXPECT_EQ(answer.json()->toObject()["at"].toString(), "end");
    // Counts the steps taken, not the requests sent, which were three.
    EXPECT_EQ(answer.redirectCount, 2);
    // Both services run on the same host, so the port is what tells their origins apart.
    EXPECT_EQ(answer.realUri.port(), other->port());
    // Same origin keeps the header; another origin never sees it.
    EXPECT_EQ(service->requestsTo("/hop2").first().header("authorization"), "Bearer secret");
    EXPECT_FALSE(other->requestsTo("/end").first().hasHeader("authorization"));

    // More hops than allowed fail; so does a redirect away from http and https.
    service->script("GET", "/loop", redirect(302, "/loop"));
    EXPECT_EQ(failureOf(client->prepare("GET", "/loop")).message(), "too many redirects");
    // The original request and the three allowed redirects make four; the fourth redirect is
    // refused without being sent.
    EXPECT_EQ(service->requestsTo("/loop").size(), 4);
    service->script("GET", "/to-file", redirect(302, "file:///etc/passwd"));
    EXPECT_EQ(failureOf(client->prepare("GET", "/to-file")).kind(), HttpFailureKind::unknown);

    // Not following: the redirect is the answer.
    RequestOptions manual = client->prepare("GET", "/hop1");
    // Switches following off for this request only; the client's own options stay as they are.
    manual.redirects = {false, 0};
    // A 302 is not a success status, so it arrives as a failure that carries the answer, and the
    // caller can read Location from it.
    EXPECT_EQ(failureOf(manual).response()->statusCode, 302);

    // A POST follows only a 303, as a GET without the body.
    service->script("POST", "/form", redirect(303, "/done"));
    service->script("GET", "/done", DevReply::json(QJsonObject{}));
    service->script("POST", "/moved", redirect(307, "/done"));
    RequestOptions post = client->prepare("POST", "/form");
    post.body = QJsonObject{{"a", 1}};
    EXPECT_EQ(fetch(post).statusCode, 200);
    // The recorded request to /done was scripted for GET, and the body of the POST must not travel
    // along.
    EXPECT_TRUE(service->requestsTo("/done").first().body.isEmpty());
    // Reuses the same POST with its body. The 307 is not followed, so it comes back to the caller
    // like any other status outside success.
    post.path = "/moved";
    EXPECT_EQ(failureOf(post).response()->statusCode, 307);
}

TEST_F(HttpClientTest, QueryValuesArriveIntact) {
    service->script("GET", "/q", DevReply::json(QJsonObject{}));
    // A query already in the path must be joined with the one set below, not replaced by it.
    RequestOptions request = client->prepare("GET", "/q?fixed=1");
    // The value mixes separators, a plus, a space and a letter outside ASCII. Left unescaped, "&"
    // would split it and "+" could turn into a space. The key "tag" appears twice, and both
    // entries must arrive in order.
    request.query = {{"q", "a+b c&d=e/ế"}, {"tag", "x"}, {"tag", "y"}};
    fetch(request);
    const QUrlQuery query = service->requestsTo("/q").first().query;
    EXPECT_EQ(query.queryItemValue("fixed"), "1");
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), "a+b c&d=e/ế");
    EXPECT_EQ(query.allQueryItemValues("tag"), (QStringList{"x", "y"}));
}

// Records how many calls are inside a stage at once, and in which order they entered.
struct StageProbe {
    // Raised on entry and lowered after the wait, so at any moment it is the number of calls in
    // between.
    int inside = 0;
    // The highest value `inside` reached: 1 means that the calls never overlapped.
    int most = 0;
    QStringList order;

    // Stays inside for a while.
    QCoro::Task<> visit(QString label) {
        order << label;
        most = std::max(most, ++inside);
        // The wait is what makes overlap visible: it gives the event loop time to let other
        // requests in, if the stage allows them. Without it each visit would finish before the
        // next began.
        co_await QCoro::sleepFor(50ms);
        --inside;
    }
};

class SlowInterceptor : public kx::http::HttpInterceptor {
public:
    // Keeps a reference, so the probe has to outlive the interceptor and the requests running
    // through it.
    explicit SlowInterceptor(StageProbe& probe) : m_probe(probe) {}
    QCoro::Task<kx::http::RequestStep> onRequest(RequestOptions request) override {
        // The path is copied before the request is moved on in the next line.
        co_await m_probe.visit(request.path);
        co_return kx::http::Next<RequestOptions>{std::move(request)};
    }

private:
    StageProbe& m_probe;
};

class SlowQueuedInterceptor : public kx::http::QueuedInterceptor {
public:
    // The request and error stages have a probe each, because overlap is measured within a stage;
    // one request may be in the error stage while another is in the request stage.
    SlowQueuedInterceptor(StageProbe& probe, StageProbe& errorProbe) : m_probe(probe), m_errorProbe(errorProbe) {}

protected:
    // Overrides the handle function, not onRequest(): the base class does the queueing and calls
    // this for one request at a time.
    QCoro::Task<kx::http::RequestStep> handleRequest(RequestOptions request) override {
        co_await m_probe.visit(request.path);
        co_return kx::http::Next<RequestOptions>{std::move(request)};
    }
    QCoro::Task<kx::http::ErrorStep> handleError(HttpFailure failure) override {
        co_await m_errorProbe.visit(failure.request().path);
        // Passes the failure on unchanged, so each fetch still fails and is counted by its error
        // callback.
        co_return kx::http::Next<HttpFailure>{std::move(failure)};
    }

private:
    StageProbe& m_probe;
    StageProbe& m_errorProbe;
};

TEST_F(HttpClientTest, QueuedStagesLetOneRequestInAtATimeInArrivalOrder) {
    for (const char* path : {"/1", "/2", "/3"})
        service->script("GET", path, DevReply::error(500, "X", "x"));
    // The plain pass is the control: it shows that the probe does detect overlap, so the 1 in the
    // queued pass means something.
    for (bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "plain");
        StageProbe probe;
        StageProbe errorProbe;
        // A new client for each pass keeps the interceptors of the two apart, and both use the
        // fixture's transport. It is declared after the probes and so destroyed before them.
        HttpClient staged(client->options(), client->transport());
        if (queued)
            staged.addInterceptor(std::make_shared<SlowQueuedInterceptor>(probe, errorProbe));
        else
            staged.addInterceptor(std::make_shared<SlowInterceptor>(probe));
        int finished = 0;
        for (const char* path : {"/1", "/2", "/3"}) {
            // Starts the request without waiting for it, so all three are under way together.
            // Success and failure both count, because the 500 answers end in the error callback.
            kx::spawn(staged.fetch(staged.prepare("GET", path)), [&](HttpResponse) { ++finished; },
                      [&](std::exception_ptr) { ++finished; });
        }
        // The callbacks write to local variables by reference, so the requests must be over before
        // this scope ends.
        ASSERT_TRUE(kxtest::runUntil([&] { return finished == 3; }, 30000));
        if (queued) {
            EXPECT_EQ(probe.most, 1);
            EXPECT_EQ(probe.order, (QStringList{"/1", "/2", "/3"}));
            EXPECT_EQ(errorProbe.most, 1);
            // Only the number is checked here: the answers may come back in another order than the
            // requests were sent.
            EXPECT_EQ(errorProbe.order.size(), 3);
        } else {
            // Each visit lasts 50 ms and the three begin together, so all of them are inside at
            // once.
            EXPECT_EQ(probe.most, 3);
        }
    }
}

// Ends or changes requests at each stage, as told.
class ScriptedInterceptor : public kx::http::HttpInterceptor {
public:
    // Both functions may be left empty, and the stage then passes its input on. A test replaces
    // them between requests to change the behaviour of an interceptor already added.
    std::function<kx::http::RequestStep(RequestOptions)> request;
    std::function<kx::http::ErrorStep(HttpFailure)> error;
    int errorCalls = 0;

    QCoro::Task<kx::http::RequestStep> onRequest(RequestOptions options) override {
        if (request)
            co_return request(std::move(options));
        co_return kx::http::Next<RequestOptions>{std::move(options)};
    }
    QCoro::Task<kx::http::ErrorStep> onError(HttpFailure failure) override {
        // Counted before the function decides, so a failure resolved here is counted as well.
        ++errorCalls;
        if (error)
            co_return error(std::move(failure));
        co_return kx::http::Next<HttpFailure>{std::move(failure)};
    }
};

TEST_F(HttpClientTest, InterceptorsPassOnResolveOrReject) {
    auto first = std::make_shared<ScriptedInterceptor>();
    auto second = std::make_shared<ScriptedInterceptor>();
    client->addInterceptor(first);
    client->addInterceptor(second);
    service->script("GET", "/ok", DevReply::json(QJsonObject{}));
    service->script("GET", "/fail", DevReply::error(503, "BUSY", "bận"));

    // Extras travel with the request into the answer.
    first->request = [](RequestOptions r) {
        r.extra.insert("seen", "first");
        return kx::http::Next<RequestOptions>{std::move(r)};
    };
    EXPECT_EQ(fetch(client->prepare("GET", "/ok")).request.extra.value("seen").toString(), "first");

    // A rejection in the request stage goes to the caller directly: no network, no error stages.
    first->request = [](RequestOptions r) {
        return kx::http::Reject{HttpFailure(HttpFailureKind::unknown, r, "refused")};
    };
    // The earlier fetch of /ok is in the log and would hide whether the refused one was sent.
    service->clearLog();
    EXPECT_EQ(failureOf(client->prepare("GET", "/ok")).message(), "refused");
    EXPECT_TRUE(service->requestLog().isEmpty());
    // The interceptor that rejected and the one after it are both skipped.
    EXPECT_EQ(first->errorCalls + second->errorCalls, 0);

    // A thrown error fails the request and is carried by the failure.
    first->request = [](RequestOptions) -> kx::http::RequestStep { throw std::logic_error("boom"); };
    const HttpFailure thrown = failureOf(client->prepare("GET", "/ok"));
    EXPECT_EQ(thrown.kind(), HttpFailureKind::unknown);
    // The original exception is kept with its type, which is how ApiException gets back a refusal
    // thrown in an interceptor.
    EXPECT_THROW(std::rethrow_exception(thrown.error()), std::logic_error);

    // The error stage may turn a failure into an answer.
    first->request = nullptr;
    first->error = [](HttpFailure failure) {
        // The dereference relies on /fail answering with 503, since a failure without an answer
        // would have nothing to copy.
        HttpResponse replacement = *failure.response();
        // A success status that the service did not send, so seeing it proves that the replacement
        // arrived.
        replacement.statusCode = 299;
        return kx::http::Resolve{replacement};
    };
    EXPECT_EQ(fetch(client->prepare("GET", "/fail")).statusCode, 299);
    EXPECT_EQ(second->errorCalls, 0);  // resolved in the first: the second never saw it
}

TEST_F(HttpClientTest, ByteRangeDownloadsWriteTheRestIntoTheSink) {
    // 50000 bytes in a repeating pattern; the offset used below is not a multiple of ten, so a
    // piece written at the wrong place usually breaks the pattern.
    const QByteArray blob = QByteArray("0123456789").repeated(5000);
    // A handler is needed instead of a fixed reply because the answer depends on the Range header.
    service->route("GET", "/blob", [blob](const devservice::DevRequest& request) {
        const QByteArray range = request.header("range");
        if (!range.startsWith("bytes=") || !range.endsWith('-'))
            return DevReply::raw(200, "application/octet-stream", blob);
        // Cuts the number out of "bytes=12345-": the header has 12 characters, so 12 - 7 = 5 are
        // taken from position 6, which gives 12345.
        const qint64 from = range.mid(6, range.size() - 7).toLongLong();
        DevReply partial = DevReply::raw(206, "application/octet-stream", blob.mid(from));
        // For that offset the header reads "bytes 12345-49999/50000": the last position is
        // inclusive, hence one less than the size.
        partial.headers.append(
            {"Content-Range", QByteArray("bytes %1-%2/%3").replace("%1", QByteArray::number(from))
                                  .replace("%2", QByteArray::number(blob.size() - 1))
                                  .replace("%3", QByteArray::number(blob.size()))});
        return partial;
    });
    service->script("GET", "/gone", DevReply::error(410, "GONE", "hết"));

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // Plays the part of an interrupted download. It also leaves the write position at 12345, where
    // the rest has to go.
    file.write(blob.left(12345));
    RequestOptions request = client->prepare("GET", "/blob");
    request.headers.set("Range", kx::http::byteRangeFrom(12345));
    qint64 lastProgress = 0;
    // Counts the bytes received in this answer, not the size of the whole file.
    request.onReceiveProgress = [&](qint64 received, qint64) { lastProgress = received; };
    const HttpResponse answer = kxtest::await(client->download(request, &file));
    EXPECT_EQ(answer.statusCode, 206);
    // The body went into the file as it came, so the answer keeps none of it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(answer.data));
    // Holds only if the new bytes follow the old ones without a gap, an overlap or a restart.
    EXPECT_EQ(file.data(), blob);
    // 50000 - 12345 = 37655 bytes, the part that was still missing.
    EXPECT_EQ(lastProgress, blob.size() - 12345);

    // An error answer's body stays with the failure, out of the file.
    QBuffer untouched;
    untouched.open(QIODevice::WriteOnly);
    try {
        kxtest::await(client->download(client->prepare("GET", "/gone"), &untouched));
        // Reached only if no exception came; FAIL() returns from the test instead of throwing, so
        // the handler below does not swallow it.
        FAIL() << "the download did not fail";
    } catch (const HttpFailure& failure) {
        EXPECT_EQ(failure.response()->statusCode, 410);
    }
    // Otherwise a failed resume would add the text of an error to a partly downloaded file.
    EXPECT_TRUE(untouched.data().isEmpty());
}

}  // namespace
