/*
 * Decides whether an envelope is accepted, and unpacks its configuration. The constructor filters
 * the key table once; verify is a coroutine wrapper around verifySync, which does the work in a
 * fixed order: size, JSON, algorithm, key, signature, and only then the payload's content and
 * dates. Each failed step throws with its own reason, so later steps can rely on what earlier ones
 * established. The key table is the only state and does not change after construction.
 */
#include "core/config/config_verifier.h"

#include "build_settings.h"
#include "core/build_setting.h"
#include "core/config/config_json.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <sodium.h>

namespace kx {

namespace {

constexpr qsizetype kPublicKeyBytes = crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype kSignatureBytes = crypto_sign_BYTES;

// Being noreturn, it ends the caller's path: the code after each check may dereference the
// optional it tested.
[[noreturn]] void reject(ConfigRejectReason reason, std::optional<QString> detail = std::nullopt) {
    throw ConfigRejectedException(reason, std::move(detail));
}

// Base64url as the service writes it, with or without "=" fill; the "+" and "/" of plain
// base64 are refused. None when the value does not decode.
std::optional<QByteArray> decodeBase64Url(const QJsonValue& value) {
    // The "+" also refuses an empty value, so an empty payload or signature does not decode.
    static const QRegularExpression alphabet(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString();
    if (text.endsWith(QLatin1String("==")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('=')))
        text.chop(1);
    // Four characters carry three bytes. A single one left over holds 6 bits, less than a byte, so
    // a length such as 5 cannot be valid.
    if (!alphabet.match(text).hasMatch() || text.size() % 4 == 1)
        return std::nullopt;
    // Restores the fill removed above: a 64-byte signature written as 86 characters leaves a
    // remainder of 2 and gets two "=", making 88.
    while (text.size() % 4 != 0)
        text += QLatin1Char('=');
    auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

bool signatureVerifies(const QByteArray& signature, const QByteArray& payload, const QByteArray& publicKey) {
    // A library that cannot start counts as a signature that does not verify.
    if (sodium_init() < 0)
        return false;
    // The call takes no length for the signature or the key and reads 64 and 32 bytes. verifySync
    // checks the first size and the constructor the second; a new caller must do the same.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(payload.constData()),
                                       static_cast<unsigned long long>(payload.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
           == 0;
}

bool isValidUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error, instead of input still waiting for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);  // decoding happens on conversion
    return !decoder.hasError();
}

}  // namespace

ConfigKeyTable configKeyTableFromHex(const QString& keyId, const QByteArray& publicKeyHex) {
    // QByteArray::fromHex skips what is not a hex digit: check the text first.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("(?:[0-9A-Fa-f]{2})+")));
    // An empty table is not an error here; a verifier built from it refuses otherwise well-formed
    // envelopes with unknownKey.
    if (keyId.isEmpty() || !hex.match(QString::fromLatin1(publicKeyHex)).hasMatch())
        return {};
    return {{keyId, QByteArray::fromHex(publicKeyHex)}};
}

ConfigKeyTable builtInConfigKeys() {
    return configKeyTableFromHex(buildSetting("KORVANTA_CONFIG_KEY_ID", kx::build::configKeyId),
                                 buildSetting("KORVANTA_CONFIG_PUBLIC_KEY", kx::build::configPublicKey).toLatin1());
}

ConfigVerifier::ConfigVerifier(const ConfigKeyTable& keys) {
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        // A key of another length is dropped silently, so envelopes naming its id end as
        // unknownKey and the signature check never reads past a short key.
        if (it.value().size() == kPublicKeyBytes)
            m_keys.insert(it.key(), it.value());
    }
}

// The arguments are taken by value so that they live in the coroutine's own frame, whatever
// happens to the caller's copies.
QCoro::Task<AppConfig> ConfigVerifier::verify(QString envelope, QDateTime now, ConfigVerifyOptions options) const {
    co_return verifySync(envelope, now, options);
}

AppConfig ConfigVerifier::verifySync(const QString& envelope, const QDateTime& now,
                                     const ConfigVerifyOptions& options) const {
    // Size first, so an oversized text is never parsed.
    if (envelope.size() > maxEnvelopeLength)
        reject(ConfigRejectReason::malformed, QStringLiteral("quá lớn"));
    const std::optional<QJsonValue> json = parseConfigJson(envelope.toUtf8());
    if (!json)
        reject(ConfigRejectReason::malformed, QStringLiteral("không phải JSON"));
    if (!json->isObject())
        reject(ConfigRejectReason::malformed);
    const QJsonObject object = json->toObject();

    // A missing "alg" reads as an undefined value, which differs from the string and is refused
    // too. The match is exact, including case.
    if (object.value(QLatin1String("alg")) != QJsonValue(QStringLiteral("Ed25519")))
        reject(ConfigRejectReason::unsupportedAlg);
    const QJsonValue keyId = object.value(QLatin1String("keyId"));
    // The id only selects among the keys held here; the envelope cannot bring a key of its own.
    if (!keyId.isString() || !m_keys.contains(keyId.toString()))
        reject(ConfigRejectReason::unknownKey);

    const std::optional<QByteArray> payload = decodeBase64Url(object.value(QLatin1String("payload")));
    const std::optional<QByteArray> signature = decodeBase64Url(object.value(QLatin1String("signature")));
    if (!payload || !signature || signature->size() != kSignatureBytes)
        reject(ConfigRejectReason::malformed, QStringLiteral("payload/signature"));
    // Nothing inside the payload is parsed before this check passes.
    if (!signatureVerifies(*signature, *payload, m_keys.value(keyId.toString())))
        reject(ConfigRejectReason::badSignature);

    // The signature covers the payload's bytes, so its JSON may be formatted any way.
    const std::optional<QJsonValue> payloadJson = isValidUtf8(*payload) ? parseConfigJson(*payload) : std::nullopt;
    // Covers both bytes that are not valid UTF-8 and text that is not JSON.
    if (!payloadJson)
        reject(ConfigRejectReason::badPayload, QStringLiteral("không phải JSON"));
    if (!payloadJson->isObject())
        reject(ConfigRejectReason::badPayload);
    AppConfig config = AppConfig::fromPayload(payloadJson->toObject());

    // The grace is added to the caller's limit: 0 allows 300 s past expiry, and the 30 days of the
    // cache allow 2,592,300 s.
    if (options.maxExpiredAge && config.isExpiredAt(now, *options.maxExpiredAge + expiryGrace))
        reject(ConfigRejectReason::expired);
    // Runs after the expiry check, so an envelope that is both expired and older than the floor is
    // reported as expired.
    if (options.notIssuedBefore && config.issuedAt < *options.notIssuedBefore)
        reject(ConfigRejectReason::rolledBack);
    return config;
}

}  // namespace kx
