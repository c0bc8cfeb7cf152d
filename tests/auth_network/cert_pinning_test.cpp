// Pinning the service client to the five built-in roots: the roots themselves, the
// per-request switch, and handshakes against the stand-in service's own CA.
#include "auth_fixture.h"

#include "core/config/app_config_provider.h"
#include "core/network/cert_pinning.h"
#include "platform/async/completion.h"

#include <QCryptographicHash>
#include <QSslCertificate>

namespace {

using namespace std::chrono_literals;

using devservice::DevReply;

// The roots as their issuers publish them: common name, validity and SHA-256 of the DER form.
struct Published {
    const char* name;
    const char* organisation;
    // Both days are UTC dates. The test converts the certificate's times to UTC before taking the
    // date, since a local time zone could move a time near midnight to the neighbouring day.
    QDate from;
    QDate until;
    // Lower-case hex without separators, the form that toHex() gives, because the test compares
    // the text as it stands.
    const char* sha256;
};
// The order must be that of kx::pinnedRoots(): the test pairs the two lists by index, so a root
// added or moved in one has to be added or moved in the other.
const Published published[] = {
    {"ISRG Root X1", "Internet Security Research Group", {2015, 6, 4}, {2035, 6, 4},
     "96bcec06264976f37460779acf28c5a7cfe8a3c0aae11a8ffcee05c0bddf08c6"},
    {"ISRG Root X2", "Internet Security Research Group", {2020, 9, 4}, {2040, 9, 17},
     "69729b8e15a86efc177a57afb7171dfc64add28c2fca8cf1507e34453ccb1470"},
    {"Root YR", "ISRG", {2025, 9, 3}, {2045, 9, 2},
     "e57b7e6f150c419102e8d5c055729ff967b9d1a829bf00cec89ca604ebf4a86f"},
    {"Root YE", "ISRG", {2025, 9, 3}, {2045, 9, 2},
     "e14ffcad5b0025731006caa43a121a22d8e9700f4fb9cf852f02a708aa5d5666"},
    {"GTS Root R4", "Google Trust Services LLC", {2016, 6, 22}, {2036, 6, 22},
     "71cca5391f9e794b04802530b363e121da8a3043bb26662fea4dca7fc951a4bd"},
};

TEST(PinnedRoots, AreTheFivePublishedRootsAndNothingElse) {
    const QList<kx::PinnedRoot>& roots = kx::pinnedRoots();
    // This has to stop the test rather than just record a failure: the loop indexes `published`
    // with the same i, and a sixth root would read past its end.
    ASSERT_EQ(roots.size(), 5);
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const Published& expected = published[i];
        SCOPED_TRACE(expected.name);
        // One PEM entry has to parse to exactly one certificate. Text that does not parse gives an
        // empty list, and the assertion then stops before first() is called on it.
        const QList<QSslCertificate> certificates = kx::http::TlsTrust::certificatesFromPem(roots[i].pem.toUtf8());
        ASSERT_EQ(certificates.size(), 1);
        const QSslCertificate& certificate = certificates.first();
        // The digest is computed from the parsed certificate, so a wrong PEM is caught even when
        // the stored fingerprint is right. The next check compares that stored fingerprint with
        // the same expected value, which ties all three together.
        EXPECT_EQ(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex(), expected.sha256);
        EXPECT_EQ(roots[i].fingerprint, expected.sha256);
        EXPECT_EQ(certificate.subjectInfo(QSslCertificate::CommonName), QStringList{expected.name});
        EXPECT_EQ(certificate.subjectInfo(QSslCertificate::Organization), QStringList{expected.organisation});
        EXPECT_EQ(certificate.subjectInfo(QSslCertificate::CountryName), QStringList{"US"});
        EXPECT_EQ(certificate.effectiveDate().toUTC().date(), expected.from);
        EXPECT_EQ(certificate.expiryDate().toUTC().date(), expected.until);
        // A cross-signed copy of a root has the same subject but another issuer, so it would fail
        // here.
        EXPECT_TRUE(certificate.isSelfSigned());
    }
    // These two entries have a longer name than their certificate's common name, "ISRG Root YR"
    // against "Root YR", so the loop's expected name cannot serve for them.
    EXPECT_EQ(roots[2].name, "ISRG Root YR");
    EXPECT_EQ(roots[3].name, "ISRG Root YE");

    const kx::http::TlsTrust trust = kx::pinnedSecurityContext();
    EXPECT_FALSE(trust.usesPlatformRoots());
    // Five roots in the trust and five in the resulting TLS configuration: a larger second number
    // would mean that other authorities had been merged in.
    EXPECT_EQ(trust.extraRoots().size(), 5);
    EXPECT_EQ(trust.configuration().caCertificates().size(), 5);
}

TEST(PinningSwitch, IsOnUnlessALoadedConfigurationTurnsItOff) {
    EXPECT_TRUE(kx::tlsPinningEnabled([] { return std::optional<bool>(); }));
    EXPECT_TRUE(kx::tlsPinningEnabled([] { return std::optional<bool>(true); }));
    EXPECT_FALSE(kx::tlsPinningEnabled([] { return std::optional<bool>(false); }));
    // A read that throws counts as on, like an empty one, and the exception must not reach the
    // caller. The lambda names its return type because a body that only throws would otherwise be
    // deduced as void.
    EXPECT_TRUE(kx::tlsPinningEnabled([]() -> std::optional<bool> { throw std::runtime_error("đang tải"); }));
}

// A configuration holder that loads `config` once `gate` completes.
class GatedConfig : public kx::AppConfigNotifier {
public:
    GatedConfig(std::shared_ptr<kx::Completion> gate, kx::LoadedConfig config)
        : m_gate(std::move(gate)), m_config(std::move(config)) {}
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override {
        // Both members are copied into the coroutine before it suspends. If the notifier is
        // destroyed while the gate is closed, resuming still finds a live gate and configuration
        // instead of reading a freed object.
        const std::shared_ptr<kx::Completion> gate = m_gate;
        const kx::LoadedConfig config = m_config;
        co_await *gate;
        co_return config;
    }

private:
    std::shared_ptr<kx::Completion> m_gate;
    kx::LoadedConfig m_config;
};

TEST(PinningSwitch, FollowsTheLoadedConfigurationsFlagFromTheNextRequestOn) {
    struct Case {
        const char* name;
        QJsonObject features;
        bool pinned;
    };
    // Only a JSON false turns pinning off. The string "false" and the number 0 are not booleans,
    // so they leave it on, just as a missing flag does.
    const Case cases[] = {
        {"flag off", {{"tlsPinning", false}}, false},
        {"flag on", {{"tlsPinning", true}}, true},
        {"flag not named", {{"shop", true}}, true},
        {"flag not a boolean", {{"tlsPinning", "false"}}, true},
        {"flag as a number", {{"tlsPinning", 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kx::LoadedConfig loaded;
        loaded.config.features = kx::ConfigFeatures::fromJson(c.features, false);
        // Each case gets its own gate and container, so each one starts in the loading state and
        // nothing carries over from the case before.
        auto gate = kx::Completion::make();
        kx::ProviderContainer container({kx::appConfigProvider.overrideWith(
            [gate, loaded] { return std::make_unique<GatedConfig>(gate, loaded); })});
        const kx::PinningSwitch pinning = container.read(kx::tlsPinningEnabledProvider);
        EXPECT_TRUE(pinning());  // on while the configuration loads
        gate->complete();
        // Completing the gate only lets build() go on. The loop runs until the provider holds the
        // value, so that the switch is not asked too early.
        ASSERT_TRUE(kxtest::runUntil([&] { return container.read(kx::appConfigProvider).hasValue(); }));
        EXPECT_EQ(pinning(), c.pinned);  // the same switch, asked again
    }
}

// Records which way requests went, and answers nothing.
class RecordingTransport : public kx::http::HttpTransport {
public:
    QList<QUrl> sent;
    QCoro::Task<kx::http::HttpResponse> send(kx::http::RequestOptions request, QIODevice*) override {
        sent.append(request.uri());
        kx::http::HttpResponse response;
        response.statusCode = 204;
        co_return response;
    }
    void close(bool) override {}
};

TEST(PinningSwitchAdapter, PinsHttpsRequestsWhileTheSwitchIsOn) {
    // The adapter's switch captures this by reference, and one adapter serves all the cases, so a
    // decision remembered from an earlier request would show up as a wrong route.
    int state = 1;  // 1 on, 0 off, -1 failing
    auto pinned = std::make_shared<RecordingTransport>();
    auto plain = std::make_shared<RecordingTransport>();
    kx::PinningSwitchAdapter adapter(
        [&] {
            if (state < 0)
                throw std::runtime_error("no configuration");
            return state == 1;
        },
        pinned, plain);

    struct Case {
        const char* address;
        int state;
        bool pinned;
    };
    // A failing switch (-1) pins https but not http, which has no TLS handshake to pin. The
    // upper-case scheme checks that the match does not depend on letter case.
    const Case cases[] = {
        {"https://api.example.vn/api/v1/me", 1, true},   {"HTTPS://api.example.vn/x", 1, true},
        {"https://api.example.vn/api/v1/me", 0, false},  {"https://api.example.vn/api/v1/me", -1, true},
        {"http://api.example.vn/api/v1/me", 1, false},   {"http://api.example.vn/api/v1/me", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        state = c.state;
        EXPECT_EQ(adapter.pinsFor(QUrl(c.address)), c.pinned);
        // The two recorders are shared by all the cases; emptied here, their sizes below count
        // this case's request alone.
        pinned->sent.clear();
        plain->sent.clear();
        kx::http::RequestOptions request;
        request.path = c.address;
        // pinsFor only tells the decision; sending shows the route really taken. For https with
        // state 0, `pinned` stays empty and `plain` holds one request.
        kxtest::await(adapter.send(request, nullptr));
        EXPECT_EQ(pinned->sent.size(), c.pinned ? 1 : 0);
        EXPECT_EQ(plain->sent.size(), c.pinned ? 0 : 1);
    }
}

// The stand-in's certificate comes from this run's CA, which the plain side trusts as
// the operating system would trust a root of its own.
class PinnedClientTest : public kxtest::AuthNetworkTest {
protected:
    // Builds a client whose pinned side the test chooses, while the plain side trusts this run's
    // CA. The switch captures the fixture and reads pinningOn at each call, so the client must not
    // outlive the test.
    std::unique_ptr<kx::ApiClient> pinnedClient(std::shared_ptr<kx::http::HttpTransport> pinnedTransport) {
        const QString origin = service->origin();
        auto adapter = std::make_shared<kx::PinningSwitchAdapter>([this] { return pinningOn; },
                                                                  std::move(pinnedTransport), kxtest::testTransport());
        return std::make_unique<kx::ApiClient>([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                                               QStringLiteral("KORVANTA/test"), adapter);
    }

    bool pinningOn = true;
};

TEST_F(PinnedClientTest, AServerOutsideThePinnedRootsIsRefusedWhilePinningIsOn) {
    // The route has a good answer ready, so a failure below does not come from the service lacking
    // one.
    service->script("GET", "/api/v1/ping", DevReply::json(QJsonObject{{"ok", true}}));
    const auto client = pinnedClient(std::make_shared<kx::http::NetworkTransport>(kx::pinnedSecurityContext()));

    // No pair is stored in this test, so the call goes without a token; otherwise the
    // authentication step could fail it before any handshake.
    const auto refused = kxtest::start(client->get("/ping", {.auth = false}));
    ASSERT_TRUE(kxtest::allDone({refused}));
    EXPECT_EQ(refused->code(), "NETWORK");
    EXPECT_EQ(refused->error->message(), "Chứng chỉ máy chủ không hợp lệ.");
    // No status code, because the handshake fails before any HTTP answer exists.
    EXPECT_EQ(refused->error->statusCode(), std::nullopt);
    EXPECT_TRUE(service->requestsTo("/api/v1/ping").isEmpty());

    // The switch is read at the next request: off, the platform's trust holds.
    pinningOn = false;
    EXPECT_EQ(kxtest::await(client->get("/ping", {.auth = false})), (QJsonObject{{"ok", true}}));
    pinningOn = true;
    EXPECT_THROW(kxtest::await(client->get("/ping", {.auth = false})), kx::ApiException);
    // Of the three calls through this client, the one made with pinning off is the one that
    // arrived.
    EXPECT_EQ(service->requestsTo("/api/v1/ping").size(), 1);
}

TEST_F(PinnedClientTest, PinsThatHoldTheServersRootAreAccepted) {
    service->script("GET", "/api/v1/ping", DevReply::json(QJsonObject{{"ok", true}}));
    // The pinned side trusts this run's CA and nothing else, so the handshake succeeds through the
    // pins while pinningOn keeps its default of true.
    const auto client = pinnedClient(
        std::make_shared<kx::http::NetworkTransport>(kx::http::TlsTrust::only(kxtest::testTls().ca)));
    EXPECT_EQ(kxtest::await(client->get("/ping", {.auth = false})), (QJsonObject{{"ok", true}}));

    // Also for the token refresh, which goes through the same transport.
    signIn(10s);
    EXPECT_EQ(kxtest::await(client->get("/me")).value("id").toInt(), 1);
    // The token's 10 s lifetime lies inside the refresh margin, so the call to /me refreshes
    // first; both requests had to pass the pinned handshake.
    EXPECT_EQ(auth->refreshCalls(), 1);
}

// The adapter of the app itself makes its pinned side for the first pinned request, once
// the built-in roots are parsed on a worker; requests that come meanwhile share it.
TEST_F(PinnedClientTest, TheAppsOwnAdapterPinsItsFirstRequestsToTheBuiltInRoots) {
    service->script("GET", "/api/v1/ping", DevReply::json(QJsonObject{{"ok", true}}));
    const QString origin = service->origin();
    // Only the switch is given, unlike in pinnedClient, so the adapter has to supply its own
    // transports.
    auto adapter = std::make_shared<kx::PinningSwitchAdapter>([] { return true; });
    kx::ApiClient client([origin] { return origin; }, QStringLiteral("device-1"), tokens,
                         QStringLiteral("KORVANTA/test"), adapter);

    // Both calls are started before the event loop is run to wait for either, so the second is
    // made while the first is still unfinished.
    const auto first = kxtest::start(client.get("/ping", {.auth = false}));
    const auto second = kxtest::start(client.get("/ping", {.auth = false}));
    ASSERT_TRUE(kxtest::allDone({first, second}));
    EXPECT_EQ(first->code(), "NETWORK");
    EXPECT_EQ(first->error->message(), "Chứng chỉ máy chủ không hợp lệ.");
    // The second waited on the same refused handshake.
    EXPECT_EQ(second->code(), "NETWORK");
    EXPECT_TRUE(service->requestsTo("/api/v1/ping").isEmpty());
    // Once made, the pinned side serves the next request at once, refused the same way.
    EXPECT_THROW(kxtest::await(client.get("/ping", {.auth = false})), kx::ApiException);
    EXPECT_TRUE(service->requestsTo("/api/v1/ping").isEmpty());
    // A close before any pinned request has nothing of the pinned side to close.
    kx::PinningSwitchAdapter([] { return true; }).close(true);
}

}  // namespace
