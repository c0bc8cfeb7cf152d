// The signed configuration envelope and the configuration inside it.
// The input is a configuration payload (JSON text); the target signs it with a key of its
// own, as the service would, and verifies the envelope. It also verifies the input itself
// as an envelope. Beyond no crash:
//   - every refusal is a ConfigRejectedException;
//   - a verified envelope re-verifies to the same configuration;
//   - the same envelope with one bit of its signature changed is refused;
//   - an accepted configuration expires after it was issued, its base addresses are
//     https, and its fallback bases are at most five, without repeats or the main base.
#include "fuzz_support.h"

#include "config_test_signer.h"
#include "core/config/config_verifier.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSet>

#include <sodium.h>

namespace {

const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// A key made from a fixed seed, so that committed envelopes stay signed.
kxtest::ConfigTestKey fuzzKey() {
    if (sodium_init() < 0)
        std::abort();
    kxtest::ConfigTestKey key;
    key.keyId = QStringLiteral("f0f1f2f3f4f5f6f7");
    unsigned char seed[crypto_sign_SEEDBYTES];
    for (unsigned i = 0; i < sizeof seed; ++i)
        seed[i] = static_cast<unsigned char>(i * 7 + 1);
    key.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    key.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                             reinterpret_cast<unsigned char*>(key.secretKey.data()), seed);
    return key;
}

std::optional<kx::AppConfig> verified(const kx::ConfigVerifier& verifier, const QString& envelope) {
    try {
        return verifier.verifySync(envelope, kNow);
    } catch (const kx::ConfigRejectedException&) {
        return std::nullopt;
    }
}

void checkAccepted(const kx::ConfigVerifier& verifier, const QString& envelope, const kx::AppConfig& config) {
    KX_FUZZ_REQUIRE(verified(verifier, envelope) == config, "a verified envelope re-verifies to the same configuration");
    KX_FUZZ_REQUIRE(config.issuedAt < config.expiresAt, "a configuration expires after it was issued");
    if (config.apiBase)
        KX_FUZZ_REQUIRE(config.apiBase->startsWith(QLatin1String("https://")), "the base address is https");
    KX_FUZZ_REQUIRE(config.fallbackApiBases.size() <= 5, "at most five fallback bases");
    const QSet<QString> distinct(config.fallbackApiBases.begin(), config.fallbackApiBases.end());
    KX_FUZZ_REQUIRE(distinct.size() == config.fallbackApiBases.size(), "no fallback base repeats");
    for (const QString& base : config.fallbackApiBases) {
        KX_FUZZ_REQUIRE(base.startsWith(QLatin1String("https://")), "a fallback base is https");
        KX_FUZZ_REQUIRE(!config.apiBase || base != *config.apiBase, "the main base is no fallback");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kxtest::ConfigTestKey key = fuzzKey();
    static const kx::ConfigVerifier verifier(key.table());
    const QByteArray input = kxfuzz::bytesOf(data, size);

    // The input as the payload of an envelope signed with the right key.
    QJsonObject envelope = kxtest::signedEnvelope(key, input);
    const QString text = kxtest::envelopeText(envelope);
    if (const std::optional<kx::AppConfig> config = verified(verifier, text)) {
        checkAccepted(verifier, text, *config);
        QByteArray signature = kxtest::signBytes(key, input);
        signature[int(size % 64)] = char(signature[int(size % 64)] ^ 0x01);
        envelope.insert(QStringLiteral("signature"), kxtest::toBase64Url(signature));
        KX_FUZZ_REQUIRE(!verified(verifier, kxtest::envelopeText(envelope)), "a changed signature is refused");
    }

    // The input as an envelope itself.
    const QString raw = QString::fromUtf8(input);
    if (const std::optional<kx::AppConfig> config = verified(verifier, raw))
        checkAccepted(verifier, raw, *config);
    return 0;
}
