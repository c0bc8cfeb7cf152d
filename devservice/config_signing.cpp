/*
 * Makes, stores and reads an Ed25519 signing key and wraps payloads in signed JSON envelopes. The
 * seed is the root of it all: the public key and the key id are derived from it once, and the
 * secret key is derived again for each signature and wiped after use. New seeds and seeds read
 * from a file both pass through configSigningKeyFromSeed, which checks their length.
 */
#include "devservice/config_signing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sodium.h>

namespace devservice {

namespace {

const unsigned char* bytesOf(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions, QString* error) {
    QFile file(path);
    // The order matters: the content is written only after the permissions are set, so a seed does
    // not go into a file still open to others. Opening truncates, so a later failure loses the old
    // content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.setPermissions(permissions)
        || file.write(content) != content.size()) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

}  // namespace

ConfigSigningKey makeConfigSigningKey() {
    if (sodium_init() < 0)
        qFatal("libsodium did not start");
    QByteArray seed(crypto_sign_SEEDBYTES, '\0');
    randombytes_buf(seed.data(), static_cast<size_t>(seed.size()));
    // The seed has the right length and libsodium has started, so the result holds a key.
    return *configSigningKeyFromSeed(seed);
}

std::optional<ConfigSigningKey> configSigningKeyFromSeed(const QByteArray& seed) {
    // sodium_init may be called repeatedly; it gives 1 when already started, so only a negative
    // value is a failure.
    if (seed.size() != crypto_sign_SEEDBYTES || sodium_init() < 0)
        return std::nullopt;
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data()), bytesOf(seed));
    // Only the public key was wanted here. sodium_memzero is used because a plain memset before
    // the buffer is freed may be optimised away.
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    return ConfigSigningKey{configKeyIdOf(publicKey), seed, publicKey};
}

QString configKeyIdOf(const QByteArray& publicKey) {
    // Sixteen hex characters are the first 8 bytes of the 32-byte hash.
    return QString::fromLatin1(QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray signConfigEnvelope(const ConfigSigningKey& key, const QByteArray& payload) {
    // Expects a key from the functions above: the seed's length is not checked here, and libsodium
    // must already have started.
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data()), bytesOf(key.seed));
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(payload),
                         static_cast<unsigned long long>(payload.size()), bytesOf(secretKey));
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    // The envelope carries the exact bytes that were signed. A reader must verify the decoded
    // payload as it stands, since writing the JSON anew could change its bytes.
    const QJsonObject envelope{
        {QStringLiteral("alg"), QStringLiteral("Ed25519")},
        {QStringLiteral("keyId"), key.keyId},
        {QStringLiteral("payload"), base64Url(payload)},
        {QStringLiteral("signature"), base64Url(signature)},
    };
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

bool writeConfigSigningKey(const QString& folder, const ConfigSigningKey& key, QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder + QStringLiteral(": cannot create the folder");
        return false;
    }
    const QDir dir(folder);
    // The first failure stops the chain, and files already written stay. Only the seed is limited
    // to its owner.
    return writeFile(dir.filePath(QStringLiteral("config_signing.seed.hex")), key.seed.toHex(),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner, error)
           && writeFile(dir.filePath(QStringLiteral("config_public_key.hex")), key.publicKey.toHex(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, error)
           && writeFile(dir.filePath(QStringLiteral("config_key_id.txt")), key.keyId.toLatin1(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther, error);
}

std::optional<ConfigSigningKey> readConfigSigningKey(const QString& seedFile, QString* error) {
    QFile file(seedFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = seedFile + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    const QByteArray hex = file.readAll().trimmed();
    // The whole text must match, because fromHex skips characters that are not hex instead of
    // failing. 64 characters give the 32 bytes of a seed; a trailing newline has been trimmed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    std::optional<ConfigSigningKey> key =
        pattern.match(QString::fromLatin1(hex)).hasMatch() ? configSigningKeyFromSeed(QByteArray::fromHex(hex)) : std::nullopt;
    if (!key && error)
        *error = seedFile + QStringLiteral(": not a seed of 64 hex characters");
    return key;
}

}  // namespace devservice
