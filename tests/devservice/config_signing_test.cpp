// The stand-in service signs configurations that the app's verifier accepts.
#include "core/config/config_verifier.h"
#include "devservice/config_signing.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Checks the service's signing and the app's verifying against each other: a key made by the
// service signs a payload, and the app's verifier has to accept it and read its fields. The same
// kind of key must also survive being written to files and read back. The time is fixed at noon on
// 1 June 2025, between the payload's issuedAt and expiresAt, so the result does not depend on the
// day of the run.
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

const QByteArray kPayload = QByteArrayLiteral(
    "{\n  \"v\": 1,\n  \"issuedAt\": \"2025-06-01T00:00:00Z\",\n  \"expiresAt\": \"2025-06-08T00:00:00Z\",\n"
    "  \"apiBase\": \"https://127.0.0.1:18443\"\n}\n");

TEST(ConfigSigning, EnvelopesVerifyInTheApp) {
    const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(key.keyId).hasMatch()) << key.keyId.toStdString();

    const kx::ConfigVerifier verifier({{key.keyId, key.publicKey}});
    const kx::AppConfig config = verifier.verifySync(QString::fromUtf8(devservice::signConfigEnvelope(key, kPayload)), kNow);
    EXPECT_EQ(config.apiBase, QStringLiteral("https://127.0.0.1:18443"));

    // Another key under the same id does not pass.
    devservice::ConfigSigningKey impostor = devservice::makeConfigSigningKey();
    // With the same id the verifier finds a public key it knows, so the refusal must come from the
    // signature and not from an unknown id.
    impostor.keyId = key.keyId;
    EXPECT_THROW(verifier.verifySync(QString::fromUtf8(devservice::signConfigEnvelope(impostor, kPayload)), kNow),
                 kx::ConfigRejectedException);
}

TEST(ConfigSigning, KeyFilesRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
    QString error;
    ASSERT_TRUE(devservice::writeConfigSigningKey(dir.path(), key, &error)) << error.toStdString();

    QFile seedFile(dir.filePath(QStringLiteral("config_signing.seed.hex")));
    // Masks out the read bits of group and others; both must be off, as the seed is the secret
    // half of the key.
    EXPECT_EQ(seedFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const std::optional<devservice::ConfigSigningKey> read = devservice::readConfigSigningKey(seedFile.fileName(), &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    EXPECT_EQ(read->publicKey, key.publicKey);
    EXPECT_EQ(read->keyId, key.keyId);

    QFile publicFile(dir.filePath(QStringLiteral("config_public_key.hex")));
    ASSERT_TRUE(publicFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromHex(publicFile.readAll()), key.publicKey);

    QFile bad(dir.filePath(QStringLiteral("bad.hex")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Valid hex, but only two bytes, so the reader has to refuse it for its length and fill in the
    // error text.
    bad.write("abcd");
    bad.close();
    EXPECT_FALSE(devservice::readConfigSigningKey(bad.fileName(), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
