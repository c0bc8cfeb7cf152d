#include "core/network/token_store.h"
#include "scripted_secure_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <ctime>
#include <vector>

namespace kx {
// Failures show the pair's stored form rather than its bytes.
void PrintTo(const TokenPair& pair, std::ostream* out) {
    *out << pair.toJson().toStdString();
}
}  // namespace kx

namespace {

using kx::SignOutReason;
using kx::TokenPair;
using kx::TokenStore;

const QString key = QStringLiteral("auth_tokens_v1");

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

TokenPair pair(const QString& access, const QString& refresh = QStringLiteral("refresh-1")) {
    return TokenPair{access, refresh, utc("2025-06-01T08:30:00.000Z"), utc("2025-07-01T00:00:00.000Z")};
}

std::optional<TokenPair> fromText(const char* json) {
    return TokenPair::fromApi(QJsonDocument::fromJson(json).object());
}

// Runs the test's code in a fixed time zone (UTC+7, no tz database needed).
class LocalZone {
public:
    explicit LocalZone(const char* zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

// ---------------------------------------------------------------- TokenPair

TEST(TokenPair, FromApiNeedsTwoNonEmptyTokenTexts) {
    const char* refused[] = {
        R"({"refreshToken":"r"})",
        R"({"accessToken":"","refreshToken":"r"})",
        R"({"accessToken":"a","refreshToken":null})",
        R"({"accessToken":1,"refreshToken":"r"})",
        R"({})",
    };
    for (const char* json : refused)
        EXPECT_FALSE(fromText(json).has_value()) << json;

    const auto bare = fromText(R"({"accessToken":"a","refreshToken":"r"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->accessToken, QStringLiteral("a"));
    EXPECT_FALSE(bare->accessExpiresAt);
    EXPECT_FALSE(bare->refreshExpiresAt);
}

TEST(TokenPair, ExpiryTexts) {
    struct Case {
        const char* value;  // JSON
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {R"("2025-06-01T08:30:00Z")", utc("2025-06-01T08:30:00.000Z")},
        {R"("2025-06-01T08:30:00.123456Z")", utc("2025-06-01T08:30:00.123Z")},
        {R"("2025-06-01T15:30:00+07:00")", utc("2025-06-01T08:30:00.000Z")},
        {R"("2025-06-01T03:30:00-0500")", utc("2025-06-01T08:30:00.000Z")},
        {R"("2025-06-01 08:30:00.5z")", utc("2025-06-01T08:30:00.500Z")},
        {R"("2025-06-01T08:30Z")", utc("2025-06-01T08:30:00.000Z")},
        {R"("not a date")", std::nullopt},
        {R"("2025-13-01T08:30:00Z")", std::nullopt},
        {R"("2025-06-01T08:30:00+24:00")", std::nullopt},
        {R"("")", std::nullopt},
        {R"(1748766600000)", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":)") + c.value + "}";
        const auto parsed = TokenPair::fromApi(QJsonDocument::fromJson(json).object());
        ASSERT_TRUE(parsed) << c.value;
        EXPECT_EQ(parsed->accessExpiresAt, c.expected) << c.value;
    }
}

TEST(TokenPair, StoredFormKeepsKeyOrderAndWritesUtc) {
    EXPECT_EQ(pair(QStringLiteral("a\"1")).toJson(),
              QByteArray(R"({"accessToken":"a\"1","refreshToken":"refresh-1",)"
                         R"("accessExpiresAt":"2025-06-01T08:30:00.000Z","refreshExpiresAt":"2025-07-01T00:00:00.000Z"})"));
    const TokenPair noTimes{QStringLiteral("a"), QStringLiteral("r"), std::nullopt, std::nullopt};
    EXPECT_EQ(noTimes.toJson(),
              QByteArray(R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":null,"refreshExpiresAt":null})"));
    // The stored form reads back as the same pair.
    const TokenPair original = pair(QStringLiteral("a"));
    EXPECT_EQ(TokenPair::fromApi(QJsonDocument::fromJson(original.toJson()).object()), original);
}

TEST(TokenPair, ZonelessExpiryIsLocalTimeAndIsWrittenBackInUtc) {
    LocalZone zone("ICT-7");
    const auto parsed = fromText(R"({"accessToken":"a","refreshToken":"r","accessExpiresAt":"2025-06-01T08:30:00"})");
    ASSERT_TRUE(parsed && parsed->accessExpiresAt);
    EXPECT_EQ(parsed->accessExpiresAt->toUTC(), utc("2025-06-01T01:30:00.000Z"));
    EXPECT_TRUE(parsed->toJson().contains(R"("accessExpiresAt":"2025-06-01T01:30:00.000Z")")) << parsed->toJson().data();
}

TEST(TokenPair, AccessExpiringSoonAt30Seconds) {
    const TokenPair p = pair(QStringLiteral("a"));
    const QDateTime expiry = *p.accessExpiresAt;
    EXPECT_TRUE(p.accessExpiringSoon(expiry.addSecs(-30)));
    EXPECT_FALSE(p.accessExpiringSoon(expiry.addSecs(-31)));
    EXPECT_FALSE(p.accessExpiringSoon(expiry.addMSecs(-30001)));
    EXPECT_TRUE(p.accessExpiringSoon(expiry.addSecs(5)));

    const TokenPair noExpiry{QStringLiteral("a"), QStringLiteral("r"), std::nullopt, std::nullopt};
    EXPECT_FALSE(noExpiry.accessExpiringSoon(QDateTime::currentDateTimeUtc().addYears(100)));
}

// ---------------------------------------------------------------- TokenStore

struct Fixture {
    std::shared_ptr<kxtest::ScriptedSecureStore> secure = std::make_shared<kxtest::ScriptedSecureStore>();
    TokenStore tokens{secure};
    std::vector<SignOutReason> events;

    Fixture() {
        QObject::connect(&tokens, &TokenStore::signedOut, [this](SignOutReason r) { events.push_back(r); });
    }
    void store(const TokenPair& p) { secure->entries().insert(key, QString::fromUtf8(p.toJson())); }
};

TEST(TokenStore, LoadReadsTheKeyStoreOnce) {
    Fixture f;
    f.store(pair(QStringLiteral("a1")));
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("a1")));
    f.secure->entries().clear();
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("a1")));
    EXPECT_EQ(f.secure->reads, 1);
}

TEST(TokenStore, BadStoredTextsCountAsSignedOutAndStayUntilTheNextWrite) {
    const QString bad[] = {
        QStringLiteral("not json"),
        QStringLiteral("[1,2]"),
        QStringLiteral(R"({"accessToken":"a"})"),
        QStringLiteral(R"("text")"),
    };
    for (const QString& text : bad) {
        Fixture f;
        f.secure->entries().insert(key, text);
        EXPECT_FALSE(kxtest::await(f.tokens.load())) << text.toStdString();
        EXPECT_TRUE(f.tokens.isLoaded());
        EXPECT_EQ(f.secure->entries().value(key), text);
    }
}

TEST(TokenStore, FailedReadLeavesTheStoreNotLoaded) {
    Fixture f;
    f.store(pair(QStringLiteral("a1")));
    f.secure->failReads = true;
    EXPECT_THROW(kxtest::await(f.tokens.load()), kx::KeychainError);
    EXPECT_FALSE(f.tokens.isLoaded());
    f.secure->failReads = false;
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("a1")));
}

TEST(TokenStore, SaveAndClearWriteThroughAndKeepTheCacheOnFailure) {
    Fixture f;
    kxtest::await(f.tokens.save(pair(QStringLiteral("a1"))));
    EXPECT_EQ(f.secure->entries().value(key), QString::fromUtf8(pair(QStringLiteral("a1")).toJson()));

    f.secure->failWrites = true;
    EXPECT_THROW(kxtest::await(f.tokens.save(pair(QStringLiteral("a2")))), kx::KeychainError);
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("a2")));
    EXPECT_EQ(f.secure->reads, 0);

    f.secure->failRemoves = true;
    EXPECT_THROW(kxtest::await(f.tokens.clear()), kx::KeychainError);
    EXPECT_FALSE(kxtest::await(f.tokens.load()));

    f.secure->failRemoves = false;
    kxtest::await(f.tokens.clear());
    EXPECT_FALSE(f.secure->entries().contains(key));
    EXPECT_TRUE(f.events.empty());  // no reason: a silent clear
}

TEST(TokenStore, ClearAnnouncesOnlyWhenAPairWasCachedAndAReasonGiven) {
    Fixture f;
    f.store(pair(QStringLiteral("a1")));
    // Not yet loaded: nothing is cached, so the key is deleted and nothing announced.
    kxtest::await(f.tokens.clear(SignOutReason::revoked));
    EXPECT_FALSE(f.secure->entries().contains(key));
    EXPECT_TRUE(f.events.empty());

    kxtest::await(f.tokens.save(pair(QStringLiteral("a2"))));
    kxtest::await(f.tokens.clear(SignOutReason::locked));
    kxtest::await(f.tokens.clear(SignOutReason::manual));  // nothing cached any more
    EXPECT_EQ(f.events, std::vector<SignOutReason>{SignOutReason::locked});
}

TEST(TokenStore, AFailedDeleteStillAnnouncesTheSignOut) {
    Fixture f;
    kxtest::await(f.tokens.save(pair(QStringLiteral("a1"))));
    f.secure->failRemoves = true;
    EXPECT_THROW(kxtest::await(f.tokens.clear(SignOutReason::revoked)), kx::KeychainError);
    EXPECT_EQ(f.events, std::vector<SignOutReason>{SignOutReason::revoked});
    EXPECT_FALSE(kxtest::await(f.tokens.load()));
}

TEST(TokenStore, ClearIfCurrentComparesWithTheCachedPair) {
    struct Case {
        const char* what;
        kx::ClearIfCurrentArgs args;
        bool clears;
    };
    const Case cases[] = {
        {"no tokens given", {.reason = SignOutReason::revoked}, true},
        {"same access token", {.accessToken = QStringLiteral("a1"), .reason = SignOutReason::revoked}, true},
        {"same pair", {QStringLiteral("a1"), QStringLiteral("refresh-1"), SignOutReason::revoked}, true},
        {"stale access token", {.accessToken = QStringLiteral("a0"), .reason = SignOutReason::revoked}, false},
        {"stale refresh token", {.refreshToken = QStringLiteral("refresh-0"), .reason = SignOutReason::revoked}, false},
        {"one of two stale", {QStringLiteral("a1"), QStringLiteral("refresh-0"), SignOutReason::revoked}, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        kxtest::await(f.tokens.save(pair(QStringLiteral("a1"))));
        EXPECT_EQ(kxtest::await(f.tokens.clearIfCurrent(c.args)), c.clears) << c.what;
        EXPECT_EQ(f.secure->entries().contains(key), !c.clears) << c.what;
        EXPECT_EQ(f.events.size(), c.clears ? 1u : 0u) << c.what;
    }

    Fixture empty;
    kxtest::await(empty.tokens.load());
    EXPECT_FALSE(kxtest::await(empty.tokens.clearIfCurrent({.reason = SignOutReason::revoked})));
    EXPECT_TRUE(empty.events.empty());
}

TEST(TokenStore, ALateFailureForAReplacedPairClearsNothing) {
    // A request sent with a1 fails after a refresh already saved a2.
    Fixture f;
    f.secure->delay = std::chrono::milliseconds(20);
    kxtest::await(f.tokens.save(pair(QStringLiteral("a1"))));
    auto saving = f.tokens.save(pair(QStringLiteral("a2"), QStringLiteral("refresh-2")));
    const bool cleared = kxtest::await(f.tokens.clearIfCurrent(
        {.accessToken = QStringLiteral("a1"), .reason = SignOutReason::revoked}));
    kxtest::await(std::move(saving));
    EXPECT_FALSE(cleared);
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("a2"), QStringLiteral("refresh-2")));
}

TEST(TokenStore, ASaveWhileTheFirstReadRunsIsNotOverwrittenByTheRead) {
    Fixture f;
    f.store(pair(QStringLiteral("old")));
    f.secure->delay = std::chrono::milliseconds(30);
    auto loading = f.tokens.load();
    kxtest::await(f.tokens.save(pair(QStringLiteral("new"))));
    EXPECT_EQ(kxtest::await(std::move(loading)), pair(QStringLiteral("new")));
    EXPECT_EQ(kxtest::await(f.tokens.load()), pair(QStringLiteral("new")));
}

TEST(TokenStore, SignOutsReachEveryCurrentListenerAndAreNotReplayed) {
    Fixture f;
    std::vector<SignOutReason> second;
    kxtest::await(f.tokens.save(pair(QStringLiteral("a1"))));
    kxtest::await(f.tokens.clear(SignOutReason::revoked));

    QObject::connect(&f.tokens, &TokenStore::signedOut, [&](SignOutReason r) { second.push_back(r); });
    EXPECT_TRUE(second.empty());

    kxtest::await(f.tokens.save(pair(QStringLiteral("a2"))));
    kxtest::await(f.tokens.clear(SignOutReason::manual));
    EXPECT_EQ(f.events, (std::vector<SignOutReason>{SignOutReason::revoked, SignOutReason::manual}));
    EXPECT_EQ(second, std::vector<SignOutReason>{SignOutReason::manual});

    f.tokens.dispose();
    kxtest::await(f.tokens.save(pair(QStringLiteral("a3"))));
    kxtest::await(f.tokens.clear(SignOutReason::locked));
    EXPECT_EQ(f.events.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
}

TEST(TokenStoreProvider, UsesTheSuppliedSecureStoreAndClosesOnDispose) {
    auto secure = std::make_shared<kxtest::ScriptedSecureStore>();
    secure->entries().insert(key, QString::fromUtf8(pair(QStringLiteral("a1")).toJson()));
    std::vector<SignOutReason> events;
    std::shared_ptr<TokenStore> tokens;
    {
        kx::ProviderContainer container(
            {kx::secureStoreProvider.overrideWithValue(std::static_pointer_cast<kx::SecureStore>(secure))});
        tokens = container.read(kx::tokenStoreProvider);
        EXPECT_FALSE(tokens->isLoaded());
        EXPECT_EQ(container.read(kx::tokenStoreProvider), tokens);  // one store per container
        QObject::connect(tokens.get(), &TokenStore::signedOut, [&](SignOutReason r) { events.push_back(r); });
        EXPECT_EQ(kxtest::await(tokens->load()), pair(QStringLiteral("a1")));
    }
    kxtest::await(tokens->clear(SignOutReason::revoked));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(secure->entries().contains(key));
}

}  // namespace
