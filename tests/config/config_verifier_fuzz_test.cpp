// Mutated envelopes: only an envelope whose payload carries a valid signature may be
// accepted, every refusal is a ConfigRejectedException, and nothing crashes.
#include "config_test_signer.h"
#include "core/config/config_verifier.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRandomGenerator>

namespace {

using kxtest::ConfigTestKey;

// A fixed clock keeps the original envelope valid on any day the tests run: its payload is issued
// at 11:00 and expires at 12:00 the next day.
const QDateTime kFuzzNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Holds one key, a verifier that knows it, and an untouched envelope with the configuration it
// yields. Tests change copies of the envelope and pass them to check(), which compares anything
// accepted with that configuration.
class VerifierFuzz {
public:
    VerifierFuzz() : m_verifier(m_key.table()) {
        QJsonObject payload = kxtest::validPayload(kFuzzNow);
        payload.insert(QStringLiteral("fallbackApiBases"), QJsonArray{QStringLiteral("https://b1.korvanta.vn")});
        payload.insert(QStringLiteral("features"), QJsonObject{{QStringLiteral("shop"), true}});
        m_payload = kxtest::payloadBytes(payload);
        m_envelope = kxtest::signedEnvelope(m_key, m_payload);
        // If the unaltered envelope were refused, this would throw and fail the test at once,
        // rather than let the mutations pass because everything is refused.
        m_original = m_verifier.verifySync(kxtest::envelopeText(m_envelope), kFuzzNow);
    }

    // Returns whether the text was accepted; fails the test on anything but an accepted
    // original or a rejection.
    bool check(const QString& envelope, const char* kind) {
        // EXPECT_EQ does not return, so a wrong configuration fails the test and is still reported
        // as accepted. Other exceptions are recorded as failures and give false, which lets the
        // caller's loop go on.
        try {
            const kx::AppConfig config = m_verifier.verifySync(envelope, kFuzzNow);
            EXPECT_EQ(config, m_original) << kind << ": accepted a configuration that was not signed: "
                                          << envelope.left(300).toStdString();
            return true;
        } catch (const kx::ConfigRejectedException&) {
            return false;
        } catch (const std::exception& e) {
            ADD_FAILURE() << kind << ": unexpected " << e.what();
        } catch (...) {
            ADD_FAILURE() << kind << ": unexpected non-standard exception";
        }
        return false;
    }

    const QByteArray& payload() const { return m_payload; }
    const QJsonObject& envelope() const { return m_envelope; }
    const ConfigTestKey& key() const { return m_key; }

private:
    // Must stay declared before m_verifier: members are built in declaration order, and the
    // verifier's initialiser reads this key.
    ConfigTestKey m_key = ConfigTestKey::generate();
    kx::ConfigVerifier m_verifier;
    QByteArray m_payload;
    QJsonObject m_envelope;
    kx::AppConfig m_original;
};

// Makes one to four edits. The position is drawn from the current length each time, because
// earlier edits may have shortened the text, and the loop stops once nothing is left to index.
QString mutateText(const QString& text, QRandomGenerator& random) {
    QString out = text;
    const int edits = 1 + random.bounded(4);
    for (int i = 0; i < edits && !out.isEmpty(); ++i) {
        const qsizetype at = random.bounded(static_cast<int>(out.size()));
        switch (random.bounded(4)) {
        case 0: out[at] = QChar(static_cast<char16_t>(random.bounded(0x20, 0x7f))); break;
        case 1: out.remove(at, 1 + random.bounded(8)); break;
        // Inserted units go from 1 to 0x2FFF, as the upper bound is exclusive. That stays below
        // the surrogate range, so no half pair is added here.
        case 2: out.insert(at, QChar(static_cast<char16_t>(random.bounded(1, 0x3000)))); break;
        default: out.truncate(at); break;
        }
    }
    return out;
}

// Flips a single bit or cuts the tail, one to three times. A cut at position 0 leaves an empty
// array, which ends the loop.
QByteArray mutateBytes(const QByteArray& bytes, QRandomGenerator& random) {
    QByteArray out = bytes;
    const int edits = 1 + random.bounded(3);
    for (int i = 0; i < edits && !out.isEmpty(); ++i) {
        const qsizetype at = random.bounded(static_cast<int>(out.size()));
        if (random.bounded(2) == 0)
            out[at] = static_cast<char>(out[at] ^ (1 << random.bounded(8)));
        else
            out.truncate(at);
    }
    return out;
}

TEST(ConfigVerifierFuzz, RandomEditsOfTheEnvelopeText) {
    VerifierFuzz fuzz;
    // The fixed seed gives the same edits on each run, so a failure can be repeated.
    QRandomGenerator random(20250601);
    const QString text = kxtest::envelopeText(fuzz.envelope());
    // The result is ignored on purpose: an edit may leave the meaning unchanged, and check()
    // already fails if an accepted configuration differs from the original.
    for (int i = 0; i < 3000; ++i)
        fuzz.check(mutateText(text, random), "text edit");
}

TEST(ConfigVerifierFuzz, AlteredPayloadAndSignatureBytes) {
    VerifierFuzz fuzz;
    QRandomGenerator random(7);
    const QByteArray signature = QByteArray::fromBase64(
        fuzz.envelope().value(QStringLiteral("signature")).toString().toLatin1(), QByteArray::Base64UrlEncoding);
    int accepted = 0;
    // Odd rounds alter the payload under the true signature, and even rounds alter the signature
    // over the true payload. Either way the two no longer match, so none may be accepted.
    for (int i = 0; i < 2000; ++i) {
        QJsonObject envelope = fuzz.envelope();
        const QByteArray payload = i % 2 ? mutateBytes(fuzz.payload(), random) : fuzz.payload();
        const QByteArray sig = i % 2 ? signature : mutateBytes(signature, random);
        // bounded(2) yields 0 or 1 and so picks the form with or without "=" fill at random, for
        // the payload and the signature separately.
        envelope.insert(QStringLiteral("payload"), kxtest::toBase64Url(payload, random.bounded(2)));
        envelope.insert(QStringLiteral("signature"), kxtest::toBase64Url(sig, random.bounded(2)));
        accepted += fuzz.check(kxtest::envelopeText(envelope), "byte edit") ? 1 : 0;
    }
    EXPECT_EQ(accepted, 0);
}

TEST(ConfigVerifierFuzz, ReEncodedPayloads) {
    VerifierFuzz fuzz;
    const QByteArray& payload = fuzz.payload();
    const QString url = kxtest::toBase64Url(payload);
    // Some of these still decode to the signed bytes and others do not. The test does not fix
    // which are accepted, only that an accepted one gives the original configuration.
    const QString reencodings[] = {
        QString::fromLatin1(payload.toBase64()),                                    // plain base64
        QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding)),       // with fill
        url + QStringLiteral("="),                                                  // wrong fill
        url + QStringLiteral("==="),
        QStringLiteral(" ") + url,
        url.toUpper(),
        url.left(url.size() - 1),
        QString::fromLatin1(payload.toHex()),
        QString::fromUtf8(payload),                                                 // not encoded at all
    };
    for (const QString& encoded : reencodings) {
        QJsonObject envelope = fuzz.envelope();
        envelope.insert(QStringLiteral("payload"), encoded);
        fuzz.check(kxtest::envelopeText(envelope), "re-encoded");
    }
}

// Here the payload is changed before signing, so the signature holds and the damaged bytes get
// past it to the JSON and member checks.
TEST(ConfigVerifierFuzz, SignedButRandomPayloadsNeverCrashTheReader) {
    VerifierFuzz fuzz;
    QRandomGenerator random(99);
    const kx::ConfigVerifier verifier(fuzz.key().table());
    const QByteArray base = fuzz.payload();
    for (int i = 0; i < 1500; ++i) {
        // Validly signed edits of the payload: the reader sees text the signature vouches for.
        QByteArray payload = base;
        const int edits = 1 + random.bounded(3);
        for (int e = 0; e < edits && !payload.isEmpty(); ++e) {
            const qsizetype at = random.bounded(static_cast<int>(payload.size()));
            // The range 0 to 255 covers bytes that are not valid UTF-8. Bytes are replaced, never
            // removed, so the length stays the same.
            payload[at] = static_cast<char>(random.bounded(0, 256));
        }
        try {
            // check() would not fit here: a changed payload with a valid signature may rightly
            // give a configuration other than the original. Acceptance and ConfigRejectedException
            // are both fine, and anything else thrown is a failure.
            verifier.verifySync(kxtest::envelopeText(kxtest::signedEnvelope(fuzz.key(), payload)), kFuzzNow);
        } catch (const kx::ConfigRejectedException&) {
        } catch (...) {
            // Printed as hex because the altered bytes may not be readable text.
            ADD_FAILURE() << "unexpected failure for payload " << payload.toHex().toStdString();
        }
    }
}

}  // namespace
