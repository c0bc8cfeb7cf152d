// Signing the configuration the service hands out: an Ed25519 key pair, its key id, and
// the envelope {"alg", "keyId", "payload", "signature"} with base64url members.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devservice {

struct ConfigSigningKey {
    QString keyId;         // first 16 lowercase hex characters of SHA-256 over the public key
    QByteArray seed;       // 32 bytes: the private half
    QByteArray publicKey;  // 32 bytes
};

// A fresh key pair.
ConfigSigningKey makeConfigSigningKey();

// The key pair of a 32-byte seed; none for any other length.
std::optional<ConfigSigningKey> configSigningKeyFromSeed(const QByteArray& seed);

QString configKeyIdOf(const QByteArray& publicKey);

// The envelope over the payload's bytes, exactly as given, as compact JSON text.
QByteArray signConfigEnvelope(const ConfigSigningKey& key, const QByteArray& payload);

// The key files, named as scripts/dev-secrets names them: config_signing.seed.hex (the
// private half, readable by the owner only), config_public_key.hex and config_key_id.txt.
bool writeConfigSigningKey(const QString& folder, const ConfigSigningKey& key, QString* error);

// Reads a seed file (64 hex characters).
std::optional<ConfigSigningKey> readConfigSigningKey(const QString& seedFile, QString* error);

}  // namespace devservice
