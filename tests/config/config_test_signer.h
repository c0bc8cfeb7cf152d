// Signing configuration envelopes in tests, with keys made for the test.
#pragma once

#include "core/config/config_verifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace kxtest {

struct ConfigTestKey {
    QString keyId;
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 64 bytes

    static ConfigTestKey generate(const QString& keyId = QStringLiteral("a1b2c3d4e5f60718"));
    kx::ConfigKeyTable table() const { return {{keyId, publicKey}}; }
};

// Base64url, by default without "=" fill.
QString toBase64Url(const QByteArray& bytes, bool withFill = false);

// The 64-byte Ed25519 signature of `message`.
QByteArray signBytes(const ConfigTestKey& key, const QByteArray& message);

// An envelope object over the payload bytes, signed with the key; tests alter its members.
QJsonObject signedEnvelope(const ConfigTestKey& key, const QByteArray& payload);
QString envelopeText(const QJsonObject& envelope);

// The payload's compact UTF-8 JSON.
QByteArray payloadBytes(const QJsonObject& payload);

// ISO-8601 in UTC with "Z".
QString isoUtc(const QDateTime& time);

// A payload every check accepts at `now`: version 1, issued an hour before, expiring a
// day after.
QJsonObject validPayload(const QDateTime& now);

}  // namespace kxtest
