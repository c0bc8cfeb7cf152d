// Checks a signed configuration envelope completely and turns it into an AppConfig.
//
// The envelope is a JSON object: "alg" ("Ed25519"), "keyId" (a key the app carries),
// "payload" (base64url of the configuration JSON's UTF-8 bytes) and "signature"
// (base64url of the Ed25519 signature over those bytes). Every refusal is a
// ConfigRejectedException; the verifier neither logs nor stores anything.
#pragma once

#include "core/config/app_config.h"
#include "core/config/config_rejected_exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace kx {

// Key id to Ed25519 public key (32 bytes).
using ConfigKeyTable = QMap<QString, QByteArray>;

// A one-key table from a key id and a public key in hex; empty when the id is empty or
// the key is not hex (two digits per byte, nothing else). The verifier leaves out a key
// that is not 32 bytes long.
ConfigKeyTable configKeyTableFromHex(const QString& keyId, const QByteArray& publicKeyHex);

// The key this build carries, from the build settings KORVANTA_CONFIG_KEY_ID and
// KORVANTA_CONFIG_PUBLIC_KEY (64 hex characters).
ConfigKeyTable builtInConfigKeys();

struct ConfigVerifyOptions {
    // How long after expiresAt the configuration is still accepted, on top of a 300 s
    // grace; none skips the expiry check.
    std::optional<std::chrono::seconds> maxExpiredAge = std::chrono::seconds(0);
    // Configurations issued before this time are refused as a rollback; equal is accepted.
    std::optional<QDateTime> notIssuedBefore;
};

class ConfigVerifier {
public:
    static constexpr qsizetype maxEnvelopeLength = 65536;
    static constexpr std::chrono::seconds expiryGrace{300};

    // Keeps the entries whose key has exactly 32 bytes.
    explicit ConfigVerifier(const ConfigKeyTable& keys);

    // A verifier over the key this build carries.
    static ConfigVerifier withBuiltInKeys() { return ConfigVerifier(builtInConfigKeys()); }

    // The configuration in the envelope, or a ConfigRejectedException.
    QCoro::Task<AppConfig> verify(QString envelope, QDateTime now, ConfigVerifyOptions options = {}) const;

    // The same check, answered at once: the signature check does not wait on anything.
    AppConfig verifySync(const QString& envelope, const QDateTime& now, const ConfigVerifyOptions& options = {}) const;

    const ConfigKeyTable& keys() const { return m_keys; }

private:
    ConfigKeyTable m_keys;
};

}  // namespace kx
