#include "config_test_signer.h"
#include "core/config/config_verifier.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <functional>

namespace {

using kx::ConfigRejectReason;
using kx::ConfigVerifier;
using kxtest::ConfigTestKey;

const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

class ConfigVerifierTest : public ::testing::Test {
protected:
    ConfigTestKey key = ConfigTestKey::generate();
    ConfigVerifier verifier{key.table()};

    QString envelopeOver(const QByteArray& payload) const {
        return kxtest::envelopeText(kxtest::signedEnvelope(key, payload));
    }
    QString envelopeOver(const QJsonObject& payload) const { return envelopeOver(kxtest::payloadBytes(payload)); }

    // The rejection of `envelope`, or none when it is accepted.
    std::optional<kx::ConfigRejectedException> rejectionOf(const QString& envelope,
                                                           const kx::ConfigVerifyOptions& options = {}) const {
        try {
            verifier.verifySync(envelope, kNow, options);
            return std::nullopt;
        } catch (const kx::ConfigRejectedException& e) {
            return e;
        }
    }
};

TEST_F(ConfigVerifierTest, AcceptsASignedEnvelopeWhateverThePayloadsFormatting) {
    const QByteArray payload = QByteArrayLiteral(
        "\n  {\n\t\"v\" : 2,  \"issuedAt\":\"2025-06-01T18:00:00+07:00\", \"expiresAt\" : \"2025-06-08T00:00:00Z\",\n"
        "  \"apiBase\": \"https://API.korvanta.vn/\", \"ghiChu\": \"cấu hình\" }\n");
    QJsonObject envelope = kxtest::signedEnvelope(key, payload);
    envelope.insert(QStringLiteral("comment"), QStringLiteral("other members are ignored"));

    const kx::AppConfig config = kxtest::await(verifier.verify(kxtest::envelopeText(envelope), kNow));
    EXPECT_EQ(config.issuedAt, QDateTime(QDate(2025, 6, 1), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(config.apiBase, QStringLiteral("https://api.korvanta.vn"));
}

TEST_F(ConfigVerifierTest, ChecksTheSizeBeforeParsing) {
    // Padded with "ệ" (one UTF-16 unit, three UTF-8 bytes): the limit counts characters.
    const auto envelopeOfLength = [&](qsizetype length) {
        QJsonObject envelope = kxtest::signedEnvelope(key, kxtest::payloadBytes(kxtest::validPayload(kNow)));
        envelope.insert(QStringLiteral("pad"), QString());
        const qsizetype base = kxtest::envelopeText(envelope).size();
        envelope.insert(QStringLiteral("pad"), QString(length - base, QChar(0x1EC7)));
        const QString text = kxtest::envelopeText(envelope);
        EXPECT_EQ(text.size(), length);
        return text;
    };
    EXPECT_FALSE(rejectionOf(envelopeOfLength(65536)).has_value());

    const auto tooLarge = rejectionOf(envelopeOfLength(65537));
    ASSERT_TRUE(tooLarge.has_value());
    EXPECT_EQ(tooLarge->toString(), QStringLiteral("ConfigRejectedException(malformed: quá lớn)"));
    // Not JSON either, but too large is what is found first.
    EXPECT_EQ(rejectionOf(QString(65537, QLatin1Char('{')))->detail(), QStringLiteral("quá lớn"));
}

TEST_F(ConfigVerifierTest, TheFirstFailingStepDecides) {
    const QByteArray goodPayload = kxtest::payloadBytes(kxtest::validPayload(kNow));
    const QJsonObject good = kxtest::signedEnvelope(key, goodPayload);
    const ConfigTestKey otherKey = ConfigTestKey::generate(key.keyId);
    const auto with = [&](const char* member, const QJsonValue& value) {
        QJsonObject envelope = good;
        envelope.insert(QLatin1String(member), value);
        return kxtest::envelopeText(envelope);
    };
    const auto signedWithout = [&](const QByteArray& payload, QJsonObject members) {
        QJsonObject envelope = kxtest::signedEnvelope(key, payload);
        for (auto it = members.begin(); it != members.end(); ++it)
            envelope.insert(it.key(), it.value());
        return kxtest::envelopeText(envelope);
    };
    const QByteArray signature = signBytes(key, goodPayload);
    QByteArray flippedPayload = goodPayload;
    flippedPayload[10] = static_cast<char>(flippedPayload[10] ^ 0x01);
    QByteArray flippedSignature = signature;
    flippedSignature[0] = static_cast<char>(flippedSignature[0] ^ 0x80);
    QJsonObject expiredPayload = kxtest::validPayload(kNow);
    expiredPayload.insert(QStringLiteral("expiresAt"), kxtest::isoUtc(kNow.addSecs(-3600)));
    expiredPayload.insert(QStringLiteral("issuedAt"), kxtest::isoUtc(kNow.addDays(-2)));

    struct Case {
        const char* name;
        QString envelope;
        ConfigRejectReason reason;
        std::optional<QString> detail;
    };
    const Case cases[] = {
        {"empty text", QString(), ConfigRejectReason::malformed, QStringLiteral("không phải JSON")},
        {"cut short", kxtest::envelopeText(good).chopped(1), ConfigRejectReason::malformed, QStringLiteral("không phải JSON")},
        {"two values", QStringLiteral("{} {}"), ConfigRejectReason::malformed, QStringLiteral("không phải JSON")},
        {"array", QStringLiteral("[]"), ConfigRejectReason::malformed, std::nullopt},
        {"number", QStringLiteral("42"), ConfigRejectReason::malformed, std::nullopt},
        {"text", QStringLiteral("\"Ed25519\""), ConfigRejectReason::malformed, std::nullopt},
        {"lower-case alg", with("alg", QStringLiteral("ed25519")), ConfigRejectReason::unsupportedAlg, std::nullopt},
        {"no alg", [&] { QJsonObject e = good; e.remove(QStringLiteral("alg")); return kxtest::envelopeText(e); }(),
         ConfigRejectReason::unsupportedAlg, std::nullopt},
        {"numeric keyId", with("keyId", 1234567890), ConfigRejectReason::unknownKey, std::nullopt},
        {"unknown keyId", with("keyId", QStringLiteral("ffffffffffffffff")), ConfigRejectReason::unknownKey, std::nullopt},
        {"63-byte signature", with("signature", kxtest::toBase64Url(signature.left(63))), ConfigRejectReason::malformed,
         QStringLiteral("payload/signature")},
        {"65-byte signature", with("signature", kxtest::toBase64Url(signature + 'x')), ConfigRejectReason::malformed,
         QStringLiteral("payload/signature")},
        {"signature not text", with("signature", QJsonArray{1, 2}), ConfigRejectReason::malformed, QStringLiteral("payload/signature")},
        {"empty payload", with("payload", QString()), ConfigRejectReason::malformed, QStringLiteral("payload/signature")},
        {"payload length 4n+1", with("payload", [&] {
             QString text = kxtest::toBase64Url(goodPayload);
             while (text.size() % 4 != 1)
                 text += QLatin1Char('A');
             return text;
         }()),
         ConfigRejectReason::malformed, QStringLiteral("payload/signature")},
        {"three fill characters", with("payload", QStringLiteral("e30===")), ConfigRejectReason::malformed,
         QStringLiteral("payload/signature")},
        {"fill in the middle", with("payload", QStringLiteral("e3=0")), ConfigRejectReason::malformed,
         QStringLiteral("payload/signature")},
        {"flipped payload byte", with("payload", kxtest::toBase64Url(flippedPayload)), ConfigRejectReason::badSignature, std::nullopt},
        {"flipped signature byte", with("signature", kxtest::toBase64Url(flippedSignature)), ConfigRejectReason::badSignature,
         std::nullopt},
        {"another key under the same id", kxtest::envelopeText(kxtest::signedEnvelope(otherKey, goodPayload)),
         ConfigRejectReason::badSignature, std::nullopt},
        {"signed array", signedWithout("[1,2]", {}), ConfigRejectReason::badPayload, std::nullopt},
        {"signed text", signedWithout("hello", {}), ConfigRejectReason::badPayload, QStringLiteral("không phải JSON")},
        {"signed invalid UTF-8", signedWithout("{\"v\":1,\"x\":\"\xff\"}", {}), ConfigRejectReason::badPayload,
         QStringLiteral("không phải JSON")},
        {"signed payload without v", signedWithout("{}", {}), ConfigRejectReason::badPayload, QStringLiteral("v")},
        {"signed http base",
         envelopeOver([&] { QJsonObject p = kxtest::validPayload(kNow); p.insert(QStringLiteral("apiBase"), QStringLiteral("http://api.korvanta.vn")); return p; }()),
         ConfigRejectReason::insecureUrl, QStringLiteral("apiBase")},
        {"signed and expired", envelopeOver(expiredPayload), ConfigRejectReason::expired, std::nullopt},
        // Two faults at once: the earlier step names the rejection.
        {"bad alg and unknown key",
         [&] { QJsonObject e = good; e.insert(QStringLiteral("alg"), QStringLiteral("RS256")); e.insert(QStringLiteral("keyId"), 1); return kxtest::envelopeText(e); }(),
         ConfigRejectReason::unsupportedAlg, std::nullopt},
        {"unknown key and short signature",
         [&] { QJsonObject e = good; e.insert(QStringLiteral("keyId"), QStringLiteral("x")); e.insert(QStringLiteral("signature"), QStringLiteral("AAAA")); return kxtest::envelopeText(e); }(),
         ConfigRejectReason::unknownKey, std::nullopt},
        {"array payload, wrong signature", signedWithout("[1,2]", {{QStringLiteral("signature"), kxtest::toBase64Url(signature)}}),
         ConfigRejectReason::badSignature, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto rejection = rejectionOf(c.envelope);
        ASSERT_TRUE(rejection.has_value()) << c.name;
        EXPECT_EQ(rejection->reason(), c.reason) << c.name << ": " << rejection->what();
        EXPECT_EQ(rejection->detail(), c.detail) << c.name << ": " << rejection->what();
    }
}

TEST_F(ConfigVerifierTest, TakesBase64UrlWithOrWithoutFillButNotPlainBase64) {
    // Payload lengths that need 0, 1 and 2 fill characters; the 64-byte signature needs 2.
    for (int padding = 0; padding < 3; ++padding) {
        QJsonObject payload = kxtest::validPayload(kNow);
        payload.insert(QStringLiteral("pad"), QString());
        const qsizetype base = kxtest::payloadBytes(payload).size();
        payload.insert(QStringLiteral("pad"), QString((padding - base % 3 + 3) % 3, QLatin1Char('x')));
        const QByteArray bytes = kxtest::payloadBytes(payload);
        ASSERT_EQ(bytes.size() % 3, padding);
        for (const bool withFill : {false, true}) {
            QJsonObject envelope = kxtest::signedEnvelope(key, bytes);
            envelope.insert(QStringLiteral("payload"), kxtest::toBase64Url(bytes, withFill));
            envelope.insert(QStringLiteral("signature"), kxtest::toBase64Url(signBytes(key, bytes), withFill));
            EXPECT_FALSE(rejectionOf(kxtest::envelopeText(envelope)).has_value()) << bytes.size() << " fill " << withFill;
        }
    }

    // A payload whose plain base64 has "+" and "/": rejected before any signature check.
    QJsonObject payload = kxtest::validPayload(kNow);
    // Six of a byte fill one whole 3-byte group wherever they start: "~~~" is "fn5+", "???" is "Pz8/".
    payload.insert(QStringLiteral("note"), QString(6, QLatin1Char('~')) + QString(6, QLatin1Char('?')));
    const QByteArray bytes = kxtest::payloadBytes(payload);
    const QString plain = QString::fromLatin1(bytes.toBase64());
    ASSERT_TRUE(plain.contains(QLatin1Char('+')) && plain.contains(QLatin1Char('/')));
    QJsonObject envelope = kxtest::signedEnvelope(key, bytes);
    envelope.insert(QStringLiteral("payload"), plain);
    const auto rejection = rejectionOf(kxtest::envelopeText(envelope));
    ASSERT_TRUE(rejection.has_value());
    EXPECT_EQ(rejection->toString(), QStringLiteral("ConfigRejectedException(malformed: payload/signature)"));
}

TEST_F(ConfigVerifierTest, ExpiryAllowsTheGivenAgePlus300Seconds) {
    struct Case {
        std::optional<std::chrono::seconds> maxExpiredAge;
        qint64 expiredSecondsAgo;
        bool accepted;
    };
    const std::chrono::seconds thirtyDays = std::chrono::days(30);
    const Case cases[] = {
        {std::chrono::seconds(0), 299, true},
        {std::chrono::seconds(0), 300, false},
        {std::chrono::seconds(0), -60, true},
        {thirtyDays, thirtyDays.count() + 299, true},
        {thirtyDays, thirtyDays.count() + 300, false},
        {std::nullopt, 400LL * 24 * 3600, true},
    };
    for (const Case& c : cases) {
        QJsonObject payload = kxtest::validPayload(kNow);
        payload.insert(QStringLiteral("issuedAt"), kxtest::isoUtc(kNow.addDays(-500)));
        payload.insert(QStringLiteral("expiresAt"), kxtest::isoUtc(kNow.addSecs(-c.expiredSecondsAgo)));
        const auto rejection = rejectionOf(envelopeOver(payload), {.maxExpiredAge = c.maxExpiredAge});
        EXPECT_EQ(!rejection.has_value(), c.accepted) << c.expiredSecondsAgo;
        if (rejection)
            EXPECT_EQ(rejection->reason(), ConfigRejectReason::expired);
    }
}

TEST_F(ConfigVerifierTest, RefusesConfigurationsIssuedBeforeTheFloor) {
    const QJsonObject payload = kxtest::validPayload(kNow);
    const QString envelope = envelopeOver(payload);
    const QDateTime issuedAt = QDateTime::fromString(payload.value(QStringLiteral("issuedAt")).toString(), Qt::ISODateWithMs);

    EXPECT_FALSE(rejectionOf(envelope, {.notIssuedBefore = issuedAt}).has_value());
    EXPECT_FALSE(rejectionOf(envelope, {.notIssuedBefore = issuedAt.addSecs(-1)}).has_value());
    const auto rolledBack = rejectionOf(envelope, {.notIssuedBefore = issuedAt.addMSecs(1)});
    ASSERT_TRUE(rolledBack.has_value());
    EXPECT_EQ(rolledBack->toString(), QStringLiteral("ConfigRejectedException(rolledBack)"));

    // Expired and rolled back: the expiry is found first.
    QJsonObject old = payload;
    old.insert(QStringLiteral("expiresAt"), kxtest::isoUtc(kNow.addSecs(-301)));
    old.insert(QStringLiteral("issuedAt"), kxtest::isoUtc(kNow.addDays(-1)));
    EXPECT_EQ(rejectionOf(envelopeOver(old), {.notIssuedBefore = kNow})->reason(), ConfigRejectReason::expired);
}

TEST(ConfigVerifier, KeepsOnlyKeysOf32Bytes) {
    const ConfigTestKey key = ConfigTestKey::generate(QStringLiteral("0000000000000001"));
    const ConfigVerifier verifier({{key.keyId, key.publicKey},
                                   {QStringLiteral("0000000000000002"), key.publicKey.left(31)},
                                   {QStringLiteral("0000000000000003"), key.publicKey + 'x'}});
    EXPECT_EQ(verifier.keys().keys(), QStringList{key.keyId});

    QJsonObject envelope = kxtest::signedEnvelope(key, kxtest::payloadBytes(kxtest::validPayload(kNow)));
    envelope.insert(QStringLiteral("keyId"), QStringLiteral("0000000000000002"));
    try {
        verifier.verifySync(kxtest::envelopeText(envelope), kNow);
        ADD_FAILURE() << "accepted under a key that was left out";
    } catch (const kx::ConfigRejectedException& e) {
        EXPECT_EQ(e.reason(), ConfigRejectReason::unknownKey);
    }
}

TEST(ConfigVerifier, BuildsItsKeyTableFromStrictHex) {
    const ConfigTestKey key = ConfigTestKey::generate();
    const QByteArray hex = key.publicKey.toHex();
    const QString envelope = kxtest::envelopeText(kxtest::signedEnvelope(key, kxtest::payloadBytes(kxtest::validPayload(kNow))));

    EXPECT_NO_THROW(ConfigVerifier(kx::configKeyTableFromHex(key.keyId, hex.toUpper())).verifySync(envelope, kNow));
    // Hex that Qt's lenient decoder would still turn into 32 bytes must not give a key.
    for (const QByteArray& bad : {hex.left(63), hex.left(62) + "zz", hex.left(32) + " " + hex.mid(32), hex + "\n", QByteArray()})
        EXPECT_TRUE(kx::configKeyTableFromHex(key.keyId, bad).isEmpty()) << bad.toStdString();
    EXPECT_TRUE(kx::configKeyTableFromHex(QString(), hex).isEmpty());
    EXPECT_TRUE(ConfigVerifier(kx::configKeyTableFromHex(key.keyId, hex + "00")).keys().isEmpty());
}

TEST(ConfigVerifier, AsyncVerifyReportsRejectionsAsItsFailure) {
    const ConfigVerifier verifier({});
    EXPECT_THROW(kxtest::await(verifier.verify(QStringLiteral("{}"), kNow)), kx::ConfigRejectedException);
}

}  // namespace
