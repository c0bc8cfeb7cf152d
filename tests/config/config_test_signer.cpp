/*
 * Plays the part of the signing service for the tests. A payload object is turned into bytes once,
 * and those same bytes are both signed and encoded into the envelope, so a test can then alter a
 * single member and know what it broke.
 */
#include "config_test_signer.h"

#include <QJsonDocument>

#include <sodium.h>

#include <stdexcept>

namespace kxtest {

ConfigTestKey ConfigTestKey::generate(const QString& keyId) {
    // sodium_init returns 1 when the library is already running, so repeated calls are fine and
    // only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium did not start");
    // libsodium writes through raw pointers and does not grow the arrays, so they need their full
    // size beforehand.
    ConfigTestKey key{keyId, QByteArray(crypto_sign_PUBLICKEYBYTES, '\0'), QByteArray(crypto_sign_SECRETKEYBYTES, '\0')};
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(key.publicKey.data()),
                        reinterpret_cast<unsigned char*>(key.secretKey.data()));
    return key;
}

QString toBase64Url(const QByteArray& bytes, bool withFill) {
    const QByteArray::Base64Options options =
        withFill ? QByteArray::Base64UrlEncoding : QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    return QString::fromLatin1(bytes.toBase64(options));
}

QByteArray signBytes(const ConfigTestKey& key, const QByteArray& message) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The length output may be null because an Ed25519 signature has a fixed size.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()),
                         static_cast<unsigned long long>(message.size()),
                         reinterpret_cast<const unsigned char*>(key.secretKey.constData()));
    return signature;
}

// The signature covers the raw payload bytes, not their base64url text.
QJsonObject signedEnvelope(const ConfigTestKey& key, const QByteArray& payload) {
    return {
        {QStringLiteral("alg"), QStringLiteral("Ed25519")},
        {QStringLiteral("keyId"), key.keyId},
        {QStringLiteral("payload"), toBase64Url(payload)},
        {QStringLiteral("signature"), toBase64Url(signBytes(key, payload))},
    };
}

QString envelopeText(const QJsonObject& envelope) {
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

QByteArray payloadBytes(const QJsonObject& payload) {
    return QJsonDocument(payload).toJson(QJsonDocument::Compact);
}

// Converting to UTC first is what makes the text end in "Z" instead of carrying an offset or no
// zone.
QString isoUtc(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QJsonObject validPayload(const QDateTime& now) {
    return {
        {QStringLiteral("v"), 1},
        {QStringLiteral("issuedAt"), isoUtc(now.addSecs(-3600))},
        {QStringLiteral("expiresAt"), isoUtc(now.addDays(1))},
        {QStringLiteral("apiBase"), QStringLiteral("https://api.korvanta.test")},
    };
}

}  // namespace kxtest
